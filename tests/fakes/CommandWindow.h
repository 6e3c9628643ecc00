#pragma once

#include <vector>

#include <QWidget>

#include "control/custom/CommandTarget.h"

namespace zel::fakes {

// A window that takes every command and records its id: a main window or a view that is
// posted commands.
class CommandWindow : public QWidget, public control::custom::CommandTarget {
public:
    bool OnCommand(unsigned id) override
    {
        mCommands.push_back(id);
        return true;
    }
    bool OnUpdateCommand(unsigned, control::custom::CommandState&) override { return true; }
    std::vector<unsigned> mCommands;
};

}  // namespace zel::fakes
