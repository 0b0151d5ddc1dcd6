// tavrel2, the plunge calculator.
#include "plunge/startup.h"

#include "common/working_folder.h"
#include "desktop/application.h"

// windows is declared after application, so the widgets are destroyed while the application object
// they depend on still exists.
int main(int argc, char **argv)
{
    desktop::Application application(argc, argv);
    application.SetMenuEntry(QStringLiteral("ru.tavrel.tavrel2"), QStringLiteral("tavrel2"));
    common::EnterWorkingFolder(application.arguments());
    const auto windows = plunge::StartUp();
    return application.exec();
}
