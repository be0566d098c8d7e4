#include "printer_text_device.h"

#include "platform/native_name.h"
#include "platform/print_spool.h"
#include "platform/thai_fonts.h"
#include "report/cp874.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>
#include <QTextBoundaryFinder>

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

// The printer's own CUPS queue name: Qt names an instance "queue/instance".
QByteArray cupsQueueName(const QString& printerName)
{
    return printerName.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
}

} // namespace

QStringList breakIntoPieces(
    const QString& text, qreal width, const std::function<qreal(QStringView)>& advance)
{
    QStringList pieces;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    qsizetype previous = 0;
    qreal x = 0;
    for (qsizetype next = finder.toNextBoundary(); next != -1;
         previous = next, next = finder.toNextBoundary()) {
        const qreal clusterWidth = advance(QStringView(text).mid(previous, next - previous));
        if (x + clusterWidth > width && previous > start) {
            pieces << text.mid(start, previous - start);
            start = previous;
            x = 0;
        }
        x += clusterWidth;
    }
    if (start < text.size() || pieces.isEmpty())
        pieces << text.mid(start);
    return pieces;
}

// Every sheet is drawn into a PDF of our own (the spool) and handed over only by close(): to the
// file the user chose (renamed into place, so a file of the same name survives a cancelled or
// failed job) or to the CUPS queue. Qt's own print engines cannot abort a document: ending the
// painter always writes the file or sends the job, so a cancelled job would be printed in part,
// and they do not say when a write fails.
struct PrinterTextDevice::State {
    explicit State(QPrinter& target)
        : target(target)
    {
    }

    QPrinter& target;
    std::function<bool()> stop;
    int streamFd = -1;
    QString streamLabel;
    std::unique_ptr<PrintSpool> spool;
    std::unique_ptr<QPdfWriter> sheets;
    QPainter painter;
    QFont font;
    // The drawing font measured on the sheets, for breaking lines wider than a sheet.
    std::optional<QFontMetricsF> metrics;
    qreal lineSpacing = 0;
    qreal ascent = 0;
    qreal pageWidth = 0;
    int linesPerSheet = 1;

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

    void checkStop() const
    {
        if (stop && stop())
            throw PrintStopped();
    }

    void feedSheet()
    {
        // A full disk shows at the first sheet written after it, not only at the end.
        spool->checkWritten();
        checkStop();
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
        while (row >= linesPerSheet) {
            feedSheet();
            row -= linesPerSheet;
        }
    }

    QStringList wrap(const QString& text) const
    {
        // Measuring a line of millions of characters whole would take long and could not be
        // stopped; one that long is broken at once.
        const bool mayFit
            = static_cast<qreal>(text.size()) <= 4 * pageWidth / metrics->averageCharWidth() + 1;
        if (mayFit && metrics->horizontalAdvance(text) <= pageWidth)
            return { text };
        return breakIntoPieces(text, pageWidth, [this](QStringView cluster) {
            checkStop();
            return metrics->horizontalAdvance(cluster.toString());
        });
    }

    // Draws the pending text on the current row (and the rows below when it has to be broken).
    void drawPending()
    {
        QString text = std::exchange(pending, QString());
        // Trailing spaces draw nothing, but could push a line over the edge.
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
            --end;
        if (end == 0)
            return;
        text.truncate(end);
        const QStringList pieces = wrap(text);
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0) {
                ++row;
                checkStop();
            }
            placeRow();
            painter.drawText(QPointF(0, row * lineSpacing + ascent), pieces[i]);
        }
    }

    void finishPainting()
    {
        active = false;
        if (painter.isActive() && !painter.end())
            fail(QStringLiteral("The printer \"%1\" cannot finish the document.")
                     .arg(printerLabel(target)));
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
        const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT,
            cupsQueueName(target.printerName()).constData(), spool->documentPath().c_str(),
            title.constData(), static_cast<int>(cupsOptions.size()), cupsOptions.data());
        spool.reset();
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
    if (state_->active || state_->spool) {
        try {
            abort();
        } catch (...) {
            // Nothing more can be discarded: the spool file is gone either way.
        }
    }
}

void PrinterTextDevice::open(const QFont& font)
{
    State& s = *state_;
    if (s.active)
        fail(QStringLiteral("The printer is already printing a document."));
    QPrinter& target = s.target;
    const bool toStream = s.streamFd >= 0;
    const bool toFile = !toStream && target.outputFormat() == QPrinter::PdfFormat;
    if (toFile && target.outputFileName().isEmpty())
        fail(QStringLiteral("No file was chosen to print to."));
    if (!toStream && !toFile && target.printerName().isEmpty())
        fail(QStringLiteral("No printer is available. Choose a printer, or print to a PDF file, "
                            "in the print dialog."));
    if (!toStream && !toFile && !target.isValid())
        fail(QStringLiteral("The printer \"%1\" is not available.").arg(target.printerName()));

    if (toStream)
        s.spool = PrintSpool::toStream(s.streamFd, s.streamLabel);
    else if (toFile)
        s.spool = PrintSpool::toFile(nativeName(target.outputFileName()),
            QStringLiteral("the file \"%1\"").arg(printerLabel(target)), s.stop);
    else
        s.spool = PrintSpool::forQueue(
            QStringLiteral("the print spool of \"%1\"").arg(target.printerName()));
    s.spool->setStopRequest(s.stop);

    s.sheets = std::make_unique<QPdfWriter>(s.spool.get());
    QPdfWriter& sheets = *s.sheets;
    sheets.setResolution(target.resolution());
    // The layout carries the full-page mode of the printer, too.
    sheets.setPageLayout(target.pageLayout());
    sheets.setTitle(target.docName());
    sheets.setCreator(target.creator());

    if (!s.painter.begin(&sheets)) {
        s.sheets.reset();
        s.spool.reset();
        fail(QStringLiteral("The printer \"%1\" cannot start a document.")
                 .arg(printerLabel(target)));
    }
    s.active = true;

    installThaiFontSubstitutes();
    // Only the face name and point size count; the fixed-pitch hint keeps columns when the face
    // is missing altogether.
    s.font = QFont(font.family());
    s.font.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() : 6);
    s.font.setStyleHint(QFont::TypeWriter);
    s.painter.setFont(s.font);
    s.painter.setPen(Qt::black);
    s.metrics.emplace(s.font, &sheets);
    s.lineSpacing = s.metrics->lineSpacing();
    s.ascent = s.metrics->ascent();
    s.pageWidth = sheets.width();
    s.linesPerSheet = std::max(1, static_cast<int>(std::floor(sheets.height() / s.lineSpacing)));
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
        s.sheets.reset();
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
    s.pending.clear();
    s.active = false;
    // Dropped first, so that ending the painter writes none of the rest of the document.
    if (s.spool)
        s.spool->discard();
    if (s.painter.isActive())
        s.painter.end();
    s.sheets.reset();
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
    return state_->linesPerSheet;
}

} // namespace pimlai
