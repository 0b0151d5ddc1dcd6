#include "plunge/protocol_printing.h"

#include "plunge/print_spooler.h"
#include "plunge/printout_memory.h"

#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>
#include <QStringTokenizer>
#include <QTextLayout>
#include <QTextOption>
#include <stdexcept>

namespace plunge {

namespace {

// Paper keeps at least this much white around the text, even where the
// printer reports no margins (printing to a PDF file).
constexpr double kMinimumMarginMm = 15.0;

QString PrinterDestination(const QString &name)
{
    return QStringLiteral("на принтере «%1»").arg(name);
}

// Names where the printout was to go.
QString Destination(const QPrinter &printer)
{
    if (!printer.outputFileName().isEmpty()) {
        return QStringLiteral("в файл «%1»").arg(printer.outputFileName());
    }
    return PrinterDestination(printer.printerName());
}

QString Failure(const QString &destination, const QString &cause)
{
    QString text = QStringLiteral("Не удалось напечатать протокол %1").arg(destination);
    text += cause.isEmpty() ? QStringLiteral(".") : QStringLiteral(": %1.").arg(cause);
    return text;
}

[[noreturn]] void Fail(const QPrinter &printer, const QString &cause)
{
    throw std::runtime_error(Failure(Destination(printer), cause).toStdString());
}

// The part of the page the text goes in, in device pixels relative to the
// printable area: that area, shrunk to keep the minimum margin on every side.
QRectF TextArea(const QPrinter &printer)
{
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF printable = printer.pageRect(QPrinter::DevicePixel);
    const double margin = kMinimumMarginMm / 25.4 * printer.resolution();
    const QRectF inner = paper.adjusted(margin, margin, -margin, -margin);
    const QRectF area = printable.intersected(inner);
    return area.translated(-printable.topLeft());
}

// Lays the text out on pages of the printer and paints them; the cause of a
// failure, or an empty text.
QString PaintPages(const QString &text, const QFont &font, QPrinter &printer, QPainter &painter)
{
    const QRectF area = TextArea(printer);
    if (area.width() < 1 || area.height() < 1)
        return QStringLiteral("на странице не остаётся места для текста");

    // Each text line is laid out on its own, once, and painted at once: a
    // QTextDocument would lay the whole text out again for every page it is
    // asked about, and nothing of a painted line is needed after.
    QTextOption option;
    // Protocol lines have few spaces: a line too long for the page breaks at
    // a space where it can, anywhere where it must.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    double y = 0.0; // of the line's top, from the top of the first page
    double pageTop = 0.0;
    qsizetype page = 0;
    for (const QStringView textLine : QStringTokenizer(text, QLatin1Char('\n'))) {
        QTextLayout layout(textLine.toString(), font, &printer);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(area.width());
            line.setPosition(QPointF(0.0, y));
            y += line.height();
        }
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            // Each line goes whole on a page: a line that would cross the
            // bottom of the page starts the next one.
            if (line.y() + line.height() - pageTop > area.height() && line.y() > pageTop) {
                pageTop = line.y();
                ++page;
                if (!printer.newPage())
                    return QStringLiteral("принтер не начал страницу %1").arg(page + 1);
            }
            line.draw(&painter, area.topLeft() - QPointF(0.0, pageTop));
        }
    }
    return QString();
}

} // namespace

QString PrinterFailure(const QString &printer, const QString &cause)
{
    return Failure(PrinterDestination(printer), cause);
}

QFont PrintFont(const QFont &screenFont)
{
    QFont font = screenFont;
    if (screenFont.pixelSize() > 0)
        font.setPointSizeF(screenFont.pixelSize() * 72.0 / 96.0);
    return font;
}

namespace {

// Paints the whole job on the printer as it is set.
void PaintJob(const QString &text, const QFont &screenFont, QPrinter &printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        Fail(printer, QString());
    QString cause;
    try {
        cause = PaintPages(text, PrintFont(screenFont), printer, painter);
    } catch (...) {
        painter.end();
        throw;
    }
    if (!cause.isEmpty()) {
        painter.end();
        Fail(printer, cause);
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error
        || printer.printerState() == QPrinter::Aborted)
        Fail(printer, QString());
}

// Prints into memory in place of the printer's output file: the PDF engine
// does not say when a write fails, so the file itself is written by the
// caller, who can.
PrintoutFile PrintToMemory(const QString &text, const QFont &screenFont, QPrinter &printer)
{
    const QString path = printer.outputFileName();
    const PrintoutMemory memory;
    if (!memory.IsOpen())
        Fail(printer, QStringLiteral("не хватает памяти"));
    printer.setOutputFileName(memory.Path());
    try {
        PaintJob(text, screenFont, printer);
    } catch (...) {
        printer.setOutputFileName(path);
        throw;
    }
    printer.setOutputFileName(path);
    return {path, memory.Bytes()};
}

} // namespace

PrintoutFile PrintProtocol(const QString &text, const QFont &screenFont, QPrinter &printer)
{
    // With no printer and no file there is nowhere to print. Qt's PDF engine
    // would fail to start and then stay active, refusing every later setting,
    // so no print would work until restart: never start it like this.
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty()) {
        throw std::runtime_error(
            QPrinterInfo::availablePrinterNames().isEmpty()
                ? "Не удалось напечатать протокол: в системе нет ни одного принтера, "
                  "а печать в файл не выбрана."
                : "Не удалось напечатать протокол: принтер не выбран.");
    }
    if (!printer.outputFileName().isEmpty())
        return PrintToMemory(text, screenFont, printer);

    // A job for a printer goes to the spooler: ask it first, within a limit,
    // so that a hung spooler is a message and not a frozen window.
    const QString problem = SpoolerProblem(printer.printerName());
    if (!problem.isEmpty())
        Fail(printer, problem);
    PaintJob(text, screenFont, printer);
    const QString refusal = SpoolerRefusal();
    if (!refusal.isEmpty())
        Fail(printer, refusal);
    return {};
}

} // namespace plunge
