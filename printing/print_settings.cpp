/*
 * Holds the printer and print font of a run: orientation and margins live in the QPrinter itself,
 * and a chosen font is reduced to its face name and a point size above zero.
 */
#include "print_settings.h"

#include "platform/page_layout.h"
#include "platform/thai_fonts.h"

#include <QFontInfo>
#include <QPageLayout>
#include <QPrinter>

namespace pimlai {

PrintSettings::PrintSettings()
    : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
    , printFont_(defaultPrintFont())
{
    printer_->setPageOrientation(QPageLayout::Portrait);
    setSheetMargins(*printer_, kDefaultMarginMillimetres);
}

QFont PrintSettings::defaultPrintFont()
{
    QFont font(kThaiFontFamily);
    font.setPointSizeF(kDefaultPrintPointSize);
    return font;
}

// Defined here, where QPrinter is a complete type: the header only declares it, and unique_ptr
// needs the whole type to delete it.
PrintSettings::~PrintSettings() = default;

QPrinter& PrintSettings::printer()
{
    return *printer_;
}

const QFont& PrintSettings::printFont() const
{
    return printFont_;
}

void PrintSettings::setPrintFont(const QFont& chosen)
{
    QFont font(chosen.family());
    // A font given in pixels has no point size of its own; the one it resolves to is kept.
    qreal size = chosen.pointSizeF();
    if (size <= 0)
        size = QFontInfo(chosen).pointSizeF();
    font.setPointSizeF(size > 0 ? size : kDefaultPrintPointSize);
    printFont_ = font;
}

bool PrintSettings::isLandscape() const
{
    // Read from the printer, so a change made through printer() shows here too.
    return printer_->pageLayout().orientation() == QPageLayout::Landscape;
}

void PrintSettings::setLandscape(bool landscape)
{
    printer_->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

} // namespace pimlai
