// tavrel2, the plunge calculator.
#include "plunge/startup.h"

#include "desktop/application.h"
#include "desktop/working_folder.h"

int main(int argc, char **argv)
{
    desktop::Application app(argc, argv);
    app.SetMenuEntry(QStringLiteral("ru.tavrel.tavrel2"), QStringLiteral("tavrel2"));
    desktop::EnterWorkingFolder(app.arguments());
    const auto windows = plunge::StartUp();
    return app.exec();
}
