// The help window's text as a reader sees it: its bold words drawn from a face
// whose strokes are bold, not the regular letters set wider apart.
#include "desktop/help_window.h"
#include "support/test_main.h"

#include <QImage>
#include <QTest>
#include <QTextBrowser>

namespace {

// The ink of the help window's text: the sum of each pixel's darkness in
// what the window draws of html.
double Ink(const QString &html)
{
    desktop::HelpWindow help(QStringLiteral("Справка"), html);
    help.resize(700, 200);
    const QImage image
        = help.Text->viewport()->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    double ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            ink += 255 - line[x];
    }
    return ink;
}

} // namespace

class HelpWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // A bold word carries clearly more ink than the same word in the regular
    // face. Wine's Tahoma Bold, the programs' own font on Linux, draws regular
    // strokes wider apart (1.0 times the ink); a real bold face has 1.3 times
    // and more.
    void boldWordsAreDrawnBold()
    {
        const QString words = QStringLiteral("Вид обрабатываемого колеса, dvr, Los");
        const double ratio = Ink(QStringLiteral("<p><b>%1</b></p>").arg(words))
            / Ink(QStringLiteral("<p>%1</p>").arg(words));
        QVERIFY2(ratio >= 1.3, qPrintable(QStringLiteral("bold has %1 times the ink").arg(ratio)));
    }
};

TAVREL_TEST_MAIN(HelpWindowTest)
#include "help_window_test.moc"
