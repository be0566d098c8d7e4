/*
 * Extends Qt's file dialog with a row of page choices and keeps the file name's extension in step
 * with the chosen type. The constructor turns the request into name filters, a proposed name and
 * page limits. From then on the filter text is the only record of the chosen format: formatOf()
 * maps it back by comparing it with what filterOf() builds for the offered formats. The filter
 * handler and answer() both pass names through withSuffix(), so the result follows the same rule
 * as the name on display.
 */
#include "save_report_dialog.h"

#include "file_type_names.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>

namespace pimlai {

namespace {

// These are only marked for translation here; filterOf() translates them on each call, so the text
// follows the translator installed at that time.
constexpr char kTextFilter[] = QT_TRANSLATE_NOOP("pimlai::SaveReportDialog", "Text, UTF-8 (*.txt)");
constexpr char kXlsxFilter[]
    = QT_TRANSLATE_NOOP("pimlai::SaveReportDialog", "Excel workbook (*.xlsx)");
constexpr char kCsvFilter[]
    = QT_TRANSLATE_NOOP("pimlai::SaveReportDialog", "CSV, comma-separated, UTF-8 (*.csv)");

QString filterOf(SaveFormat format)
{
    switch (format) {
    case SaveFormat::Text:
        return SaveReportDialog::tr(kTextFilter);
    case SaveFormat::Pdf:
        return QStringLiteral("PDF (*.pdf)");
    case SaveFormat::Xlsx:
        return SaveReportDialog::tr(kXlsxFilter);
    case SaveFormat::Csv:
        return SaveReportDialog::tr(kCsvFilter);
    }
    return {};
}

QString suffixOf(SaveFormat format)
{
    switch (format) {
    case SaveFormat::Text:
        return QStringLiteral("txt");
    case SaveFormat::Pdf:
        return QStringLiteral("pdf");
    case SaveFormat::Xlsx:
        return QStringLiteral("xlsx");
    case SaveFormat::Csv:
        return QStringLiteral("csv");
    }
    return {};
}

} // namespace

// Falls back to the first offered format when no filter text matches; the constructor makes sure
// formats_ is never empty.
SaveFormat SaveReportDialog::formatOf(const QString& filter) const
{
    for (const SaveFormat format : formats_) {
        if (filterOf(format) == filter)
            return format;
    }
    return formats_.front();
}

// The name with the type's extension, when it has none or another offered type's.
QString SaveReportDialog::withSuffix(const QString& name, const QString& filter) const
{
    if (name.isEmpty())
        return name;
    const QString suffix = QFileInfo(name).suffix().toLower();
    QString base = name;
    // With text and PDF offered and the text filter chosen, "report.pdf" loses four characters,
    // the suffix and its dot, and becomes "report.txt". "notes.bak" is returned unchanged because
    // bak is not an offered type, and "report" simply gains ".txt".
    if (std::any_of(formats_.begin(), formats_.end(),
            [&](SaveFormat format) { return suffixOf(format) == suffix; }))
        base.chop(suffix.size() + 1);
    else if (!suffix.isEmpty())
        return name;
    return base + QLatin1Char('.') + suffixOf(formatOf(filter));
}

SaveReportDialog::SaveReportDialog(const SaveDialogRequest& request, QWidget* parent)
    : QFileDialog(parent, request.title.isEmpty() ? tr("Save As") : request.title)
    , formats_(request.formats.empty() ? std::vector { SaveFormat::Text } : request.formats)
    , all_(new QRadioButton(tr("&All pages"), this))
    , current_(new QRadioButton(tr("Page on &display"), this))
    , range_(new QRadioButton(tr("Pa&ges"), this))
    , from_(new QSpinBox(this))
    , to_(new QSpinBox(this))
{
    // The file name field looked up below and the grid that takes the page row exist only in Qt's
    // own widgets, not in a native dialog.
    setOption(QFileDialog::DontUseNativeDialog);
    setIconProvider(&fileTypeNames());
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const SaveFormat format : formats_)
        filters << filterOf(format);
    setNameFilters(filters);
    setDefaultSuffix(suffixOf(formats_.front()));
    connect(this, &QFileDialog::filterSelected, this, [this](const QString& filter) {
        setDefaultSuffix(suffixOf(formatOf(filter)));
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
    // A page count of zero or less still gives the valid range 1 to 1.
    const int last = std::max(1, request.pageCount);
    // The ranges come before the values because a spin box clamps to its range: with the default
    // upper limit of 99, a last page of 120 would be cut to 99.
    from_->setRange(1, last);
    to_->setRange(1, last);
    from_->setValue(1);
    to_->setValue(last);
    all_->setChecked(true);
    // Typing a page number means a range.
    connect(from_, &QSpinBox::valueChanged, this, [this] { range_->setChecked(true); });
    // Connected only after the initial values are set; otherwise setting the last page above would
    // already have switched the choice from all pages to a range.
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
        // Read once before anything is added, since adding the label makes the grid one row longer
        // and the page controls would land a row lower.
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(tr("Pages:"), this), row, 0);
        grid->addLayout(pages, row, 1, 1, grid->columnCount() - 1);
    }
}

// An empty selection gives an empty file name, which withSuffix() leaves empty. With all pages
// chosen, result.pages keeps its default values.
SaveDialogResult SaveReportDialog::answer() const
{
    SaveDialogResult result;
    result.fileName = withSuffix(selectedFiles().value(0), selectedNameFilter());
    result.format = formatOf(selectedNameFilter());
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
