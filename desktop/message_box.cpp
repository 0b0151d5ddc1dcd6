/*
 * Shows a text in a modal box and returns when it is closed, unless a recorder takes the text
 * instead.
 */
#include "message_box.h"

#include "window_placement.h"

#include <QApplication>
#include <QMessageBox>

namespace desktop {

namespace {
std::function<void(const QString &)> &Recorder()
{
    static std::function<void(const QString &)> recorder;
    return recorder;
}
} // namespace

QString ApplicationTitle()
{
    return QStringLiteral("Расчет");
}

void ShowMessage(const QString &text, QWidget *parent)
{
    if (Recorder()) {
        // The recorder gets the text as passed, its CRs still in place.
        Recorder()(text);
        return;
    }
    QString shown = text;
    // Pairs go first: replacing lone CRs first would turn one CR LF into two line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), shown, QMessageBox::Ok,
                    parent ? parent : QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    KeepInWorkArea(box);
    box.exec();
}

void SetMessageRecorder(std::function<void(const QString &)> recorder)
{
    Recorder() = std::move(recorder);
}

} // namespace desktop
