#include "font_dialog.h"

#include "thai_fonts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace pimlai {

namespace {

// Headings in the family list are items that cannot be chosen.
void addHeading(QListWidget* list, const QString& text)
{
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(Qt::NoItemFlags);
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
}

int wholePoints(const QFont& font)
{
    const qreal size = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    return std::max(1, static_cast<int>(std::lround(size)));
}

} // namespace

FontDialog::FontDialog(const QFont& initial, QWidget* parent)
    : QDialog(parent)
    , initial_(initial)
    , families_(new QListWidget(this))
    , showAll_(new QCheckBox(tr("Show &all fonts"), this))
    , size_(new QSpinBox(this))
    , bold_(new QCheckBox(tr("&Bold"), this))
    , italic_(new QCheckBox(tr("&Italic"), this))
    , sample_(new QLineEdit(kThaiSampleText, this))
{
    setWindowTitle(tr("Font"));
    families_->setObjectName(QStringLiteral("Families"));
    families_->setAccessibleName(tr("Font"));
    size_->setObjectName(tr("Size"));
    size_->setAccessibleName(tr("Size"));
    bold_->setObjectName(QStringLiteral("Bold"));
    italic_->setObjectName(QStringLiteral("Italic"));
    sample_->setObjectName(tr("Sample"));
    sample_->setAccessibleName(tr("Sample"));

    showAll_->setObjectName(QStringLiteral("ShowAllFonts"));
    // A proportional font in use shows with its kind, not as if it were not installed.
    showAll_->setChecked(
        fontFamiliesThaiFirst().proportional.contains(initial.family(), Qt::CaseInsensitive));
    fillFamilies(initial.family());
    connect(showAll_, &QCheckBox::toggled, this, [this] {
        const QListWidgetItem* item = families_->currentItem();
        fillFamilies(item ? item->text() : initial_.family());
    });

    size_->setRange(1, 999);
    size_->setSuffix(tr(" pt"));
    size_->setValue(wholePoints(initial));
    bold_->setChecked(initial.bold());
    italic_->setChecked(initial.italic());

    auto* form = new QFormLayout;
    auto* fontLabel = new QLabel(tr("&Font:"), this);
    fontLabel->setBuddy(families_);
    form->addRow(fontLabel, families_);
    form->addRow(QString(), showAll_);
    form->addRow(tr("&Size:"), size_);
    auto* style = new QHBoxLayout;
    style->addWidget(bold_);
    style->addWidget(italic_);
    style->addStretch();
    form->addRow(tr("Style:"), style);
    form->addRow(tr("Sa&mple:"), sample_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(families_, &QListWidget::currentItemChanged, this, [this] { updateSample(); });
    connect(size_, &QSpinBox::valueChanged, this, [this] { updateSample(); });
    connect(bold_, &QCheckBox::toggled, this, [this] { updateSample(); });
    connect(italic_, &QCheckBox::toggled, this, [this] { updateSample(); });
    updateSample();
    resize(420, 440);
}

QFont FontDialog::selectedFont() const
{
    // Only what was changed is taken over, so a size of 6.5 points or a family that is not
    // installed survives a dialog accepted as it opened.
    QFont font = initial_;
    if (const QListWidgetItem* item = families_->currentItem();
        item && item->text().compare(initial_.family(), Qt::CaseInsensitive) != 0)
        font.setFamily(item->text());
    if (size_->value() != wholePoints(initial_))
        font.setPointSize(size_->value());
    if (bold_->isChecked() != initial_.bold())
        font.setBold(bold_->isChecked());
    if (italic_->isChecked() != initial_.italic())
        font.setItalic(italic_->isChecked());
    return font;
}

void FontDialog::fillFamilies(const QString& family)
{
    const FontFamilies families = fontFamiliesThaiFirst();
    families_->clear();
    addHeading(families_, tr("Fixed-pitch fonts with Thai letters"));
    families_->addItems(families.thaiFixedPitch);
    addHeading(families_, tr("Other fixed-pitch fonts"));
    families_->addItems(families.otherFixedPitch);
    if (showAll_->isChecked()) {
        addHeading(families_, tr("Proportional fonts: a report's columns will not line up"));
        families_->addItems(families.proportional);
    }
    QList<QListWidgetItem*> current = families_->findItems(family, Qt::MatchFixedString);
    // A family that is not listed is put on top, so that one is chosen when the dialog opens and
    // OK keeps it.
    if (current.isEmpty()) {
        families_->insertItem(0, family);
        current << families_->item(0);
    }
    families_->setCurrentItem(current.first());
    // The list opens at its top, on the fonts a report keeps its columns in, unless the font in
    // use is further down.
    families_->scrollToTop();
    families_->scrollToItem(current.first(), QAbstractItemView::EnsureVisible);
}

void FontDialog::updateSample()
{
    sample_->setFont(selectedFont());
}

} // namespace pimlai
