/*
 * Fills the menu on demand: opening it fires aboutToShow, and _Fill drops the old rows and asks
 * the application for the list again. A chosen row only sends a command id through the button's
 * ribbon, so opening the file is left to the command's handler.
 */
#include "measure/main/RecentFilesMenu.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "control/custom/QtText.h"
#include "control/custom/RibbonBar.h"
#include "control/custom/RibbonButton.h"
#include "measure/main/Application.h"

namespace zel::measure::main {

RecentFilesMenu::RecentFilesMenu(control::custom::RibbonButton* open) : QMenu(open), mOpen(open)
{
    setObjectName(QStringLiteral("RecentFiles"));
    connect(this, &QMenu::aboutToShow, this, &RecentFilesMenu::_Fill);
}

void RecentFilesMenu::Attach(control::custom::RibbonButton* open)
{
    if (!open)
        return;
    // QToolButton doesn't take ownership of a menu set on it; the parent passed to the constructor
    // ties the menu's lifetime to the button, which also keeps mOpen valid.
    open->setMenu(new RecentFilesMenu(open));
    open->setPopupMode(QToolButton::MenuButtonPopup);
}

void RecentFilesMenu::_Fill()
{
    clear();
    addSection(control::Lookup(L"最近使ったファイル"));
    auto* application = qobject_cast<wizard::Application*>(QCoreApplication::instance());
    const QStringList files = application ? application->RecentFileList() : QStringList();
    if (files.isEmpty()) {
        addAction(control::Lookup(L"(なし)"))->setEnabled(false);
        return;
    }
    for (int i = 0; i < files.size(); ++i) {
        const QString shown = QDir::toNativeSeparators(files[i]);
        // The file name goes in last, so a "%1" inside it isn't replaced. Index 0 gives "&1 name"
        // and the id kRecentFile + 0.
        QAction* action = addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(files[i]).fileName()));
        action->setToolTip(shown);
        action->setStatusTip(shown);
        const unsigned id = Application::kRecentFile + unsigned(i);
        connect(action, &QAction::triggered, this, [this, id] {
            if (control::custom::RibbonBar* ribbon = mOpen->Ribbon())
                ribbon->RunCommand(id);
        });
    }
    // QMenu hides its actions' tooltips by default.
    setToolTipsVisible(true);
}

}  // namespace zel::measure::main
