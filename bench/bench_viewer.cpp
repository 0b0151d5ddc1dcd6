// Opening a 24-megapixel photo: viewer::LoadPicture in-process against the
// whole `djpeg` process decoding the same file, in one run, for a noisy
// (detailed) and a smooth (low-entropy) picture, and for the smooth one
// written progressive by two encoders (cjpeg: 4:2:0 with restart markers;
// ImageMagick: 4:4:4). The counters report both
// medians, their ratio (the target is at most 1.3) and the minor page faults
// of one open: on the smooth picture the decoder is fast enough that first
// touching a fresh pixel buffer is a large share of the time.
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
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

enum Photo
{
    kNoisy = 0,
    kSmooth = 1,
    kSmoothProgressive = 2,
    kSmoothMagick = 3
};

QString PhotoPath(Photo photo)
{
    switch (photo) {
    case kNoisy:
        return QDir::temp().filePath(QStringLiteral("bench_viewer_6000x4000_q90.jpg"));
    case kSmooth:
        break;
    case kSmoothProgressive:
        return QDir::temp().filePath(
            QStringLiteral("bench_viewer_6000x4000_smooth_q90_progressive.jpg"));
    case kSmoothMagick:
        return QDir::temp().filePath(
            QStringLiteral("bench_viewer_6000x4000_smooth_q90_magick.jpg"));
    }
    return QDir::temp().filePath(QStringLiteral("bench_viewer_6000x4000_smooth_q90.jpg"));
}

// The command writing `ppm` as the photo at quality 90.
QByteArray EncodeCommand(Photo photo, const QString &ppm)
{
    const QByteArray in = "'" + QFile::encodeName(ppm) + "'";
    const QByteArray out = "'" + QFile::encodeName(PhotoPath(photo)) + "'";
    switch (photo) {
    case kNoisy:
    case kSmooth:
        break;
    case kSmoothProgressive:
        return "cjpeg -quality 90 -progressive -restart 1 -outfile " + out + " " + in;
    case kSmoothMagick:
        return "convert " + in + " -quality 90 -interlace Plane " + out;
    }
    return "cjpeg -quality 90 -outfile " + out + " " + in;
}

// Noise: the worst case for the entropy decoder, like a detailed photograph.
// Smooth: slow gradients, like a sky or a scheme drawing's large plain areas,
// where most blocks hold only a DC value.
QByteArray Pixels(Photo photo)
{
    QByteArray pixels(qsizetype(kWidth) * kHeight * 3, Qt::Uninitialized);
    if (photo == kNoisy) {
        QRandomGenerator random(42);
        random.fillRange(reinterpret_cast<quint32 *>(pixels.data()), pixels.size() / 4);
        return pixels;
    }
    auto *out = reinterpret_cast<unsigned char *>(pixels.data());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x, out += 3) {
            out[0] = static_cast<unsigned char>(128 + 100 * std::sin(x / 900.0 + y / 1300.0));
            out[1] = static_cast<unsigned char>(128 + 90 * std::cos(y / 700.0));
            out[2] = static_cast<unsigned char>(60 + x * 120 / kWidth + y * 60 / kHeight);
        }
    return pixels;
}

// A PPM compressed at quality 90.
void MakePhoto(Photo photo)
{
    if (QFile::exists(PhotoPath(photo)))
        return;
    const QString ppm = QDir::temp().filePath(QStringLiteral("bench_viewer_source.ppm"));
    QFile file(ppm);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    file.write(QByteArray("P6\n") + QByteArray::number(kWidth) + ' ' + QByteArray::number(kHeight)
               + "\n255\n");
    file.write(Pixels(photo == kNoisy ? kNoisy : kSmooth));
    file.close();
    if (std::system(EncodeCommand(photo, ppm).constData()) != 0)
        std::abort();
    QFile::remove(ppm);
}

std::map<int, double> g_djpegMedian;

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

long MinorFaults(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    return usage.ru_minflt;
}

// Runs `open` once per iteration, timing it and counting the page faults of
// this process (or of its children, for djpeg).
template<class Open> std::vector<double> Measure(benchmark::State &state, int who, Open open)
{
    std::vector<double> times;
    long faults = 0;
    for (auto _ : state) {
        const long before = MinorFaults(who);
        const auto start = std::chrono::steady_clock::now();
        open();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        faults += MinorFaults(who) - before;
        state.SetIterationTime(took.count());
        times.push_back(took.count());
    }
    state.counters["faults"] = double(faults) / double(times.size());
    state.counters["median_ms"] = Median(times) * 1000;
    return times;
}

void ReportRatio(benchmark::State &state, const std::vector<double> &times)
{
    const double djpeg = g_djpegMedian[int(state.range(0))];
    if (djpeg > 0)
        state.counters["ratio"] = Median(times) / djpeg;
}

void Djpeg(benchmark::State &state)
{
    const auto photo = Photo(state.range(0));
    MakePhoto(photo);
    const QByteArray command
        = "djpeg -outfile /dev/null '" + QFile::encodeName(PhotoPath(photo)) + "'";
    const auto times = Measure(state, RUSAGE_CHILDREN, [&] {
        if (std::system(command.constData()) != 0)
            state.SkipWithError("djpeg failed");
    });
    g_djpegMedian[int(photo)] = Median(times);
}

void LoadPicture(benchmark::State &state)
{
    const auto photo = Photo(state.range(0));
    MakePhoto(photo);
    const auto times = Measure(state, RUSAGE_SELF, [&] {
        QImage image = viewer::LoadPicture(PhotoPath(photo));
        benchmark::DoNotOptimize(image.constBits());
    });
    ReportRatio(state, times);
}

// The viewer in fit mode: loading the picture and painting the fitted window
// once, which is what the user waits for.
void FitLoad(benchmark::State &state)
{
    const auto photo = Photo(state.range(0));
    MakePhoto(photo);
    viewer::TForm2 form(nullptr);
    form.show();
    form.CheckBox1->click();
    const auto times = Measure(state, RUSAGE_SELF, [&] {
        form.LoadPicture(PhotoPath(photo));
        QPixmap shot = form.Image1->grab();
        benchmark::DoNotOptimize(shot.cacheKey());
    });
    ReportRatio(state, times);
}

BENCHMARK(Djpeg)
    ->Arg(kNoisy)
    ->Arg(kSmooth)
    ->Arg(kSmoothProgressive)
    ->Arg(kSmoothMagick)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK(LoadPicture)
    ->Arg(kNoisy)
    ->Arg(kSmooth)
    ->Arg(kSmoothProgressive)
    ->Arg(kSmoothMagick)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK(FitLoad)
    ->Arg(kNoisy)
    ->Arg(kSmooth)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

// Fit mode with the noisy photo: one resize step of the window and its
// repaint, which must stay far below a frame's time for resizing to feel
// smooth.
void FittedResize(benchmark::State &state)
{
    MakePhoto(kNoisy);
    viewer::TForm2 form(nullptr);
    form.LoadPicture(PhotoPath(kNoisy));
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

// A whole repaint of the viewer at natural size on a 1366 × 768 screen: that
// part of a photo held in its planes turned into RGB.
void DrawScreenPart(benchmark::State &state)
{
    MakePhoto(kSmooth);
    const viewer::Picture picture = viewer::LoadPictureToShow(PhotoPath(kSmooth));
    if (!picture.Planar())
        state.SkipWithError("the photo is not held in its planes");
    for (auto _ : state) {
        QImage part = picture.Part(QRect(0, 0, 1366, 768));
        benchmark::DoNotOptimize(part.constBits());
    }
}

// Fitting turned on with the photo shown at full size: its planes reduced
// from their means, scaled to the window and drawn.
void FitShownPlanes(benchmark::State &state)
{
    MakePhoto(kSmooth);
    viewer::TForm2 form(nullptr);
    form.show();
    form.LoadPicture(PhotoPath(kSmooth));
    // More processors decode it in bands into RGB (run it under taskset -c N).
    if (!form.Image1->Picture().Planar())
        state.SkipWithError("the photo is not held in its planes");
    for (auto _ : state) {
        form.CheckBox1->click();
        QPixmap shot = form.Image1->grab();
        benchmark::DoNotOptimize(shot.cacheKey());
        state.PauseTiming();
        form.CheckBox1->click();
        form.LoadPicture(PhotoPath(kSmooth));
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(DrawScreenPart)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(FitShownPlanes)->Unit(benchmark::kMillisecond)->Iterations(10);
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
