#pragma once

namespace pimlai {

// Loads the program's texts in the language of the user's locale (LANGUAGE, LC_ALL, LC_MESSAGES,
// LANG), and Qt's own where the system has them; a language we have no texts for leaves the
// program in English. Needs the application object, and belongs before the first text is made.
void installTranslations();

} // namespace pimlai
