// Printing a long edited protocol against saving it: the protocol window's
// printing (layout and painting into a PDF, the file written as the program
// writes it) and its saving
// (WriteProtocolFile) of the same text, 10 000 and 100 000 lines, a few or
// all of them too long for the page. Printing lays each line out once, so
// the two grow alike.
#include "plunge/protocol_printing.h"
#include "plunge/protocol_text.h"

#include "desktop/application.h"
#include "desktop/user_file.h"
#include "plunge/protocol_font.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QString>
#include <benchmark/benchmark.h>

namespace {

// Lines like a calculation's: a label, a value and a unit, some too long for
// the page (every wrapEvery-th line), so that they wrap; no lines at all
// (0) is one line of 10 MB.
QString ProtocolOf(int lines, int wrapEvery)
{
    QString text;
    while (lines == 0 && text.size() < 10 * 1024 * 1024)
        text += QStringLiteral("строка dvr=0,125; ");
    for (int i = 0; i < lines; ++i) {
        text += QStringLiteral("Строка %1: диаметр заготовки = %2 мм").arg(i).arg(40.0 + i % 97);
        if (i % wrapEvery == 0)
            text += QStringLiteral(" — примечание, которое не помещается в ширину страницы и "
                                   "переносится на следующую строку");
        text += QLatin1Char('\n');
    }
    return text;
}

void BM_PrintToPdf(benchmark::State &state)
{
    const QString text = ProtocolOf(int(state.range(0)), int(state.range(1)));
    const QString path = QDir::temp().filePath(QStringLiteral("bench_printing.pdf"));
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        const plunge::PrintoutFile file
            = plunge::PrintProtocol(text, plunge::ProtocolFont(), printer);
        desktop::ReplaceFile(file.path, file.pdf);
    }
    state.counters["bytes"] = double(QFile(path).size());
    QFile::remove(path);
}
// {lines, every how many a line wraps}: a few long lines, every line long
// (where laying out through a QTextDocument grew with the square), and one
// line of 10 MB.
BENCHMARK(BM_PrintToPdf)
    ->Args({10000, 50})
    ->Args({100000, 50})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.1);

void BM_SaveProtocol(benchmark::State &state)
{
    const QString text = ProtocolOf(int(state.range(0)), int(state.range(1)));
    const QString path = QDir::temp().filePath(QStringLiteral("bench_printing.txt"));
    for (auto _ : state)
        plunge::WriteProtocolFile(path, text);
    QFile::remove(path);
}
BENCHMARK(BM_SaveProtocol)
    ->Args({10000, 50})
    ->Args({100000, 50})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.1);

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
