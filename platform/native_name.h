#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace pimlai {

// File names on Linux are bytes, and legacy systems write Thai names in TIS-620, which is not
// UTF-8. Qt decodes names as UTF-8 and turns every byte that does not fit into U+FFFD, so such a
// name could not be opened again. These keep each such byte as a lone surrogate (U+DC80 to
// U+DCFF, which no UTF-8 text can hold) and give the byte back on the way out, so a name goes
// from the command line to open() unchanged.
QString nameFromNative(std::string_view bytes);
std::string nativeName(QStringView name);
// A name as a person should read it: a name that is not UTF-8 is shown as code page 874, the
// encoding legacy Thai systems name their files in.
QString displayName(QStringView name);

} // namespace pimlai
