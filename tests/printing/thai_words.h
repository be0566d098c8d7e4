#pragma once

#include "report/encoding.h"

#include <QByteArray>
#include <QStringList>

// Every Thai vowel and tone mark above and below its letter, alone and stacked, in words.
inline const QStringList kThaiWords {
    QStringLiteral("กัน สั้น นั่ง ปั๊ม ฝั่ง"),
    QStringLiteral("กิน ฐิติ ศักดิ์ กิตติ์ จิ๋ว"),
    QStringLiteral("ดี ที่ ปี่ ปี ฟีด"),
    QStringLiteral("ถึง ฝึก ลึ้ง ปึ๋ง"),
    QStringLiteral("มือ ชื่อ ปื้น ฝืน"),
    QStringLiteral("คุณ บุญ ตุ๊กตา กุ้ง ฎุ"),
    QStringLiteral("ดู ปู่ ผู้ รู้ กตัญญู ฐู"),
    QStringLiteral("พฺรหฺม ปฺป"),
    QStringLiteral("เก็บ เป็น เล็ก"),
    QStringLiteral("ไม่ ป่า แม่ ฟ่อ"),
    QStringLiteral("ได้ ฟ้า ไม้ น้ำ"),
    QStringLiteral("โต๊ะ ก๊ก ป๊ะ"),
    QStringLiteral("จ๋า ก๋วย ป๋อ"),
    QStringLiteral("การ์ด ฟิล์ม ป์"),
    QStringLiteral("สํา อํ ปํ"),
    QStringLiteral("ย๎ ส๎"),
    QStringLiteral("ทำ น้ำ ค่ำ ล้ำ ปำ"),
    QStringLiteral("เงิน แก่ โก้ ใจ ไป เลิศล้ำ"),
    QStringLiteral("การเงิน คลังสินค้า จัดซื้อ รักษ์ไทย"),
};

// The words as a report in the encoding: one line each, CR LF line ends, and with marked words
// in fields padded by characters, so that compensation has columns to repair.
inline QByteArray thaiWordsReport(pimlai::ReportEncoding encoding)
{
    QByteArray report;
    for (const QString& line : kThaiWords) {
        const QString words = line.split(QLatin1Char(' ')).join(QStringLiteral("  "));
        const QString row = QStringLiteral("%1  %2|").arg(words, -60).arg(line.size(), 4);
        report += QByteArray::fromStdString(pimlai::encodeText(row.toStdU16String(), encoding));
        report += "\r\n";
    }
    return report;
}
