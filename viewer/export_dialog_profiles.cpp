/*
 * Fills the list of saved profiles, turns the chosen one into the settings in setup_, and writes
 * those settings back as a new profile. A choice runs from choose, which reads the file and
 * settles the compensation width, to applyChoice, which merges the profile with the columns
 * guessed from the report and shows the result; a changed width sends it through findColumns
 * first. The carry methods edit setup_ in place, and saveProfileClicked writes whatever setup_
 * then holds. Patterns typed by a person are compiled before they are kept or written, so a bad
 * one is told at once.
 */
#include "export_dialog.h"

#include "page_columns_view.h"
#include "platform/dialogs.h"
#include "platform/native_name.h"
#include "platform/print_spool.h"
#include "platform/printer_error.h"
#include "platform/settings_file.h"
#include "report/column_cut.h"
#include "report/compiled_pattern.h"
#include "report/io_error.h"

#include <QComboBox>
#include <QDir>

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

// The saved profiles of Export to Spreadsheet (the list, one chosen, and Save Profile) and the
// headings carried down, both settings a profile holds.
namespace pimlai {

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A profile's compensation=: none, 1, 2 or 3 spaces, as pimlai-print takes it.
std::optional<CompensationWidth> profileWidth(const std::string& text)
{
    // Each word is compared whole, so "2" gives 2 while "02", "4" or an empty value give nothing,
    // which choose reports as a bad profile.
    if (text == "none")
        return kCompensationNone;
    if (text == "1" || text == "2" || text == "3")
        return text[0] - '0';
    return std::nullopt;
}

// True when a report read as inUse is read as choice says.
bool readsAs(const EncodingInUse& inUse, EncodingChoice choice)
{
    // A set utf16 rules out both Cp874 and Utf8, whatever the encoding member holds, so it is
    // tested alongside each of them.
    switch (choice) {
    case EncodingChoice::Automatic:
        return true;
    case EncodingChoice::Cp874:
        return inUse.encoding == ReportEncoding::Cp874 && !inUse.utf16;
    case EncodingChoice::Utf8:
        return inUse.encoding == ReportEncoding::Utf8 && !inUse.utf16;
    case EncodingChoice::Utf16:
        return inUse.utf16.has_value();
    }
    return true;
}

// A pattern matching text as it is written.
QString escapedPattern(const QString& text)
{
    // Each of these characters gets a backslash, so "A.B (1)" becomes "A\.B \(1\)" and the dot no
    // longer matches any character.
    static const QString special = QStringLiteral("\\^$.|?*+()[]{}");
    QString escaped;
    for (const QChar c : text) {
        if (special.contains(c))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

} // namespace

void ExportDialog::fillProfiles(const QString& select)
{
    // Entry 0 is the report's own columns and carries no file name; choose relies on this and
    // reads a file only for an index above 0.
    profile_->clear();
    profile_->addItem(tr("(columns found from the report)"));
    // Devices and FIFOs are listed too: choosing one says why it is not read.
    const QStringList names
        = QDir(exportProfileFolder())
              .entryList({ QStringLiteral("*.ini") }, QDir::Files | QDir::System, QDir::Name);
    for (const QString& name : names) {
        // The caption is made for display and may differ from the name on disk, so the file name
        // travels as the item's data and choose builds the path from that.
        profile_->addItem(displayName(QFileInfo(name).completeBaseName()), name);
        // Compared with the name on disk, not the caption. The complete base name drops just the
        // last suffix: "sales.2.ini" is selected by "sales.2".
        if (QFileInfo(name).completeBaseName() == select)
            profile_->setCurrentIndex(profile_->count() - 1);
    }
}

void ExportDialog::chooseProfile(int index)
{
    // The false keeps applyChoice from telling that the profile was picked because its match= fits
    // the report.
    choose(index, false);
}

void ExportDialog::choose(int index, bool chosenByItself)
{
    // Everything is worked out in locals first. Each early return below leaves chosen_, its name
    // and the width in force as they were, so a profile that cannot be used does not disturb the
    // settings already shown.
    CompensationWidth width = input_.width;
    std::optional<ExportProfile> chosen;
    if (index > 0) {
        const QString path
            = QDir(exportProfileFolder()).filePath(profile_->itemData(index).toString());
        try {
            chosen = readExportProfile(nativeName(path));
        } catch (const ProfileError& error) {
            dialogs().information(this,
                tr("Bad profile \"%1\": %2: %3.")
                    .arg(displayName(path), escapedControls(QString::fromStdString(error.key())),
                        escapedControls(QString::fromStdString(error.why()))));
            return;
        } catch (const IoError& error) {
            dialogs().information(this,
                tr("Cannot read \"%1\": %2")
                    .arg(displayName(path), QString::fromLocal8Bit(error.reason().c_str())));
            return;
        }
        // Two cases share this optional: a profile without compensation= takes the window's width,
        // and one with a value that profileWidth does not know leaves it empty.
        const std::optional<CompensationWidth> given
            = chosen->compensation ? profileWidth(*chosen->compensation) : input_.width;
        if (!given) {
            dialogs().information(this,
                tr("Bad profile \"%1\": compensation: give none, 1, 2 or 3.")
                    .arg(displayName(path)));
            return;
        }
        width = *given;
    }
    // From here nothing can be refused. The three members change together because applyChoice
    // builds its status from all of them.
    chosen_ = std::move(chosen);
    chosenName_ = profile_->itemText(index);
    chosenByItself_ = chosenByItself;
    // The columns are found again in the width the profile reads the report with.
    if (!guessed_ || width != width_) {
        width_ = width;
        findColumns();
        return;
    }
    applyChoice();
}

// Builds setup_ anew from chosen_ and guess_, so headings added or removed by hand since the last
// choice are replaced. Three outcomes are possible: no profile, where the guess or an empty setup
// is used; a profile that yields a setup; and a profile that needs guessed columns when there are
// none, which leaves the setup empty and says so.
void ExportDialog::applyChoice()
{
    QString status;
    if (!chosen_) {
        setup_ = guess_.value_or(ExportSetup {});
    } else if (std::optional<ExportSetup> setup = profileSetup(*chosen_, guess_)) {
        setup_ = std::move(*setup);
        status = chosenByItself_
            ? tr("Profile \"%1\" was chosen: its match= fits this report.").arg(chosenName_)
            : tr("Profile \"%1\".").arg(chosenName_);
        // The encoding is the window's: reading the report in another one finds other pages.
        const std::optional<EncodingChoice> encoding
            = chosen_->encoding ? parseEncodingChoice(*chosen_->encoding) : std::nullopt;
        // An encoding= that parseEncodingChoice does not take adds no advice, and neither does one
        // the report is already read with.
        if (encoding && !readsAs(report_->inUse, *encoding))
            status += QLatin1Char(' ')
                + tr("It reads reports as %1: choose that in View > Encoding to export as "
                     "pimlai-print does.")
                      .arg(QString::fromUtf8(encodingChoiceCaption(*encoding).data(),
                          static_cast<qsizetype>(encodingChoiceCaption(*encoding).size())));
    } else {
        setup_ = ExportSetup {};
        status = tr("Profile \"%1\" finds no columns in this report.").arg(chosenName_);
    }
    view_->setLayout(ColumnLayout(setup_.columns));
    records_->setText(fromUtf8(setup_.records));
    checkRecords();
    // A note waiting in passedOver_ follows the profile's own status, or stands alone when there
    // is none. It is cleared once copied, so it is told a single time.
    if (!passedOver_.isEmpty())
        status = status.isEmpty() ? passedOver_ : status + QLatin1Char(' ') + passedOver_;
    passedOver_.clear();
    // The page again, in the width the profile reads it with.
    showPage(page_);
    setStatus(status);
}

// Lays out the caller's fields in the caller's dialog and runs it. The fields belong to ask, which
// outlives this call, so the caller can read their text after it returns true.
bool ExportDialog::askFields(
    QDialog& ask, std::initializer_list<std::pair<QString, QLineEdit*>> fields)
{
    auto* form = new QFormLayout;
    for (const auto& [text, field] : fields) {
        auto* label = new QLabel(text, &ask);
        // With a buddy set, the letter after & in the label moves the focus to the field.
        label->setBuddy(field);
        form->addRow(label, field);
    }
    auto* ok = new QPushButton(tr("OK"), &ask);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), &ask);
    connect(ok, &QPushButton::clicked, &ask, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, &ask, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(&ask);
    layout->addLayout(form);
    layout->addLayout(buttons);
    return dialogs().exec(ask) == QDialog::Accepted;
}

// Asks for a name and a match= pattern, checks them and setup_, then writes the file. The checks
// come before the folder is made and before the question about replacing, so a refused profile
// leaves nothing on disk.
void ExportDialog::saveProfileClicked()
{
    QDialog ask(this);
    ask.setObjectName(QStringLiteral("SaveProfileDialog"));
    ask.setWindowTitle(tr("Save Profile"));
    auto* name = new QLineEdit(&ask);
    name->setObjectName(QStringLiteral("ProfileName"));
    name->setAccessibleName(tr("Profile name"));
    auto* match = new QLineEdit(&ask);
    match->setObjectName(QStringLiteral("ProfileMatch"));
    match->setAccessibleName(tr("Match"));
    // Proposed: the first field of the report's first line that has one, as printed.
    for (const std::string& line : firstLines_) {
        const QString text = fromUtf8(line).trimmed();
        if (text.isEmpty())
            continue;
        // Two spaces end the field. "   STOCK LIST  PAGE 1" is trimmed to "STOCK LIST  PAGE 1",
        // the gap is at 10, and the proposal is "^\s*STOCK LIST". With no gap indexOf gives -1,
        // for which left returns the whole text.
        const qsizetype gap = text.indexOf(QStringLiteral("  "));
        match->setText(QStringLiteral("^\\s*") + escapedPattern(text.left(gap)));
        break;
    }
    // Offering the current profile's name makes saving over it the short way; entry 0 is no
    // profile, so its caption is not offered.
    if (profile_->currentIndex() > 0)
        name->setText(profile_->currentText());
    if (!askFields(ask,
            { { tr("&Name:"), name }, { tr("&Match (a pattern on the first lines):"), match } }))
        return;

    const QString profileName = name->text().trimmed();
    // A slash would lead into another folder, and a leading dot would make a hidden file, which
    // the listing in fillProfiles leaves out.
    if (profileName.isEmpty() || profileName.contains(QLatin1Char('/'))
        || profileName.startsWith(QLatin1Char('.'))) {
        dialogs().information(this, tr("A profile needs a name, without a slash."));
        return;
    }
    // Guessed columns bring a row shape that can be guessed again from the next report. A profile
    // does not store that shape, so columns written out as ranges need records= to tell which
    // lines are rows.
    if (!setup_.autoColumns && setup_.records.empty()) {
        dialogs().information(this,
            tr("Give \"Record lines\" first: a profile with columns of its own needs the "
               "pattern of its rows."));
        return;
    }
    try {
        // Compiled just to see whether it throws; the object is dropped at once and the text is
        // what gets saved. An empty pattern is allowed, and profileText then writes no match=
        // line.
        if (!match->text().isEmpty())
            CompiledPattern pattern(match->text().toStdString());
    } catch (const PatternError& error) {
        dialogs().information(this, tr("Match: %1").arg(QString::fromStdString(error.what())));
        return;
    }
    QDir().mkpath(exportProfileFolder());
    const QString path = QDir(exportProfileFolder()).filePath(profileName + QStringLiteral(".ini"));
    if (QFileInfo::exists(path)
        && !dialogs().question(this, tr("Replace the profile \"%1\"?").arg(profileName)))
        return;
    try {
        const std::string text = profileText(setup_, match->text().toStdString());
        std::unique_ptr<PrintSpool> file
            = PrintSpool::toRegularFile(nativeName(path), displayName(path));
        // The text goes to the spool and takes the profile's place at commit, so a PrinterError
        // before that returns without listing the profile or calling it saved.
        file->write(text.data(), static_cast<qint64>(text.size()));
        file->commit();
    } catch (const PrinterError& error) {
        dialogs().information(this, QString::fromStdString(error.what()));
        return;
    }
    // Read again from the folder, so the new file appears in its sorted place and is selected by
    // its name on disk.
    fillProfiles(profileName);
    setStatus(tr("Profile \"%1\" saved in %2.")
                  .arg(profileName, displayName(QDir::toNativeSeparators(path))));
}

void ExportDialog::carryClicked()
{
    // A negative caret line would turn into a very large number here, so the one comparison covers
    // both ends of the page.
    const auto line = static_cast<std::size_t>(view_->caretLine());
    if (line >= pageLines_.size())
        return;
    // What stands before the caret names the heading; the rest of the line is carried.
    QString before;
    // Compared in display columns, not bytes, since the caret counts columns and a character may
    // take several bytes.
    forEachDisplayColumn(pageLines_[line], [&](std::string_view bytes, std::int64_t column) {
        if (column < view_->caretColumn())
            before += fromUtf8(bytes);
    });
    const QString lead = before.trimmed();
    QDialog ask(this);
    ask.setObjectName(QStringLiteral("CarryDialog"));
    ask.setWindowTitle(tr("Carry Line"));
    auto* name = new QLineEdit(&ask);
    name->setObjectName(QStringLiteral("CarryName"));
    name->setAccessibleName(tr("Carried column name"));
    auto* pattern = new QLineEdit(&ask);
    pattern->setObjectName(QStringLiteral("CarryPattern"));
    pattern->setAccessibleName(tr("Carried line pattern"));
    // With the caret just before 010 in "DEPT: 010 SALES  ", lead is "DEPT:" and the pattern
    // "^\s*DEPT:\s*(.+?)\s*$", whose group gives "010 SALES". The lazy group leaves the spaces at
    // the end to the last \s*. With nothing before the caret the second \s* is left out, as the
    // first already takes the leading spaces.
    pattern->setText(QStringLiteral("^\\s*") + escapedPattern(lead)
        + (lead.isEmpty() ? QString() : QStringLiteral("\\s*")) + QStringLiteral("(.+?)\\s*$"));
    if (!askFields(
            ask, { { tr("&Name:"), name }, { tr("&Pattern (its group is carried):"), pattern } }))
        return;

    const std::string column = name->text().trimmed().toStdString();
    const auto taken = [&](const auto& other) { return other.first == column; };
    // A profile writes the heading as carry.NAME=PATTERN, so the name cannot hold an equals sign.
    // It must also differ from the other carried names and from the cut columns.
    if (column.empty() || name->text().contains(QLatin1Char('='))
        || std::any_of(setup_.carried.begin(), setup_.carried.end(), taken)
        || std::any_of(setup_.columns.begin(), setup_.columns.end(),
            [&](const ColumnRange& range) { return range.name == column; })) {
        dialogs().information(this, tr("A carried column needs a name of its own."));
        return;
    }
    try {
        // The same demand miningPlan makes when the export starts; checked here, the person can be
        // told while the pattern is still at hand.
        if (CompiledPattern(pattern->text().toStdString()).groupCount() < 1) {
            dialogs().information(this, tr("The pattern needs a group ( ) to carry."));
            return;
        }
    } catch (const PatternError& error) {
        dialogs().information(this, tr("Pattern: %1").arg(QString::fromStdString(error.what())));
        return;
    }
    setup_.carried.emplace_back(column, pattern->text().toStdString());
    refresh();
}

void ExportDialog::removeCarry(std::size_t index)
{
    if (index >= setup_.carried.size())
        return;
    // The headings after it move down by one, so an index taken before the call no longer fits
    // them.
    setup_.carried.erase(setup_.carried.begin() + static_cast<std::ptrdiff_t>(index));
    refresh();
}

} // namespace pimlai
