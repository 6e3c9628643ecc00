#pragma once

// What the docking windows with a toolbar share: the area below the toolbar, inset by one
// pixel for the 3-D frame drawn around it, and the font of a given cell height. GUI thread.

class QFont;
class QWidget;

namespace zel::application::window {

// A widget added to window's vertical layout, whose own vertical layout keeps its content one
// pixel in from every side.
QWidget* FramedArea(QWidget* window);
// Draws the frame in the button-shadow colour around area, a child of window.
void PaintFrame(QWidget* window, const QWidget* area);
// Whether a font of the pixel height differs from current; font is then that font.
bool FontOfHeight(const QFont& current, int height, QFont& font);

}  // namespace zel::application::window
