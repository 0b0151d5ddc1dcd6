// Proves the cross-built Qt: a window with a Cyrillic label is shown, drawn and
// grabbed. Exits 0 when the label's text came through, a font with Cyrillic
// letters was found and the label's pixels were drawn; with a number of milliseconds as the second
// argument the window stays that long (for a screenshot), and a file name as the first saves the
// grab.
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const QString caption = QStringLiteral("Расчёт величины врезания");

    QWidget window;
    window.setWindowTitle(caption);
    auto *layout = new QVBoxLayout(&window);
    auto *label = new QLabel(caption + QStringLiteral(": ЁёЪъ № 5,146 мм"));
    layout->addWidget(label);
    window.resize(420, 120);
    window.show();

    int status = 1;
    const int stayMs = arguments.size() > 2 ? arguments.at(2).toInt() : 0;
    QTimer::singleShot(stayMs + 200, &window, [&] {
        const QImage grab = window.grab().toImage();
        const QRgb background = grab.pixel(0, 0);
        int drawn = 0;
        for (int y = 0; y < grab.height(); ++y) {
            for (int x = 0; x < grab.width(); ++x) {
                drawn += grab.pixel(x, y) != background ? 1 : 0;
            }
        }
        if (arguments.size() > 1 && !arguments.at(1).isEmpty()) {
            grab.save(arguments.at(1));
        }
        const bool textKept = label->text().startsWith(caption) && label->text().contains(u'Ё');
        // Without a font that has Cyrillic letters the label is drawn as boxes.
        const qsizetype cyrillic = QFontDatabase::families(QFontDatabase::Cyrillic).size();
        std::printf("platform %s, label %s in %s, %lld Cyrillic font families, %d pixels drawn\n",
                    qPrintable(QGuiApplication::platformName()), textKept ? "kept" : "LOST",
                    qPrintable(QFontInfo(label->font()).family()), static_cast<long long>(cyrillic),
                    drawn);
        status = textKept && cyrillic > 0 && drawn > 100 ? 0 : 1;
        QApplication::quit();
    });
    QApplication::exec();
    return status;
}
