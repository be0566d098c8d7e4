#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace pimlai {

class IoError;

// File names on Linux are bytes, and legacy systems write Thai names in TIS-620, which is not
// UTF-8. Qt decodes names as UTF-8 and turns every byte that does not fit into U+FFFD, so such a
// name could not be opened again. These keep each such byte as a lone surrogate (U+DC80 to
// U+DCFF, which no UTF-8 text can hold) and give the byte back on the way out, so a name goes
// from the command line to open() unchanged.
QString nameFromNative(std::string_view bytes);
std::string nativeName(QStringView name);
// A name as a message may show it. Control characters, which a terminal would act on (ESC retitles
// or clears it) and which break a message's line, are written as in a shell's $'...' quoting:
// \e, \n, \t, \r, \x07, \u009b, and a byte that is not UTF-8 in the range of the C1 controls as
// \x9b; a backslash and a quote in such a name are escaped too, so the name reads back exactly.
// A name without them is shown as it is, its other bytes kept, since a terminal in a TIS-620
// locale shows those as Thai.
QString escapedName(QStringView name);
// Text for a message (a whole message, a line of a file quoted in one) with its control
// characters written as escapedName writes them, and nothing else changed: a name already
// escaped in it stays as it is.
QString escapedControls(QStringView text);
// A name as a person should read it in the window: a name that is not UTF-8 is shown as code
// page 874, the encoding legacy Thai systems name their files in, its control characters escaped.
QString displayName(QStringView name);
// What an input/output failure says in the window: the file as displayName shows it, and why.
QString ioErrorText(const IoError& error);

} // namespace pimlai
