#pragma once

// The visual styles the look commands (kCmdLookStandard to kCmdLookModern) choose: each is a
// Qt style with a palette. Applied to the whole application. GUI thread only.

namespace zel::measure::main {

class FrameLooks {
public:
    // kCmdLookStandard-kCmdLookSteel and kCmdLookBlue-kCmdLookModern.
    static bool IsLook(unsigned id);
    // Sets the application's style and palette for a look; an id that is no look does nothing.
    static void Apply(unsigned id);
};

}  // namespace zel::measure::main
