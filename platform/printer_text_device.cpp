#include "printer_text_device.h"

#include "platform/drawn_text.h"
#include "platform/pdf_actual_text.h"
#include "report/cp874.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>
#include <QTemporaryFile>

#include <cups/cups.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace pimlai {

namespace {

// The options the print dialog chose for a CUPS queue (job sheets, page set, n-up, ...). Qt keeps
// them under this key of its CUPS print engine.
constexpr auto kCupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

QString printerLabel(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return QDir::toNativeSeparators(printer.outputFileName());
    return printer.printerName();
}

[[noreturn]] void fail(const QString& text)
{
    throw PrinterError(text.toStdString());
}

// A name beside target that no other file has, created empty with the usual permissions so the
// finished file gets them too when it is renamed into place.
QString createSibling(const QString& target)
{
    const QFileInfo info(target);
    const QString dir = info.absolutePath();
    QString reason;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = dir + QStringLiteral("/.") + info.fileName() + QLatin1Char('.')
            + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-')
            + QString::number(attempt) + QStringLiteral(".part");
        QFile file(name);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return name;
        reason = file.errorString();
        if (!file.exists())
            break;
    }
    fail(QStringLiteral("Cannot print to the file \"%1\": %2")
             .arg(QDir::toNativeSeparators(target), reason));
}

// The printer's own CUPS queue name: Qt names an instance "queue/instance".
QByteArray cupsQueueName(const QString& printerName)
{
    return printerName.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
}

} // namespace

// Every sheet is drawn into a PDF file of our own first and handed over only by close(): to the
// file the user chose (renamed into place, so a file of the same name survives a cancelled or
// failed job) or to the CUPS queue. Qt's own print engines cannot abort a document: ending the
// painter always writes the file or sends the job, so a cancelled job would be printed in part.
struct PrinterTextDevice::State {
    explicit State(QPrinter& target)
        : target(target)
    {
    }

    QPrinter& target;
    std::unique_ptr<QPrinter> sheets;
    QString spoolFile;
    QPainter painter;
    std::optional<PageLayout> layout;
    // What was drawn, for telling PDF readers the text; only for a PDF file.
    std::unique_ptr<DrawnText> drawn;
    int widerLines = 0;

    // The line being written, drawn at its line end.
    QString pending;
    // The row of the next line on the current sheet; may pass the last row, a new sheet is only
    // fed when something is drawn there.
    int row = 0;
    // A form feed ejected the current sheet; the next one starts when something is drawn.
    bool ejectPending = false;
    // The line end right after a form feed closes the form feed's own line and moves nothing.
    bool formFeedLine = false;
    int sheetCount = 0;
    bool active = false;

    void feedSheet()
    {
        if (!sheets->newPage())
            fail(QStringLiteral("The printer \"%1\" cannot start a new sheet.")
                     .arg(printerLabel(target)));
        ++sheetCount;
    }

    // Makes sure the current row is on a sheet that has been started.
    void placeRow()
    {
        if (ejectPending) {
            feedSheet();
            ejectPending = false;
        }
        while (row >= layout->linesPerSheet()) {
            feedSheet();
            row -= layout->linesPerSheet();
        }
    }

    // Draws the pending text on the current row (and the rows below when it has to be broken).
    void drawPending()
    {
        const QStringList pieces = layout->pieces(std::exchange(pending, QString()));
        if (pieces.size() > 1)
            ++widerLines;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                ++row;
            placeRow();
            layout->drawLine(painter, row, pieces[i], drawn.get());
        }
    }

    void finishPainting()
    {
        active = false;
        if (painter.isActive() && !painter.end())
            fail(QStringLiteral("The printer \"%1\" cannot finish the document.")
                     .arg(printerLabel(target)));
    }

    void removeSpoolFile()
    {
        if (!spoolFile.isEmpty())
            QFile::remove(spoolFile);
        spoolFile.clear();
    }

    // Readers of the PDF are told the text of clusters whose glyphs do not say it themselves. The
    // marked copy replaces the spool file; should marking fail, the file goes out as drawn, its
    // text only partly searchable.
    void markText()
    {
        if (!drawn)
            return;
        const QString marked = createSibling(spoolFile);
        if (markActualText(spoolFile, marked, *drawn)) {
            QFile::remove(spoolFile);
            spoolFile = marked;
        } else {
            QFile::remove(marked);
        }
        drawn.reset();
    }

    void deliverToFile()
    {
        const QString target = this->target.outputFileName();
        if (std::rename(
                QFile::encodeName(spoolFile).constData(), QFile::encodeName(target).constData())
            != 0) {
            const int error = errno;
            fail(QStringLiteral("Cannot write the file \"%1\": %2")
                     .arg(QDir::toNativeSeparators(target),
                         QString::fromLocal8Bit(std::strerror(error))));
        }
        spoolFile.clear();
    }

    // Hands the document to CUPS with the settings Qt itself would send, and reports a refusal:
    // Qt's own engine ignores it.
    void deliverToQueue()
    {
        std::vector<std::pair<QByteArray, QByteArray>> options;
        options.emplace_back("media", target.pageLayout().pageSize().key().toLocal8Bit());
        if (target.copyCount() > 1) {
            options.emplace_back("copies", QByteArray::number(target.copyCount()));
            if (target.collateCopies())
                options.emplace_back("Collate", "True");
        }
        switch (target.duplex()) {
        case QPrinter::DuplexNone:
            options.emplace_back("sides", "one-sided");
            break;
        case QPrinter::DuplexAuto:
            options.emplace_back("sides",
                target.pageLayout().orientation() == QPageLayout::Portrait
                    ? "two-sided-long-edge"
                    : "two-sided-short-edge");
            break;
        case QPrinter::DuplexLongSide:
            options.emplace_back("sides", "two-sided-long-edge");
            break;
        case QPrinter::DuplexShortSide:
            options.emplace_back("sides", "two-sided-short-edge");
            break;
        }
        if (target.pageLayout().orientation() == QPageLayout::Landscape)
            options.emplace_back("landscape", "");
        const QStringList chosen = target.printEngine()->property(kCupsOptionsKey).toStringList();
        for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
            options.emplace_back(chosen[i].toLocal8Bit(), chosen[i + 1].toLocal8Bit());

        std::vector<cups_option_t> cupsOptions;
        cupsOptions.reserve(options.size());
        for (auto& [name, value] : options)
            cupsOptions.push_back({ name.data(), value.data() });

        const QByteArray title = target.docName().toLocal8Bit();
        const int job
            = cupsPrintFile2(CUPS_HTTP_DEFAULT, cupsQueueName(target.printerName()).constData(),
                QFile::encodeName(spoolFile).constData(), title.constData(),
                static_cast<int>(cupsOptions.size()), cupsOptions.data());
        removeSpoolFile();
        if (job <= 0)
            fail(QStringLiteral("The printer \"%1\" did not accept the job: %2")
                     .arg(target.printerName(), QString::fromUtf8(cupsLastErrorString())));
    }
};

PrinterTextDevice::PrinterTextDevice(QPrinter& printer)
    : state_(std::make_unique<State>(printer))
{
}

PrinterTextDevice::~PrinterTextDevice()
{
    if (state_->active || !state_->spoolFile.isEmpty()) {
        try {
            abort();
        } catch (...) {
            // Nothing more can be discarded: the spool file is gone either way.
        }
    }
}

void PrinterTextDevice::open(const QFont& font, std::optional<TextExtent> fitTo)
{
    State& s = *state_;
    if (s.active)
        fail(QStringLiteral("The printer is already printing a document."));
    QPrinter& target = s.target;
    const bool toFile = target.outputFormat() == QPrinter::PdfFormat;
    if (toFile && target.outputFileName().isEmpty())
        fail(QStringLiteral("No file was chosen to print to."));
    if (!toFile && target.printerName().isEmpty())
        fail(QStringLiteral("No printer is available. Choose a printer, or print to a PDF file, "
                            "in the print dialog."));
    if (!toFile && !target.isValid())
        fail(QStringLiteral("The printer \"%1\" is not available.").arg(target.printerName()));

    if (toFile) {
        s.spoolFile = createSibling(target.outputFileName());
    } else {
        QTemporaryFile spool(QDir::tempPath() + QStringLiteral("/pimlai-XXXXXX.pdf"));
        spool.setAutoRemove(false);
        if (!spool.open())
            fail(QStringLiteral("The printer \"%1\" cannot start a document: %2")
                     .arg(target.printerName(), spool.errorString()));
        s.spoolFile = spool.fileName();
    }

    s.sheets = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrinter& sheets = *s.sheets;
    sheets.setOutputFormat(QPrinter::PdfFormat);
    sheets.setOutputFileName(s.spoolFile);
    // The page layout draws in its own unit from the corner of the printable area.
    sheets.setResolution(kLayoutResolution);
    sheets.setFullPage(false);
    sheets.setPageLayout(target.pageLayout());
    sheets.setColorMode(target.colorMode());
    sheets.setDocName(target.docName());
    sheets.setCreator(QStringLiteral("PIMLAI " PIMLAI_VERSION));

    if (!s.painter.begin(&sheets)) {
        s.removeSpoolFile();
        fail(QStringLiteral("The printer \"%1\" cannot start a document.")
                 .arg(printerLabel(target)));
    }
    s.active = true;

    s.layout.emplace(fitTo ? PageLayout::fitted(font, target.pageLayout(), *fitTo)
                           : PageLayout(font, target.pageLayout()));
    s.painter.setPen(Qt::black);
    if (toFile)
        s.drawn = std::make_unique<DrawnText>();
    else
        s.drawn.reset();
    s.widerLines = 0;
    s.pending.clear();
    s.row = 0;
    s.ejectPending = false;
    s.formFeedLine = false;
    s.sheetCount = 1;
}

void PrinterTextDevice::write(std::string_view bytes)
{
    State& s = *state_;
    if (!s.active)
        fail(QStringLiteral("The printer has no document open."));
    for (;;) {
        const std::size_t formFeed = bytes.find('\f');
        s.pending += QString::fromStdU16String(decodeCp874(bytes.substr(0, formFeed)));
        if (formFeed == std::string_view::npos)
            return;
        s.drawPending();
        // Two form feeds in a row feed a blank sheet between them.
        if (s.ejectPending)
            s.feedSheet();
        s.ejectPending = true;
        s.formFeedLine = true;
        s.row = 0;
        bytes.remove_prefix(formFeed + 1);
    }
}

void PrinterTextDevice::writeLineEnd()
{
    State& s = *state_;
    if (!s.active)
        fail(QStringLiteral("The printer has no document open."));
    if (std::exchange(s.formFeedLine, false) && s.pending.isEmpty())
        return;
    // Even an empty line is printed on the sheet a form feed started, as on a line printer; rows
    // past the end of a sheet start one only when something is drawn there, so a page that
    // exactly fills its sheet is not followed by a blank one.
    if (s.ejectPending) {
        s.feedSheet();
        s.ejectPending = false;
    }
    s.drawPending();
    ++s.row;
}

void PrinterTextDevice::close()
{
    State& s = *state_;
    if (!s.active)
        fail(QStringLiteral("The printer has no document open."));
    try {
        s.drawPending();
        s.finishPainting();
        s.markText();
        if (s.target.outputFormat() == QPrinter::PdfFormat)
            s.deliverToFile();
        else
            s.deliverToQueue();
    } catch (...) {
        abort();
        throw;
    }
}

void PrinterTextDevice::abort()
{
    State& s = *state_;
    s.pending.clear();
    s.active = false;
    s.drawn.reset();
    if (s.painter.isActive())
        s.painter.end();
    s.removeSpoolFile();
}

int PrinterTextDevice::sheetCount() const
{
    return state_->sheetCount;
}

int PrinterTextDevice::linesPerSheet() const
{
    return state_->layout ? state_->layout->linesPerSheet() : 1;
}

int PrinterTextDevice::widerLineCount() const
{
    return state_->widerLines;
}

const PageLayout* PrinterTextDevice::layout() const
{
    return state_->layout ? &*state_->layout : nullptr;
}

} // namespace pimlai
