#pragma once

// Command routing of the toolbars and the ribbon. A command is a numeric id (the ids of the
// ribbon description and the toolbar resources); the window that handles commands derives
// from CommandTarget besides its widget class. The main frame's target routes on to the
// active view and the application itself. GUI thread only.

#include <optional>

#include <QString>

class QWidget;

namespace zel::control::custom {

// What an update handler says of one command. Fields left empty keep the element's state.
struct CommandState {
    bool enabled = true;
    std::optional<bool> checked;
    std::optional<QString> text;
};

class CommandTarget {
public:
    virtual ~CommandTarget() = default;

    // Runs the command; false when this target has no handler for it.
    virtual bool OnCommand(unsigned id) = 0;
    // Fills in the state of a command (it starts enabled); false when this target has no
    // handler for the command, which then shows disabled.
    virtual bool OnUpdateCommand(unsigned id, CommandState& state) = 0;
};

// The application's main window: the first top-level QMainWindow, or null. GUI thread.
QWidget* MainWindow();

// How often a visible bar asks its target for the state of its commands.
constexpr int CommandUpdateMs = 250;

}  // namespace zel::control::custom
