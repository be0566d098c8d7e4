/*
 * Builds a PDF stream object around deflated data, numbered and closed for use as it stands.
 */
#include "pdf_syntax.h"

#include <zlib.h>

namespace pimlai {

std::string flateStreamObject(int number, std::string_view data, int level, std::string_view keys)
{
    // compressBound gives the worst case; compress2 then sets size to the packed length, which
    // /Length states.
    uLongf size = compressBound(uLong(data.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
        reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()), level);
    packed.resize(size);
    std::string object = std::to_string(number) + " 0 obj\n<< /Length " + std::to_string(size)
        + " /Filter /FlateDecode";
    object += keys;
    object += " >>\nstream\n";
    object += packed;
    object += "\nendstream\nendobj\n";
    return object;
}

} // namespace pimlai
