// The programs' message box: modal, titled with the application title, one OK
// button. Every message of both programs goes through here.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace desktop {

// "Расчет", the application title of both programs.
QString ApplicationTitle();

// A CR in the text starts a new line.
void ShowMessage(const QString &text, QWidget *parent = nullptr);

// Tests: when a recorder is set, messages go to it and no box is shown.
void SetMessageRecorder(std::function<void(const QString &)> recorder);

} // namespace desktop
