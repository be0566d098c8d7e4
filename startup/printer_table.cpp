#include "printer_table.h"

#include <QFile>

namespace pimlai {

bool patchPrinterTable(const QString& path)
{
    QFile file(path);
    // Unbuffered, so a failing write shows at the byte that failed rather than at close.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        return false;
    const qint64 size = file.size();
    for (int k = 0; k < kPrinterTablePatches; ++k) {
        const qint64 offset = kPrinterTableFirstOffset + kPrinterTableStride * k;
        // Seeking past the end would succeed and the write would grow the file; a driver file
        // that short is not the one this table belongs to.
        if (offset >= size || !file.seek(offset))
            return false;
        const char byte = static_cast<char>(kPrinterTableFirstByte + k);
        if (file.write(&byte, 1) != 1)
            return false;
    }
    file.close();
    return file.error() == QFileDevice::NoError;
}

} // namespace pimlai
