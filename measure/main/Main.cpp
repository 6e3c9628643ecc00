// The program's entry point: the application object brings the services up, runs the
// message loop and ends them again.

#include "measure/main/Application.h"

int main(int argc, char** argv)
{
    zel::measure::main::Application application(argc, argv);
    return application.Run();
}
