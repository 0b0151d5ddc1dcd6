/*
 * Builds a modal window around a read-only text browser and ties it to F1. The shortcut set by
 * OpenHelpOnF1 calls ShowHelp, which reaches the dialog through FirstUse and runs it under
 * Guarded. The dialog can be shown repeatedly, so ShowModal resets it each time.
 */
#include "help_window.h"

#include "error_report.h"
#include "fonts.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace desktop {

namespace {

// Room for the text at the user's font, within the work area at any scale.
constexpr QSize kDesignedSize(640, 560);

QSize FittedSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return kDesignedSize;
    // A work area of 1024 by 600 leaves 922 by 540, so the window becomes 640 by 540.
    const QSize room = screen->availableGeometry().size() * 9 / 10;
    return kDesignedSize.boundedTo(room);
}

} // namespace

HelpWindow::HelpWindow(const QString &title, const QString &html, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(title);
    Text = new QTextBrowser(this);
    Text->setObjectName(QStringLiteral("HelpText"));
    Text->setAccessibleName(QStringLiteral("Текст справки"));
    // Otherwise a clicked link would load its target in place of the help text.
    Text->setOpenLinks(false);
    Text->setFont(HelpFont());
    Text->setHtml(html);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Text);
    resize(FittedSize());
    // Centring uses size(), so it has to follow the resize.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(), size());
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }
}

void HelpWindow::ShowModal()
{
    // A window shown before still has its old scroll position.
    Text->verticalScrollBar()->setValue(0);
    Text->setFocus();
    exec();
}

void ShowHelp(QWidget &window, FirstUse<HelpWindow> &help)
{
    Guarded(&window, [&] { help->ShowModal(); });
}

void OpenHelpOnF1(QWidget &window, FirstUse<HelpWindow> &help)
{
    auto *key = new QShortcut(QKeySequence(Qt::Key_F1), &window);
    key->setContext(Qt::WindowShortcut);
    // The lambda holds help by reference, so help must live as long as the shortcut can fire.
    QObject::connect(key, &QShortcut::activated, &window,
                     [&window, &help] { ShowHelp(window, help); });
}

} // namespace desktop
