/*
 * Draws the toolbar's glyphs and the program's picture in code, as shapes on a 16 by 16 grid.
 * toolbarImage and programImage each hand a paint callback to drawnIcon, which runs it once per
 * pixmap size and gathers the results in one QIcon. Shapes and colours that several pictures share
 * stand at the top. Painting on a QPixmap needs a running QGuiApplication, so neither function may
 * be called before one exists.
 */
#include "toolbar_images.h"

#include "platform/thai_fonts.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <functional>

namespace pimlai {

namespace {

// Every glyph is drawn on a 16 by 16 grid and scaled to the pixmap size.
using Painter = std::function<void(QPainter&)>;

// Runs the callback anew for each size rather than scaling one bitmap, so edges and text are
// rendered at each resolution. Each run gets a fresh painter, so a callback must set its own pen
// and brush.
QIcon drawnIcon(const Painter& paint)
{
    QIcon icon;
    for (const int size : { 16, 22, 24, 32, 48 }) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Lets callbacks keep to grid units: at size 24 the factor is 1.5, so a pen of width 1.0
        // comes out 1.5 pixels wide.
        painter.scale(size / 16.0, size / 16.0);
        paint(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

const QColor kOutline(0x30, 0x30, 0x30);
const QColor kPaper(0xfc, 0xfc, 0xfc);
const QColor kText(0x70, 0x80, 0x90);

// Leaves the painter with the kText pen and the kPaper brush, so a caller that draws on must set
// its own. With no lines the sheet stays blank.
void page(QPainter& painter, const QRectF& sheet, int lines)
{
    painter.setPen(QPen(kOutline, 1.0));
    painter.setBrush(kPaper);
    painter.drawRect(sheet);
    painter.setPen(QPen(kText, 1.0));
    // Margins of 1.5 at top and bottom are taken off, and the rest is split into one more gap than
    // there are lines. Portrait, 15 high with 5 lines, gets 12 / 6 = 2, so its lines fall at y =
    // 4, 6, 8, 10 and 12.
    const qreal step = (sheet.height() - 3.0) / (lines + 1);
    for (int i = 1; i <= lines; ++i) {
        const qreal y = sheet.top() + 1.5 + i * step;
        painter.drawLine(QPointF(sheet.left() + 2.0, y), QPointF(sheet.right() - 2.0, y));
    }
}

void arrow(QPainter& painter, bool forward)
{
    QPolygonF shape { QPointF(2.5, 6), QPointF(8.5, 6), QPointF(8.5, 2.5), QPointF(14, 8),
        QPointF(8.5, 13.5), QPointF(8.5, 10), QPointF(2.5, 10) };
    // The points face right; mirroring about x = 8 turns them, taking the tip from 14 to 2.
    if (!forward) {
        for (QPointF& p : shape)
            p.setX(16.0 - p.x());
    }
    painter.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), 1.0));
    painter.setBrush(QColor(0x3c, 0x7d, 0xd0));
    painter.drawPolygon(shape);
}

} // namespace

QIcon toolbarImage(ToolbarImage image)
{
    switch (image) {
    case ToolbarImage::Open:
        return drawnIcon([](QPainter& p) {
            p.setPen(QPen(QColor(0x8a, 0x6a, 0x10), 1.0));
            p.setBrush(QColor(0xe8, 0xc0, 0x50));
            p.drawPolygon(QPolygonF { QPointF(1.5, 3.5), QPointF(6, 3.5), QPointF(7.5, 5),
                QPointF(13.5, 5), QPointF(13.5, 13.5), QPointF(1.5, 13.5) });
            p.setBrush(QColor(0xf6, 0xd8, 0x7a));
            p.drawPolygon(QPolygonF {
                QPointF(1.5, 13.5), QPointF(4, 7.5), QPointF(15.5, 7.5), QPointF(13.5, 13.5) });
        });
    case ToolbarImage::Print:
        return drawnIcon([](QPainter& p) {
            p.setPen(QPen(kOutline, 1.0));
            p.setBrush(kPaper);
            p.drawRect(QRectF(4.5, 1.5, 7, 5));
            p.setBrush(QColor(0xa0, 0xa8, 0xb0));
            p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
            p.setBrush(kPaper);
            // Painted after the body, so this sheet covers the body's lower edge.
            p.drawRect(QRectF(4.5, 10.5, 7, 4));
            p.setPen(QPen(kText, 1.0));
            p.drawLine(QPointF(6, 12.5), QPointF(10, 12.5));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x40, 0xb0, 0x40));
            p.drawEllipse(QPointF(12.5, 8.5), 0.8, 0.8);
        });
    case ToolbarImage::Previous:
        return drawnIcon([](QPainter& p) { arrow(p, false); });
    case ToolbarImage::Next:
        return drawnIcon([](QPainter& p) { arrow(p, true); });
    case ToolbarImage::Portrait:
        return drawnIcon([](QPainter& p) { page(p, QRectF(3.5, 0.5, 9, 15), 5); });
    case ToolbarImage::Landscape:
        return drawnIcon([](QPainter& p) { page(p, QRectF(0.5, 3.5, 15, 9), 3); });
    case ToolbarImage::PrintPreview:
        return drawnIcon([](QPainter& p) {
            page(p, QRectF(1.5, 0.5, 10, 13), 4);
            p.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), 1.5));
            // The alpha of 0xc0 lets the page's lines show through the lens.
            p.setBrush(QColor(0xd8, 0xe8, 0xf8, 0xc0));
            p.drawEllipse(QPointF(10, 9), 3, 3);
            p.drawLine(QPointF(12.2, 11.2), QPointF(15, 14));
        });
    case ToolbarImage::Spreadsheet:
        return drawnIcon([](QPainter& p) {
            p.setPen(QPen(QColor(0x1d, 0x6f, 0x42), 1.0));
            p.setBrush(kPaper);
            p.drawRect(QRectF(1.5, 2.5, 13, 11));
            p.setBrush(QColor(0x1d, 0x6f, 0x42));
            p.drawRect(QRectF(1.5, 2.5, 13, 3));
            for (const qreal x : { 5.5, 10.0 })
                p.drawLine(QPointF(x, 2.5), QPointF(x, 13.5));
            for (const qreal y : { 8.5, 11.0 })
                p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
        });
    }
    // Reached only by a value that matches no enumerator, such as a cast from an index in one of
    // the gaps; the icon is then null.
    return QIcon();
}

QIcon programImage()
{
    return drawnIcon([](QPainter& p) {
        page(p, QRectF(1.5, 0.5, 11, 14), 0);
        QFont font(kThaiFontFamily);
        // A pixel size counts in grid units and grows with the painter's scale, whereas a point
        // size would also depend on the screen's resolution.
        font.setPixelSize(11);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(0x1f, 0x4e, 0x8c));
        p.drawText(QRectF(1.5, 0.5, 11, 14), Qt::AlignCenter, QStringLiteral("\u0E01"));
        p.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), 1.0));
        p.setBrush(QColor(0x3c, 0x7d, 0xd0));
        p.drawRect(QRectF(9.5, 10.5, 5, 5));
    });
}

} // namespace pimlai
