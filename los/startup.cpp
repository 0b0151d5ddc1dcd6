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
    QApplication::setApplicationDisplayName(desktop::ApplicationTitle());
    LosProgram program;
    program.Form1 = std::make_unique<TForm1>();
    program.Form2 = std::make_unique<viewer::TForm2>();
    program.Form1->SetViewer(program.Form2.get());
    program.Form1->show();
    return program;
}

} // namespace los
