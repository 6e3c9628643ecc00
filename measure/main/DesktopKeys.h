#pragma once

// The desktop's keys of the main window: Ctrl+O opens, Ctrl+S saves as, Ctrl+P prints and
// Ctrl+Q quits, each through the command of its ribbon button and only while that is enabled
// (Ctrl+W, which closes the picture, is its window's own). The keys that act on a picture (Delete, Escape, the copy
// keys, zoom and the arrows) are the view's own, while it has the focus (ImageView::ViewKey).
// GUI thread only.

#include <QKeySequence>
#include <QString>

namespace zel::measure::main {

class MainFrame;

// Makes the frame's key actions (children of the frame).
void InstallDesktopKeys(MainFrame& frame);

// The key of a ribbon command, empty for a command without one.
QKeySequence KeyOfCommand(unsigned id);
// A ribbon tooltip with the command's key added: "Save as (Ctrl+S)".
QString WithKey(const QString& tip, unsigned id);

}  // namespace zel::measure::main
