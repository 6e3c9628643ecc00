#pragma once

// The desktop's keys of the main window, wherever the focus is in it: Ctrl+O opens, Ctrl+S
// and Ctrl+Shift+S save as, Ctrl+P prints, Ctrl+Q quits and F11 switches full screen, each
// through the command of its ribbon button and only while that is enabled; Ctrl+PgDn and
// Ctrl+PgUp go to the next and the previous picture. A key that no focused widget uses
// reaches the frame (FrameKey): Ctrl+W closes the picture in front, and the picture's keys
// with Ctrl (copy, paste, cut, select all, zoom) act on it. The picture's plain keys (Delete,
// Escape, the arrows, + and -) are its own, while it has the focus (ImageView::ViewKey).
// A focused list or edit keeps the keys it uses itself (Ctrl+C in a list copies its rows).
// GUI thread only.

#include <QKeySequence>
#include <QString>

class QKeyEvent;

namespace zel::measure::main {

class MainFrame;

// Makes the frame's key actions (children of the frame).
void InstallDesktopKeys(MainFrame& frame);

// A key that reached the frame unused by the focused widget (or with no widget focused): true
// when it was the frame's or the picture's.
bool FrameKey(MainFrame& frame, const QKeyEvent& key);

// The key of a ribbon command, empty for a command without one.
QKeySequence KeyOfCommand(unsigned id);
// A ribbon tooltip with the command's key added: "Save as (Ctrl+S)".
QString WithKey(const QString& tip, unsigned id);

}  // namespace zel::measure::main
