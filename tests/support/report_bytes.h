#pragma once

#include "report/encoding.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

// The bytes of text in a code page 874 report, made by the program's own encoder; a test text
// with a character the code page lacks stops the test at once.
inline QByteArray cp874Bytes(const QString& text)
{
    try {
        return QByteArray::fromStdString(
            pimlai::encodeText(text.toStdU16String(), pimlai::ReportEncoding::Cp874));
    } catch (const std::exception& error) {
        qFatal("not a code page 874 test text: %s", error.what());
    }
}
