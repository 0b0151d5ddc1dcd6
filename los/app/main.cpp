// tavrel, the Los calculator.
#include "desktop/application.h"
#include "desktop/working_folder.h"
#include "los/startup.h"

int main(int argc, char **argv)
{
    desktop::Application application(argc, argv);
    application.SetMenuEntry(QStringLiteral("ru.tavrel.tavrel"), QStringLiteral("tavrel"));
    desktop::EnterWorkingFolder(application.arguments());
    los::LosProgram program = los::StartLosProgram();
    return application.exec();
}
