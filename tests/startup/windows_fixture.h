#pragma once

#include "startup/printer_table.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// A Windows directory in a temporary folder, with or without the Thai font file and the
// text-only printer table, and the bytes that table holds before and after patching.

enum class Table { Present, Missing, ReadOnly, Directory, Link, HardLink };

inline constexpr qint64 kFullTableSize = 6000;
inline constexpr qint64 kLastOffset = pimlai::kPrinterTableFirstOffset
    + pimlai::kPrinterTableStride * (pimlai::kPrinterTablePatches - 1);

// Bytes below 0xA1 everywhere, so no original byte can pass for a patched one.
inline QByteArray originalTable(qint64 size)
{
    QByteArray bytes(size, '\0');
    for (qint64 i = 0; i < size; ++i)
        bytes[static_cast<qsizetype>(i)] = static_cast<char>(i % 97);
    return bytes;
}

// The original bytes with the first `patched` patches applied.
inline QByteArray patchedTable(qint64 size, int patched)
{
    QByteArray bytes = originalTable(size);
    for (int k = 0; k < patched; ++k)
        bytes[static_cast<qsizetype>(
            pimlai::kPrinterTableFirstOffset + pimlai::kPrinterTableStride * k)]
            = static_cast<char>(pimlai::kPrinterTableFirstByte + k);
    return bytes;
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A Windows directory in a temporary folder.
struct WindowsDirectory {
    QTemporaryDir dir;
    QString table() const { return dir.filePath(QStringLiteral("tty.dat")); }
    QString linkedTable() const { return dir.filePath(QStringLiteral("elsewhere.dat")); }

    void addFont() const
    {
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Fonts")));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("Fonts/courth.ttf")), "font"));
    }
    void addTable(Table kind, qint64 size) const
    {
        switch (kind) {
        case Table::Present:
        case Table::ReadOnly:
            QVERIFY(writeFile(table(), originalTable(size)));
            if (kind == Table::ReadOnly)
                QVERIFY(QFile::setPermissions(table(), QFile::ReadOwner | QFile::ReadGroup));
            break;
        case Table::Directory:
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("tty.dat")));
            break;
        case Table::Link:
            // A complete table elsewhere, reached through a link.
            QVERIFY(writeFile(linkedTable(), originalTable(size)));
            QVERIFY(QFile::link(linkedTable(), table()));
            break;
        case Table::HardLink:
            QVERIFY(writeFile(linkedTable(), originalTable(size)));
            QCOMPARE(::link(QFile::encodeName(linkedTable()).constData(),
                         QFile::encodeName(table()).constData()),
                0);
            break;
        case Table::Missing:
            break;
        }
    }
};
