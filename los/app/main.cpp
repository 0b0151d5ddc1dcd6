// tavrel, the Los calculator.
#include "los/startup.h"

#include "common/working_folder.h"
#include "desktop/application.h"

// The working folder is entered before StartUp, because the main window's constructor already
// looks for "shemes" in the current directory.
int main(int argc, char **argv)
{
    desktop::Application application(argc, argv);
    application.SetMenuEntry(QStringLiteral("ru.tavrel.tavrel"), QStringLiteral("tavrel"));
    common::EnterWorkingFolder(application.arguments());
    const auto windows = los::StartUp();
    return application.exec();
}
