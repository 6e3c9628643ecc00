#pragma once

// A save killed at its worst moment: between its whole temporary file and the rename that puts
// it in the target's place. The test binary that links KillAtRename.cpp takes every rename()
// of its process (the program's libraries' and Qt's alike) through a hook that, armed in a
// child process only, stops that child at the rename onto the target for the parent to kill.
// Unarmed, a rename is the system's.

#include <functional>
#include <string>

namespace zel::fakes {

// Runs save in a child process and kills it (SIGKILL) when it renames a file onto a path that
// ends with target ("/big.jpg"). True when the child got there and was killed there; false
// when it ended or failed before, or could not be started.
bool KilledAtRename(const std::string& target, const std::function<void()>& save);

}  // namespace zel::fakes
