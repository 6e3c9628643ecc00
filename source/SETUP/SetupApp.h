#pragma once

// The installer program: runs the installation dialog once and ends.
class CSetupApp {
public:
    // argc/argv as main's. Returns the program's exit code: 0 when every step succeeded.
    int InitInstance(int& argc, char** argv);
};
