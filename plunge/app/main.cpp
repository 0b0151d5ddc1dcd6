// tavrel2, the plunge calculator.
#include "plunge/startup.h"

#include "desktop/application.h"

int main(int argc, char **argv)
{
    desktop::Application app(argc, argv);
    const auto windows = plunge::StartUp();
    return app.exec();
}
