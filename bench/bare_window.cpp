// The start-up and memory floor for the two programs: a bare Qt Widgets window
// with 20 label + field rows, the same fonts and nothing else.
#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    for (const char *file :
         {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf",
          "/usr/share/wine/fonts/ms_sans_serif.ttf"}) {
        if (QFile::exists(QString::fromLatin1(file)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    }
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    app.setFont(font);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Пустое окно"));
    constexpr int kRows = 20, kRowHeight = 26;
    for (int row = 0; row < kRows; ++row) {
        auto *label = new QLabel(QStringLiteral("Поле %1").arg(row + 1), &window);
        label->setGeometry(12, 12 + row * kRowHeight, 120, 21);
        auto *field = new QLineEdit(&window);
        field->setGeometry(140, 12 + row * kRowHeight, 160, 21);
    }
    window.setFixedSize(312, 24 + kRows * kRowHeight);
    window.show();
    return app.exec();
}
