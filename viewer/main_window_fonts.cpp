#include "main_window.h"

#include "platform/dialogs.h"
#include "platform/str_to_int.h"
#include "platform/thai_fonts.h"
#include "report_view.h"

#include <QComboBox>
#include <QFontInfo>
#include <QLineEdit>

using namespace pimlai;

QFont TfmMain::TextAttributes::font() const
{
    return view_.selectionFont();
}

void TfmMain::TextAttributes::setFont(const QFont& font)
{
    view_.setTextFont(font);
}

void TfmMain::TextAttributes::setFamily(const QString& family)
{
    QFont font = view_.selectionFont();
    font.setFamily(family);
    view_.setTextFont(font);
}

void TfmMain::TextAttributes::setPointSize(int size)
{
    QFont font = view_.selectionFont();
    // Qt has no font of no size; such a size leaves the text as it is.
    if (size > 0)
        font.setPointSize(size);
    view_.setTextFont(font);
}

TfmMain::TextAttributes TfmMain::CurrText()
{
    return TextAttributes(*view_);
}

void TfmMain::GetFontNames()
{
    // Only fonts that keep a report's columns, the Thai ones first; the font dialog offers the
    // rest.
    const QStringList families = fontFamiliesThaiFirst().fixedPitch();
    // Filling the list must not replace what the box shows.
    const QString shown = fontName_->currentText();
    const QSignalBlocker blocker(fontName_);
    fontName_->clear();
    fontName_->addItems(families);
    // No entry is chosen until the user picks one; the box would otherwise take the first.
    fontName_->setCurrentIndex(-1);
    fontName_->setEditText(shown);
}

void TfmMain::SelectionChange()
{
    QFont font = view_->selectionFont();
    const int size = font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
    fontSize_->setText(QString::number(size));
    fontName_->setEditText(font.family());
    updateFontNameHint();
}

void TfmMain::updateFontNameHint()
{
    // The box shows the family asked for; when another one stands in for it, its hint says which
    // font the page is drawn in.
    const QFont font = view_->selectionFont();
    const QString drawn = QFontInfo(font).family();
    fontName_->setToolTip(drawn.compare(font.family(), Qt::CaseInsensitive) == 0
            ? tr("Font Name")
            : tr("Font Name: the page is drawn in %1, which stands in for %2")
                  .arg(drawn, font.family()));
}

int TfmMain::selectedFontIndex() const
{
    // Typing into the box leaves the list with no entry chosen, whatever the text.
    const int index = fontName_->currentIndex();
    if (index < 0 || fontName_->currentText() != fontName_->itemText(index))
        return -1;
    return index;
}

void TfmMain::FontNameChange()
{
    const int index = selectedFontIndex();
    CurrText().setFamily(index >= 0 ? fontName_->itemText(index) : QString());
    updateFontNameHint();
}

void TfmMain::FontSizeChange()
{
    CurrText().setPointSize(strToInt(fontSize_->text()));
    repaint();
}

void TfmMain::SelectFont()
{
    // The dialog opens on the font the view is drawn in, which is a stand-in when "Couria New
    // Thai" is missing; accepted as it opened, it leaves the view's own font alone.
    const QFont shown = fontInUse(view_->selectionFont());
    const std::optional<QFont> chosen = dialogs().getFont(this, shown);
    if (chosen && *chosen != shown) {
        CurrText().setFont(*chosen);
        // The toolbar shows the font in use, not the one before the dialog.
        SelectionChange();
    }
    view_->widget()->setFocus();
}
