#include "printer_text_device.h"

#include "platform/native_name.h"
#include "platform/print_spool.h"
#include "platform/sheet_pdf.h"
#include "report/line_text.h"
#include "report/vector_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintEngine>
#include <QPrinter>
#include <QScopeGuard>
#include <QStringList>

#include <cups/cups.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace pimlai {

namespace {

// The options the print dialog chose for a CUPS queue (job sheets, page set, n-up, ...). Qt keeps
// them under this key of its CUPS print engine.
constexpr auto kCupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

QString printerLabel(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return escapedName(QDir::toNativeSeparators(printer.outputFileName()));
    return escapedName(printer.printerName());
}

[[noreturn]] void fail(const QString& text)
{
    throw PrinterError(text.toStdString());
}

// The printer's own CUPS queue name: Qt names an instance "queue/instance".
QByteArray cupsQueueName(const QString& printerName)
{
    return printerName.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
}

} // namespace

// Every sheet is written as PDF into the spool and handed over only by close(): to the file the
// user chose (renamed into place, so a file of the same name survives a cancelled or failed job)
// or to the CUPS queue. Qt's own print engines cannot abort a document: ending the painter always
// writes the file or sends the job, so a cancelled job would be printed in part, and they do not
// say when a write fails.
struct PrinterTextDevice::State {
    explicit State(QPrinter& target)
        : target(target)
    {
    }

    QPrinter& target;
    std::function<bool()> stop;
    int streamFd = -1;
    // The print server's number of the last document handed to a queue.
    int queueJob = 0;
    QString streamLabel;
    std::unique_ptr<PrintSpool> spool;
    std::optional<PageLayout> layout;
    std::unique_ptr<SheetPdf> sheets;
    // A stream cannot take back what it was given: the document is made in a file of its own
    // first and goes into the stream whole, so a job stopped halfway sends nothing.
    std::unique_ptr<PrintSpool> held;
    // The target as messages name it.
    QString targetLabel;
    int widerLines = 0;

    // The line being written: its pieces are drawn as soon as they are settled, the rest at its
    // line end.
    std::optional<LinePieceStream> line;
    // The index in the line of the piece last drawn (-1: none yet), and whether the line went on
    // past its first row.
    int lastPiece = -1;
    bool lineWider = false;
    // The row of the next line on the current sheet; may pass the last row, a new sheet is only
    // fed when something is drawn there.
    int row = 0;
    // A form feed ejected the current sheet; the next one starts when something is drawn.
    bool ejectPending = false;
    // The line end right after a form feed closes the form feed's own line and moves nothing.
    bool formFeedLine = false;
    int sheetCount = 0;
    bool active = false;

    void checkStop() const
    {
        if (stop && stop())
            throw PrintStopped();
    }

    void feedSheet()
    {
        // A full disk shows at the first sheet written after it, not only at the end.
        spool->checkWritten();
        if (held)
            held->checkWritten();
        checkStop();
        sheets->newSheet();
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

    // Draws a piece of the line on its row: the line's first row, or as many rows below as the
    // piece's index says.
    void drawPiece(int index, const QString& piece)
    {
        if (index > 0) {
            lineWider = true;
            checkStop();
        }
        row += index - std::max(lastPiece, 0);
        lastPiece = index;
        placeRow();
        layout->layOutLine(row, piece, *sheets);
    }

    LinePieceStream::Place placer()
    {
        return [this](int index, const QString& piece) { drawPiece(index, piece); };
    }

    // Takes in more text of the current line.
    void addText(std::string_view bytes, ReportEncoding encoding)
    {
        if (bytes.empty())
            return;
        const std::u16string text = decodeLine(bytes, encoding);
        line->add(QStringView(text.data(), qsizetype(text.size())), placer());
    }

    // Draws what is left of the current line.
    void drawPending()
    {
        if (!line)
            return;
        line->finish(placer());
        if (std::exchange(lineWider, false))
            ++widerLines;
        lastPiece = -1;
    }

    void finishPainting()
    {
        active = false;
        sheets->finish();
        sheets.reset();
        if (!held)
            return;
        held->commit();
        QFile source(QFile::decodeName(held->documentPath().c_str()));
        if (!source.open(QIODevice::ReadOnly))
            fail(QCoreApplication::translate(
                "PrinterTextDevice", "Cannot read the finished document: %1")
                     .arg(source.errorString()));
        QByteArray chunk;
        while (!(chunk = source.read(1024 * 1024)).isEmpty()) {
            spool->write(chunk);
            spool->checkWritten();
        }
        if (source.error() != QFileDevice::NoError)
            fail(QCoreApplication::translate(
                "PrinterTextDevice", "Cannot read the finished document: %1")
                     .arg(source.errorString()));
        held.reset();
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

        // CUPS takes every text of a request in UTF-8, whatever the locale.
        const QByteArray title = target.docName().toUtf8();
        const QByteArray queue = cupsQueueName(target.printerName());
        const auto refused = [this] {
            fail(QCoreApplication::translate(
                "PrinterTextDevice", "The printer \"%1\" did not accept the job: %2")
                     .arg(escapedName(target.printerName()),
                         QString::fromUtf8(cupsLastErrorString())));
        };
        const int document = ::open(spool->documentPath().c_str(), O_RDONLY | O_CLOEXEC);
        if (document < 0)
            refused();
        const auto closeDocument = qScopeGuard([document] { ::close(document); });
        // A connection of our own, so that a job stopped half sent can be cut off at once.
        http_t* http = httpConnect2(
            cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
        if (!http)
            refused();
        const auto closeHttp = qScopeGuard([http] { httpClose(http); });
        const int job = cupsCreateJob(http, queue.constData(), title.constData(),
            static_cast<int>(cupsOptions.size()), cupsOptions.data());
        if (job <= 0)
            refused();
        // Sent in pieces with a stop asked between them: a large document takes a while.
        bool sent = cupsStartDocument(
                        http, queue.constData(), job, title.constData(), CUPS_FORMAT_AUTO, 1)
            == HTTP_STATUS_CONTINUE;
        std::vector<char> piece(256 * 1024);
        for (ssize_t n = 0; sent;) {
            if (stop && stop()) {
                httpShutdown(http);
                cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
                throw PrintStopped();
            }
            n = ::read(document, piece.data(), piece.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                sent = n == 0;
                break;
            }
            sent = cupsWriteRequestData(http, piece.data(), static_cast<std::size_t>(n))
                == HTTP_STATUS_CONTINUE;
        }
        if (!sent || cupsFinishDocument(http, queue.constData()) != IPP_STATUS_OK) {
            cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
            refused();
        }
        queueJob = job;
        spool.reset();
    }
};

PrinterTextDevice::PrinterTextDevice(QPrinter& printer)
    : state_(std::make_unique<State>(printer))
{
}

PrinterTextDevice::~PrinterTextDevice()
{
    if (state_->active || state_->spool) {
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
        fail(QCoreApplication::translate(
            "PrinterTextDevice", "The printer is already printing a document."));
    QPrinter& target = s.target;
    const bool toStream = s.streamFd >= 0;
    const bool toFile = !toStream && target.outputFormat() == QPrinter::PdfFormat;
    if (toFile && target.outputFileName().isEmpty())
        fail(QCoreApplication::translate("PrinterTextDevice", "No file was chosen to print to."));
    if (!toStream && !toFile && target.printerName().isEmpty())
        fail(QCoreApplication::translate("PrinterTextDevice",
            "No printer is available. Choose a printer, or print to a PDF file, "
            "in the print dialog."));
    if (!toStream && !toFile && !target.isValid())
        fail(
            QCoreApplication::translate("PrinterTextDevice", "The printer \"%1\" is not available.")
                .arg(escapedName(target.printerName())));

    s.targetLabel = toStream ? s.streamLabel
        : toFile             ? QCoreApplication::translate("PrinterTextDevice", "the file \"%1\"")
                       .arg(printerLabel(target))
                 : target.printerName();
    if (toStream)
        s.spool = PrintSpool::toStream(s.streamFd, s.streamLabel);
    else if (toFile)
        s.spool = PrintSpool::toFile(nativeName(target.outputFileName()),
            QCoreApplication::translate("PrinterTextDevice", "the file \"%1\"")
                .arg(printerLabel(target)),
            s.stop);
    else
        s.spool = PrintSpool::forQueue(
            QCoreApplication::translate("PrinterTextDevice", "the print spool of \"%1\"")
                .arg(escapedName(target.printerName())));
    s.spool->setStopRequest(s.stop);
    // A stream that cannot be written (a closed pipe, a full device) fails the job before a
    // sheet is drawn.
    s.spool->checkWritten();

    // The page layout draws in its own unit from the corner of the printable area.
    s.layout.emplace(fitTo ? PageLayout::fitted(font, target.pageLayout(), *fitTo)
                           : PageLayout(font, target.pageLayout()));
    try {
        if (s.spool->isStream()) {
            s.held = PrintSpool::forQueue(s.targetLabel, s.spool->workFolder());
            s.held->setStopRequest(s.stop);
            s.held->setReadBackOnly();
        }
        s.sheets = std::make_unique<SheetPdf>(s.held ? *s.held : *s.spool, *s.layout,
            target.docName(), QStringLiteral("PIMLAI " PIMLAI_VERSION));
    } catch (...) {
        abort();
        throw;
    }
    s.active = true;
    s.widerLines = 0;
    s.line.emplace(s.layout->columnsPerLine());
    s.lastPiece = -1;
    s.lineWider = false;
    s.row = 0;
    s.ejectPending = false;
    s.formFeedLine = false;
    s.sheetCount = 1;
}

void PrinterTextDevice::write(std::string_view bytes)
{
    // Fonts and shaping run between the lines; what they leave slows the line work down.
    clearUpperVectorHalves();
    State& s = *state_;
    if (!s.active)
        fail(QCoreApplication::translate("PrinterTextDevice", "The printer has no document open."));
    for (;;) {
        const std::size_t formFeed = bytes.find('\f');
        s.addText(bytes.substr(0, formFeed), encoding());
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
        fail(QCoreApplication::translate("PrinterTextDevice", "The printer has no document open."));
    if (std::exchange(s.formFeedLine, false) && s.line->isEmpty())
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

int PrinterTextDevice::queueJob() const
{
    return state_->queueJob;
}

void PrinterTextDevice::close()
{
    State& s = *state_;
    if (!s.active)
        fail(QCoreApplication::translate("PrinterTextDevice", "The printer has no document open."));
    s.queueJob = 0;
    try {
        s.drawPending();
        s.finishPainting();
        s.spool->commit();
        if (s.streamFd < 0 && s.target.outputFormat() != QPrinter::PdfFormat)
            s.deliverToQueue();
        s.spool.reset();
    } catch (...) {
        abort();
        throw;
    }
}

void PrinterTextDevice::abort()
{
    State& s = *state_;
    if (s.line)
        s.line->clear();
    s.lastPiece = -1;
    s.lineWider = false;
    s.active = false;
    if (s.spool)
        s.spool->discard();
    if (s.held)
        s.held->discard();
    s.sheets.reset();
    s.held.reset();
    s.spool.reset();
}

void PrinterTextDevice::setStopRequest(std::function<bool()> stop)
{
    state_->stop = std::move(stop);
}

void PrinterTextDevice::setOutputStream(int fd, const QString& label)
{
    state_->streamFd = fd;
    state_->streamLabel = label;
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
