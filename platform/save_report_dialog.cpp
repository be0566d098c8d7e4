#include "save_report_dialog.h"

#include "file_type_names.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace pimlai {

namespace {

constexpr char kTextFilter[] = QT_TRANSLATE_NOOP("pimlai::SaveReportDialog", "Text, UTF-8 (*.txt)");
const QString kPdfFilter = QStringLiteral("PDF (*.pdf)");

QString suffixOf(const QString& filter)
{
    return filter == kPdfFilter ? QStringLiteral("pdf") : QStringLiteral("txt");
}

// The name with the type's extension, when it has none or the other type's.
QString withSuffix(const QString& name, const QString& filter)
{
    if (name.isEmpty())
        return name;
    const QString suffix = QFileInfo(name).suffix().toLower();
    QString base = name;
    if (suffix == QLatin1String("txt") || suffix == QLatin1String("pdf"))
        base.chop(suffix.size() + 1);
    else if (!suffix.isEmpty())
        return name;
    return base + QLatin1Char('.') + suffixOf(filter);
}

} // namespace

SaveReportDialog::SaveReportDialog(const SaveDialogRequest& request, QWidget* parent)
    : QFileDialog(parent, tr("Save As"))
    , all_(new QRadioButton(tr("&All pages"), this))
    , current_(new QRadioButton(tr("Page on &display"), this))
    , range_(new QRadioButton(tr("Pa&ges"), this))
    , from_(new QSpinBox(this))
    , to_(new QSpinBox(this))
{
    setOption(QFileDialog::DontUseNativeDialog);
    setIconProvider(&fileTypeNames());
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilters({ tr(kTextFilter), kPdfFilter });
    setDefaultSuffix(QStringLiteral("txt"));
    connect(this, &QFileDialog::filterSelected, this, [this](const QString& filter) {
        setDefaultSuffix(suffixOf(filter));
        // The proposed name follows the type; a name the user made up is left alone.
        if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(withSuffix(name->text(), filter));
    });
    const QFileInfo proposed(request.proposedName);
    setDirectory(proposed.absolutePath());
    selectFile(proposed.fileName());

    all_->setObjectName(QStringLiteral("AllPages"));
    current_->setObjectName(QStringLiteral("PageOnDisplay"));
    range_->setObjectName(QStringLiteral("PageRange"));
    from_->setObjectName(QStringLiteral("FromPage"));
    to_->setObjectName(QStringLiteral("ToPage"));
    from_->setAccessibleName(tr("From page"));
    to_->setAccessibleName(tr("To page"));
    const int last = std::max(1, request.pageCount);
    from_->setRange(1, last);
    to_->setRange(1, last);
    from_->setValue(1);
    to_->setValue(last);
    all_->setChecked(true);
    // Typing a page number means a range.
    connect(from_, &QSpinBox::valueChanged, this, [this] { range_->setChecked(true); });
    connect(to_, &QSpinBox::valueChanged, this, [this] { range_->setChecked(true); });

    auto* pages = new QHBoxLayout;
    pages->addWidget(all_);
    pages->addWidget(current_);
    pages->addWidget(range_);
    pages->addWidget(from_);
    pages->addWidget(new QLabel(tr("to"), this));
    pages->addWidget(to_);
    pages->addStretch();
    // Qt's own file dialog lays itself out in a grid; the pages go in a row below it.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(tr("Pages:"), this), row, 0);
        grid->addLayout(pages, row, 1, 1, grid->columnCount() - 1);
    }
}

SaveDialogResult SaveReportDialog::answer() const
{
    SaveDialogResult result;
    result.fileName = withSuffix(selectedFiles().value(0), selectedNameFilter());
    result.format = selectedNameFilter() == kPdfFilter ? SaveFormat::Pdf : SaveFormat::Text;
    if (current_->isChecked()) {
        result.pages.choice = PrintRangeChoice::Selection;
    } else if (range_->isChecked()) {
        result.pages.choice = PrintRangeChoice::PageRange;
        result.pages.fromPage = from_->value();
        result.pages.toPage = to_->value();
    }
    return result;
}

} // namespace pimlai
