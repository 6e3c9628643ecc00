#pragma once

// The menu of the recent files on the ribbon's Open button: the button's own part still opens
// the file dialog, its arrow shows the files, newest first, built afresh from the profile each
// time it opens. Choosing a file runs its recent-file command, which the application answers
// as File Open does. Owned by the button. GUI thread only.

#include <QMenu>

#include "control/custom/CommandIds.h"

namespace zel::control::custom {
class RibbonButton;
}

namespace zel::measure::main {

class RecentFilesMenu : public QMenu {
    Q_OBJECT
public:
    // The command of the button that carries the menu (File Open).
    static constexpr unsigned kOpen = control::command::kCmdFileOpen;

    explicit RecentFilesMenu(control::custom::RibbonButton* open);

    // Gives the button its menu; a null button is left alone.
    static void Attach(control::custom::RibbonButton* open);

private:
    void _Fill();

    control::custom::RibbonButton* mOpen;
};

}  // namespace zel::measure::main
