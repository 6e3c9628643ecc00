#include "control/custom/CommandTarget.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>

namespace zel::control::custom {

QWidget* MainWindow()
{
    // Asked on every status of the view (each move of a drag); the application's widgets are
    // thousands, and listing the top-level ones walks them all. The window found stays the
    // answer while it lives and is a window of its own.
    static QPointer<QMainWindow> found;
    if (found && found->isWindow())
        return found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<QMainWindow*>(widget)) {
            found = window;
            return window;
        }
    return nullptr;
}

}  // namespace zel::control::custom
