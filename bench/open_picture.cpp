// Opens one picture as a user does and says how it went, for timing and
// measuring the whole process (bench/picture-bounds.sh runs it under
// /usr/bin/time -v):
//
// open_picture [--fit | --preview] PICTURE
//
// By default the viewer TForm2 loads the picture at full size and is shown
// until its first drawing; --fit turns «вписать в окно» on first; --preview
// shows the picture dialog of the Los calculator and previews the picture in
// it. One line on stdout: "opened W×H in S s", "refused in S s: MESSAGE" or,
// for a preview, "preview W×H in S s" / "no preview in S s".
#include "desktop/application.h"
#include "los/picture_dialog.h"
#include "viewer/picture_area.h"
#include "viewer/picture_loader.h"
#include "viewer/view.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPixmap>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: open_picture [--fit | --preview] PICTURE\n");
    return 2;
}

double Seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// Shown and mapped by the X server, within 30 s.
bool Exposed(QWidget &window)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (window.windowHandle() != nullptr && window.windowHandle()->isExposed())
            return true;
    }
    return false;
}

int Preview(const QString &path)
{
    los::PictureDialog dialog;
    dialog.show();
    if (!Exposed(dialog))
        return 1;
    QElapsedTimer timer;
    timer.start();
    dialog.ShowPreview(path);
    // Decoded on a thread of its own: shown, or known to show nothing, once
    // no decode is left.
    while (dialog.PreviewsDecoding())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const QPixmap shown = dialog.Preview->pixmap();
    if (shown.isNull())
        std::printf("no preview in %.3f s\n", Seconds(timer));
    else
        std::printf("preview %d×%d in %.3f s\n", shown.width(), shown.height(), Seconds(timer));
    return 0;
}

int View(const QString &path, bool fit)
{
    viewer::TForm2 form;
    if (fit)
        form.CheckBox1->click();
    QElapsedTimer timer;
    timer.start();
    try {
        form.LoadPicture(path);
    } catch (const std::exception &error) {
        std::printf("refused in %.3f s: %s\n", Seconds(timer), error.what());
        return 0;
    }
    form.show();
    if (!Exposed(form))
        return 1;
    form.Image1->repaint();
    const QSize natural = form.Image1->NaturalSize();
    std::printf("opened %d×%d in %.3f s\n", natural.width(), natural.height(), Seconds(timer));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    desktop::Application application(argc, argv);
    bool fit = false, preview = false;
    int at = 1;
    for (; at < argc && argv[at][0] == '-'; ++at) {
        if (std::strcmp(argv[at], "--fit") == 0)
            fit = true;
        else if (std::strcmp(argv[at], "--preview") == 0)
            preview = true;
        else
            return Usage();
    }
    if (at + 1 != argc || (fit && preview))
        return Usage();
    const QString path = QString::fromLocal8Bit(argv[at]);
    return preview ? Preview(path) : View(path, fit);
}
