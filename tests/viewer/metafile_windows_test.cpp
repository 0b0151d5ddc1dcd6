// Windows: the metafile drawing program and its bounds. A program that
// hangs, loops, crashes, floods or exhausts memory as GDI can on a damaged
// metafile (a stand-in that does each for real), a missing program, and the
// sizes metafiles are drawn at from what their headers say.
#include "picture_fixtures.h"
#include "support/file_bytes.h"
#include "support/test_main.h"
#include "support/working_folder.h"
#include "viewer/decode_failure.h"
#include "viewer/isolated_drawing_windows.h"
#include "viewer/picture_loader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <cstdio>
#include <windows.h>

// After windows.h, whose types it uses.
#include <psapi.h>

using namespace fixtures;
using test_support::WriteFileBytes;

class MetafileWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void faultsOfTheDrawingProgram_data();
    void faultsOfTheDrawingProgram();
    void memoryOfTheDrawingProgram();
    void missingDrawingProgramIsNamed_data();
    void missingDrawingProgramIsNamed();
    void sizesFromTheHeaders_data();
    void sizesFromTheHeaders();
    void recordsLyingAboutTheirDataFail_data();
    void recordsLyingAboutTheirDataFail();
    void headersWithoutASizeFail_data();
    void headersWithoutASizeFail();
    void programMemoryForAHugeFrame();

private:
    test_support::WorkingFolder m_folder;
};

namespace {

constexpr wchar_t kFaults[] = L"tavrel-metafile-faults.exe";

viewer::MetafileRequest Request(int width, int height, const QByteArray &metafile)
{
    viewer::MetafileRequest request;
    request.width = width, request.height = height;
    request.bytes = std::uint32_t(metafile.size());
    return request;
}

// Sets the stand-in's fault for one scope.
class Fault
{
public:
    explicit Fault(const QByteArray &fault) { qputenv("TAVREL_METAFILE_FAULT", fault); }
    ~Fault() { qunsetenv("TAVREL_METAFILE_FAULT"); }
    Fault(const Fault &) = delete;
    Fault &operator=(const Fault &) = delete;
};

} // namespace

void MetafileWindowsTest::initTestCase()
{
    QVERIFY(m_folder.IsValid());
}

void MetafileWindowsTest::faultsOfTheDrawingProgram_data()
{
    QTest::addColumn<QByteArray>("fault");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("reason");
    // Only the ones that hang wait out their limit; the others get the
    // programs' own.
    const int limit = viewer::kConversionSeconds;
    QTest::newRow("a picture comes back") << QByteArray() << limit << QString();
    // More than a pipe holds is sent, so the parent's writing must give up too.
    QTest::newRow("hangs before reading the metafile")
        << QByteArray("sleep before reading") << 2 << "разбор EMF длится дольше 2 с";
    QTest::newRow("loops") << QByteArray("loop") << 2 << "разбор EMF длится дольше 2 с";
    QTest::newRow("hangs after the picture")
        << QByteArray("sleep after drawing") << 2 << "разбор EMF длится дольше 2 с";
    QTest::newRow("crashes") << QByteArray("crash") << limit << "данные EMF повреждены";
    QTest::newRow("fails") << QByteArray("exit code") << limit << "данные EMF повреждены";
    QTest::newRow("half a picture")
        << QByteArray("short picture") << limit << "данные EMF повреждены";
    QTest::newRow("more than the picture")
        << QByteArray("too much") << limit
        << "метафайл EMF разворачивается в слишком большой рисунок";
}

void MetafileWindowsTest::faultsOfTheDrawingProgram()
{
    QFETCH(QByteArray, fault);
    QFETCH(int, seconds);
    QFETCH(QString, reason);
    const QByteArray metafile(1 << 20, 'e');
    const Fault chosen(fault);
    QElapsedTimer timer;
    timer.start();
    try {
        const QImage image = viewer::DrawIsolated(Request(300, 200, metafile), metafile.constData(),
                                                  QStringLiteral("EMF"), seconds, kFaults);
        QVERIFY2(reason.isEmpty(), "drawn");
        QCOMPARE(image.size(), QSize(300, 200));
        QCOMPARE(image.pixel(150, 100), qRgb(0x7f, 0x7f, 0x7f));
    } catch (const viewer::DecodeFailure &failure) {
        QVERIFY2(!reason.isEmpty() && failure.Reason().contains(reason),
                 qPrintable(failure.Reason()));
    }
    // Whatever the child does, the parent is back soon after the deadline.
    QVERIFY2(timer.elapsed() < (seconds + 5) * 1000, qPrintable(QString::number(timer.elapsed())));
}

// The job object's memory limit: where it holds, the program is refused
// memory past it; where the system does not enforce it (as Wine does not),
// the deadline still ends a program that takes all it is given.
void MetafileWindowsTest::memoryOfTheDrawingProgram()
{
    const QString report = m_folder.Path(QStringLiteral("allocated.txt"));
    qputenv("TAVREL_METAFILE_FAULT_REPORT", QFile::encodeName(report));
    const QByteArray metafile(1000, 'e');
    QString reason;
    {
        const Fault chosen("allocate");
        try {
            viewer::DrawIsolated(Request(100, 100, metafile), metafile.constData(),
                                 QStringLiteral("EMF"), 5, kFaults);
        } catch (const viewer::DecodeFailure &failure) {
            reason = failure.Reason();
        }
    }
    qunsetenv("TAVREL_METAFILE_FAULT_REPORT");
    const QByteArray allocated = test_support::FileBytes(report).trimmed();
    qInfo("the drawing program got %s MiB; %s", allocated.constData(), qPrintable(reason));
    const int mebibytes = allocated.split(' ').value(0).toInt();
    if (allocated.endsWith("refused")) {
        QVERIFY(mebibytes <= int(viewer::kDrawingProcessMemory >> 20));
        QVERIFY2(reason.contains(QStringLiteral("данные EMF повреждены")), qPrintable(reason));
    } else {
        QVERIFY2(reason.contains(QStringLiteral("разбор EMF длится дольше 5 с")),
                 qPrintable(reason));
    }
}

// A copy of this test program in a folder of its own, where the drawing
// program is missing or cut short, as in a damaged installation, opens a WMF
// in a process of its own: the message names the program and its folder.
void MetafileWindowsTest::missingDrawingProgramIsNamed_data()
{
    QTest::addColumn<QString>("helper");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QString() << "в папке программы «%1» нет программы «%2»";
    QTest::newRow("cut short") << "head"
                               << "программа «%1\\%2» не запускается: ";
}

void MetafileWindowsTest::missingDrawingProgramIsNamed()
{
    QFETCH(QString, helper);
    QFETCH(QString, reason);
    const QString helperName = QString::fromWCharArray(viewer::kMetafileHelper);
    const QString folder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    if (qEnvironmentVariableIsSet("TAVREL_METAFILE_ALONE")) {
        QVERIFY(WriteFileBytes(QStringLiteral("a.wmf"), MakeWmf()));
        try {
            viewer::LoadPicture(QStringLiteral("a.wmf"));
            QFAIL("loaded");
        } catch (const viewer::PictureError &error) {
            const QString expected
                = QStringLiteral("Не удалось открыть рисунок «a.wmf»: не удалось "
                                 "запустить разбор WMF (%1")
                      .arg(reason.arg(folder, helperName));
            QVERIFY2(QString::fromUtf8(error.what()).startsWith(expected), error.what());
        }
        return;
    }
    const QString alone = m_folder.Path(QStringLiteral("alone-") + QTest::currentDataTag());
    QVERIFY(QDir().mkpath(alone));
    const QString copy = alone + QStringLiteral("/copy.exe");
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    if (!helper.isEmpty()) {
        const QByteArray whole = test_support::FileBytes(folder + QLatin1Char('/') + helperName);
        QVERIFY(WriteFileBytes(alone + QLatin1Char('/') + helperName, whole.left(1000)));
    }
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TAVREL_METAFILE_ALONE"), QStringLiteral("1"));
    run.setProcessEnvironment(environment);
    run.setWorkingDirectory(alone);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(copy, {QStringLiteral("missingDrawingProgramIsNamed:") + QTest::currentDataTag()});
    QVERIFY(run.waitForFinished(60000));
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
             run.readAll().constData());
}

namespace {

void Put16(QByteArray &bytes, int value)
{
    bytes.append(char(value & 0xff)).append(char((value >> 8) & 0xff));
}

void Put32(QByteArray &bytes, qint64 value)
{
    Put16(bytes, int(value & 0xffff)), Put16(bytes, int((value >> 16) & 0xffff));
}

// The EMF of MakeEmf with another frame, in 0.01 mm.
QByteArray EmfWithFrame(int right, int bottom)
{
    QByteArray emf = MakeEmf();
    QByteArray frame;
    Put32(frame, right), Put32(frame, bottom);
    return emf.replace(32, 8, frame);
}

// An EMF of MakeEmf's header holding `records` (type, then the rest of each
// record after its size), which ends properly.
QByteArray EmfOf(const QList<QPair<int, QByteArray>> &records)
{
    QByteArray body;
    for (const auto &[type, rest] : records)
        Put32(body, type), Put32(body, 8 + rest.size()), body.append(rest);
    Put32(body, 14), Put32(body, 20), Put32(body, 0), Put32(body, 16), Put32(body, 20);
    QByteArray emf = MakeEmf().left(88);
    QByteArray sizes;
    Put32(sizes, 88 + body.size()), Put32(sizes, records.size() + 2);
    return emf.replace(48, 8, sizes) + body;
}

QByteArray Fields(std::initializer_list<qint64> values)
{
    QByteArray bytes;
    for (const qint64 value : values)
        Put32(bytes, value);
    return bytes;
}

} // namespace

// A metafile's own size is what its header gives at 96 dpi, within the side
// and the memory budget; its drawing keeps its place in that frame.
void MetafileWindowsTest::sizesFromTheHeaders_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("red");
    QTest::addColumn<QPoint>("blue");
    QTest::addColumn<QPoint>("white");
    // MakeEmf and MakeWmf draw red on the left, blue on the right, 100 × 50.
    QTest::newRow("EMF frame 26.46 × 13.23 mm")
        << "a.emf" << MakeEmf() << QSize(100, 50) << QPoint(25, 25) << QPoint(75, 25) << QPoint();
    QTest::newRow("EMF frame twice as large")
        << "b.emf" << EmfWithFrame(5292, 2646) << QSize(200, 100) << QPoint(25, 25)
        << QPoint(75, 25) << QPoint(150, 75);
    // 20 × 10 m: the side bound, then the pixel budget.
    QTest::newRow("EMF frame 20 × 10 m")
        << "c.emf" << EmfWithFrame(2000000, 1000000) << QSize(15664, 7832) << QPoint(2, 2)
        << QPoint(18, 2) << QPoint(7000, 3000);
    QTest::newRow("WMF of 100 × 50 at 96 units an inch")
        << "a.wmf" << MakeWmf() << QSize(100, 50) << QPoint(25, 25) << QPoint(75, 25) << QPoint();
    // 124.7 × 62.3 pixels, the fraction dropped as on Linux.
    QTest::newRow("WMF of 100 × 50 at 77 units an inch")
        << "b.wmf" << MakeWmf(77) << QSize(124, 62) << QPoint(31, 31) << QPoint(93, 31) << QPoint();
    // Without the placeable header: the window the records set, a unit a pixel.
    QTest::newRow("WMF without its placeable header")
        << "c.wmf" << MakeWmf().mid(22) << QSize(100, 50) << QPoint(25, 25) << QPoint(75, 25)
        << QPoint();
    QTest::newRow("framed WMF without its placeable header")
        << "d.wmf" << MakeFramedWmf(true).mid(22) << QSize(400, 300) << QPoint(200, 150) << QPoint()
        << QPoint(50, 50);
}

void MetafileWindowsTest::sizesFromTheHeaders()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(QPoint, red);
    QFETCH(QPoint, blue);
    QFETCH(QPoint, white);
    QImage image;
    try {
        QVERIFY(WriteFileBytes(name, bytes));
        image = viewer::LoadPicture(name);
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
    QCOMPARE(image.size(), size);
    QCOMPARE(image.pixelColor(red), QColor(Qt::red));
    if (!blue.isNull())
        QCOMPARE(image.pixelColor(blue), QColor(Qt::blue));
    if (!white.isNull())
        QCOMPARE(image.pixelColor(white), QColor(Qt::white));
}

// Records whose counts and offsets point far past their own few bytes: the
// record walk lets them through, GDI follows them. Whatever that does to the
// drawing program, the user is told the data are damaged and the program goes
// on. (Under Wine, GDI crashes on each of these.)
void MetafileWindowsTest::recordsLyingAboutTheirDataFail_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray bounds = Fields({0, 0, 10, 10});
    QTest::newRow("polyline of 2^30 points in 4 bytes")
        << EmfOf({{87, bounds + Fields({1 << 30, 0x00010001})}});
    QTest::newRow("bitmap and its header 2 GB away")
        << EmfOf({{81,
                   bounds
                       + Fields({0, 0, 0, 0, 10, 10, 0x7ffffff0, 40, 0x7fffff00, 400, 0, 0xCC0020,
                                 10, 10})}});
    QTest::newRow("polypolygon of 2^30 polygons")
        << EmfOf({{91, bounds + Fields({0x40000000, 0x40000000, 3, 0, 0x00050005, 0x00050000})}});
    QTest::newRow("text of 2^28 letters 2 GB away")
        << EmfOf({{84,
                   bounds
                       + Fields({1, 0x3f800000, 0x3f800000, 5, 5, 0x10000000, 0x7fff0000, 0, 0, 0,
                                 10, 10, 0x7fff0000})}});
}

void MetafileWindowsTest::recordsLyingAboutTheirDataFail()
{
    QFETCH(QByteArray, bytes);
    try {
        QVERIFY(WriteFileBytes(QStringLiteral("lying.emf"), bytes));
        viewer::LoadPicture(QStringLiteral("lying.emf"));
        QFAIL("loaded");
    } catch (const viewer::PictureError &error) {
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("Не удалось открыть рисунок «lying.emf»: данные EMF повреждены или "
                                "файл обрезан."));
    }
}

void MetafileWindowsTest::headersWithoutASizeFail_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("EMF with an empty frame") << "e.emf" << EmfWithFrame(0, 1323);
    QTest::newRow("EMF with a frame upside down") << "u.emf" << EmfWithFrame(-2646, -1323);
    QByteArray noInch = MakeWmf();
    noInch[14] = 0, noInch[15] = 0;
    QTest::newRow("placeable WMF of 0 units an inch") << "i.wmf" << noInch;
    QByteArray flat = MakeWmf();
    flat[12] = 0, flat[13] = 0;
    QTest::newRow("placeable WMF of no height") << "h.wmf" << flat;
    // A non-placeable WMF that sets no window says nothing of its size.
    QByteArray noWindow = MakeWmf().mid(22);
    noWindow.remove(18, 20);
    QTest::newRow("WMF without a header or a window") << "w.wmf" << noWindow;
}

void MetafileWindowsTest::headersWithoutASizeFail()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    try {
        QVERIFY(WriteFileBytes(name, bytes));
        viewer::LoadPicture(name);
        QFAIL("loaded");
    } catch (const viewer::PictureError &error) {
        QVERIFY2(QString::fromUtf8(error.what())
                     .contains(QStringLiteral("«%1»: данные %2 повреждены или файл обрезан")
                                   .arg(name, name.right(3).toUpper())),
                 error.what());
    }
}

namespace {

// A WMF of 60 bytes whose placeable frame claims 32000 × 32000 units at 96 an
// inch: its own size is far past the pixel budget, and shrinks to fit it.
QByteArray HugeFrameWmf()
{
    QByteArray records;
    Put32(records, 7), Put16(records, 0x041B);
    for (const int value : {200, 300, 100, 100})
        Put16(records, value);
    Put32(records, 3), Put16(records, 0);
    QByteArray placeable;
    Put32(placeable, 0x9AC6CDD7);
    for (const int value : {0, 0, 0, 32000, 32000, 96})
        Put16(placeable, value);
    Put32(placeable, 0);
    int check = 0;
    for (int at = 0; at < 20; at += 2)
        check ^= int(quint8(placeable[at])) | int(quint8(placeable[at + 1])) << 8;
    Put16(placeable, check);
    QByteArray header;
    for (const int value : {1, 9, 0x300})
        Put16(header, value);
    Put32(header, (18 + records.size()) / 2), Put16(header, 0), Put32(header, 7), Put16(header, 0);
    return placeable + header + records;
}

// What the viewer bounds a fitted picture by on a 1366 × 768 screen
// (PictureArea::ReducedBound: twice the screen).
constexpr QSize kFittedBound(2 * 1366, 2 * 768);

// The most a process's memory peaked at, in bytes, read from outside it.
qint64 PeakMemory(qint64 processId)
{
    const HANDLE process
        = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, DWORD(processId));
    if (process == nullptr)
        return -1;
    PROCESS_MEMORY_COUNTERS counters {};
    counters.cb = sizeof counters;
    const BOOL read = GetProcessMemoryInfo(process, &counters, sizeof counters);
    CloseHandle(process);
    return read ? qint64(std::max(counters.PeakWorkingSetSize, counters.PeakPagefileUsage)) : -1;
}

// In a process of its own (a copy of this test run for the one function), the
// picture opened as the viewer opens it, at full size or fitted; its size
// said on the standard output, then kept until the standard input closes.
// Returns the process's peak memory and sets `said` to what it said.
qint64 OpenedInAProcess(const QString &path, bool fitted, QByteArray *said)
{
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TAVREL_METAFILE_OPEN"),
                       fitted ? QStringLiteral("fit") : QStringLiteral("full"));
    environment.insert(QStringLiteral("TAVREL_METAFILE_PATH"), path);
    run.setProcessEnvironment(environment);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("programMemoryForAHugeFrame")});
    // Past the test run's own lines, the one that says how the opening went.
    QByteArray out;
    const auto line = [&] {
        const qsizetype at = out.indexOf("\nopened ");
        const qsizetype end = at < 0 ? -1 : out.indexOf('\n', at + 1);
        return end < 0 ? QByteArray() : out.mid(at + 1, end - at - 1).trimmed();
    };
    while (line().isEmpty() && run.waitForReadyRead(60000))
        out += run.readAllStandardOutput();
    *said = line();
    const qint64 peak = PeakMemory(run.processId());
    run.closeWriteChannel();
    run.waitForFinished(60000);
    return peak;
}

} // namespace

// The 60-byte WMF of a huge frame costs the program no more than the picture
// budget at full size, and, fitted into the viewer, no more than the pixels
// it shows; a plain WMF opens as before. Each is opened in a process of its
// own, whose peak memory is read from outside.
void MetafileWindowsTest::programMemoryForAHugeFrame()
{
    const QByteArray mode = qgetenv("TAVREL_METAFILE_OPEN");
    if (!mode.isEmpty()) {
        const QString path = qEnvironmentVariable("TAVREL_METAFILE_PATH");
        QSize natural;
        try {
            if (mode == "fit")
                natural = viewer::LoadPictureCovering(path, kFittedBound).natural;
            else
                natural = viewer::LoadPicture(path).size();
        } catch (const std::exception &error) {
            std::printf("\nfailed: %s\n", error.what());
        }
        std::printf("\nopened %dx%d\n", natural.width(), natural.height());
        std::fflush(stdout);
        while (std::getchar() != EOF) { }
        return;
    }
    QVERIFY(WriteFileBytes(QStringLiteral("huge.wmf"), HugeFrameWmf()));
    QCOMPARE(test_support::FileBytes(QStringLiteral("huge.wmf")).size(), 60);
    QVERIFY(WriteFileBytes(QStringLiteral("plain.wmf"), MakeFramedWmf(true)));
    const QString folder = QDir::currentPath() + QLatin1Char('/');
    for (const bool fitted : {false, true}) {
        QByteArray plainSaid, hugeSaid;
        const qint64 plain
            = OpenedInAProcess(folder + QStringLiteral("plain.wmf"), fitted, &plainSaid);
        const qint64 huge
            = OpenedInAProcess(folder + QStringLiteral("huge.wmf"), fitted, &hugeSaid);
        qInfo("%s: a plain WMF peaks at %lld MiB, the huge frame at %lld MiB",
              fitted ? "fitted" : "full size", plain >> 20, huge >> 20);
        QCOMPARE(plainSaid, QByteArray("opened 400x300"));
        QCOMPARE(hugeSaid, QByteArray("opened 11076x11076"));
        QVERIFY(plain > 0 && huge > 0);
        // Fitted: the picture drawn to cover the bound, 1536 × 1536 pixels,
        // and room for the other copies a shown picture may have.
        const qint64 budget = fitted ? 4LL * 1536 * 1536 * 4 : viewer::kMaxPictureBytes;
        QVERIFY2(huge - plain <= budget,
                 qPrintable(QStringLiteral("%1 MiB more than a plain WMF; at most %2 MiB")
                                .arg((huge - plain) >> 20)
                                .arg(budget >> 20)));
    }
}

TAVREL_GUILESS_TEST_MAIN(MetafileWindowsTest)
#include "metafile_windows_test.moc"
