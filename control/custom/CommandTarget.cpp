#include "control/custom/CommandTarget.h"

#include <QApplication>
#include <QMainWindow>

namespace zel::control::custom {

QWidget* MainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<QMainWindow*>(widget))
            return window;
    return nullptr;
}

}  // namespace zel::control::custom
