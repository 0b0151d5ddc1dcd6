#include "startup.h"

#include "desktop/message_box.h"
#include "viewer/view.h"

#include <QApplication>

namespace los {

LosProgram::LosProgram() = default;
LosProgram::~LosProgram() = default;
LosProgram::LosProgram(LosProgram &&) noexcept = default;
LosProgram &LosProgram::operator=(LosProgram &&) noexcept = default;

LosProgram StartLosProgram()
{
    // The application title; it names every message box. Set as the name, not
    // the display name, which Qt would append to every window caption.
    QApplication::setApplicationName(desktop::ApplicationTitle());
    LosProgram program;
    program.Form1 = std::make_unique<TForm1>();
    program.Form2 = std::make_unique<viewer::TForm2>();
    program.Form1->SetViewer(program.Form2.get());
    program.Form1->show();
    return program;
}

} // namespace los
