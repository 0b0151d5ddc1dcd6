// Opening a 24-megapixel photo: viewer::LoadPicture in-process against the
// whole `djpeg` process decoding the same file, in one run. The counters
// report both medians and their ratio (the target is at most 1.3).
#include "viewer/picture_area.h"
#include "viewer/picture_loader.h"
#include "viewer/view.h"

#include <QApplication>
#include <QCheckBox>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

QString PhotoPath()
{
    return QDir::temp().filePath(QStringLiteral("bench_viewer_6000x4000_q90.jpg"));
}

// Noise in a PPM, compressed by cjpeg at quality 90: the worst case for the
// entropy decoder, like a detailed photograph.
void MakePhoto()
{
    if (QFile::exists(PhotoPath()))
        return;
    const QString ppm = QDir::temp().filePath(QStringLiteral("bench_viewer_noise.ppm"));
    QFile file(ppm);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    file.write(QByteArray("P6\n") + QByteArray::number(kWidth) + ' ' + QByteArray::number(kHeight)
        + "\n255\n");
    QByteArray pixels(qsizetype(kWidth) * kHeight * 3, Qt::Uninitialized);
    QRandomGenerator random(42);
    random.fillRange(reinterpret_cast<quint32 *>(pixels.data()), pixels.size() / 4);
    file.write(pixels);
    file.close();
    const QByteArray command = "cjpeg -quality 90 -outfile '" + QFile::encodeName(PhotoPath())
        + "' '" + QFile::encodeName(ppm) + "'";
    if (std::system(command.constData()) != 0)
        std::abort();
    QFile::remove(ppm);
}

double g_djpegMedian = 0, g_loadMedian = 0;

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void Djpeg(benchmark::State &state)
{
    MakePhoto();
    const QByteArray command = "djpeg -outfile /dev/null '" + QFile::encodeName(PhotoPath()) + "'";
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.constData()) != 0)
            state.SkipWithError("djpeg failed");
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        times.push_back(took.count());
    }
    g_djpegMedian = Median(times);
}

void LoadPicture(benchmark::State &state)
{
    MakePhoto();
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QImage image = viewer::LoadPicture(PhotoPath());
        benchmark::DoNotOptimize(image.constBits());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        times.push_back(took.count());
    }
    g_loadMedian = Median(times);
    if (g_djpegMedian > 0) {
        state.counters["djpeg_ms"] = g_djpegMedian * 1000;
        state.counters["load_ms"] = g_loadMedian * 1000;
        state.counters["ratio"] = g_loadMedian / g_djpegMedian;
    }
}

BENCHMARK(Djpeg)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(LoadPicture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// Fit mode with the same photo: one resize step of the window and its repaint,
// which must stay far below a frame's time for resizing to feel smooth.
void FittedResize(benchmark::State &state)
{
    MakePhoto();
    viewer::TForm2 form(nullptr);
    form.LoadPicture(PhotoPath());
    form.show();
    form.CheckBox1->click();
    int step = 0;
    for (auto _ : state) {
        form.resize(625 + step % 200, 480 + step % 150);
        ++step;
        QPixmap shot = form.Image1->grab();
        benchmark::DoNotOptimize(shot.cacheKey());
    }
}

} // namespace

BENCHMARK(FittedResize)->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
