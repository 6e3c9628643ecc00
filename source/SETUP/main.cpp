/*
 * Hands main's arguments to the installer and returns its exit code.
 */
#include "source/SETUP/SetupApp.h"

int main(int argc, char** argv)
{
    CSetupApp app;
    return app.InitInstance(argc, argv);
}
