// tavrel, the Los calculator.
#include "desktop/application.h"
#include "los/startup.h"

// program is declared after application, so it is destroyed before it.
int main(int argc, char **argv)
{
    desktop::Application application(argc, argv);
    los::LosProgram program = los::StartLosProgram();
    return application.exec();
}
