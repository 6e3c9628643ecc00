/*
 * Switches the active view's controller into grid editing for as long as the window is open.
 * OnInitDialog locks and starts the mode, and PostNcDestroy undoes both exactly once, called from
 * done() and again from the destructor. The controller is looked up anew each time and may be
 * null.
 */
#include "application/window/dialog/etc/GridSetting.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "application/window/dialog/ActiveView.h"
#include "application/window/dialog/DialogButtons.h"
#include "control/custom/QtText.h"
#include "interface/IShapeController.h"

namespace zel::application::window::dialog::etc {

namespace {

// Looking the grid up and showing it must use the same key, so it is kept in one place.
constexpr auto kGrid = IShape::eType(0x1000001);

}  // namespace

GridSetting::GridSetting(QWidget* parent) : Dialog(342, parent)
{
    DialogName(L"GRID");
    setWindowTitle(control::Lookup(L"グリッド"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(control::Lookup(L"画像上でグリッドを編集します。"), this));
    auto* apply = new QPushButton(control::Lookup(L"再計算"), this);
    apply->setObjectName("1100");
    // Keeps Enter from pressing this button merely because it has the focus.
    apply->setAutoDefault(false);
    connect(apply, &QPushButton::clicked, this, &GridSetting::OnApply);
    layout->addWidget(apply);
    layout->addWidget(OkCancelButtons(this));
}

GridSetting::~GridSetting()
{
    PostNcDestroy();
}

bool GridSetting::OnInitDialog()
{
    Dialog::OnInitDialog();
    LockToActiveView(true);
    if (IShapeController* controller = ActiveController())
        controller->GridEditMode(true);
    return true;
}

void GridSetting::OnApply()
{
    IShapeController* controller = ActiveController();
    if (!controller)
        return;
    // The recalculation comes before the showing, so the grid appears with its new values; without
    // a grid shape only the show request is made.
    if (IShape* grid = controller->SystemShape(kGrid))
        grid->Recalc();
    controller->ShowSystemShape(kGrid, true);
}

void GridSetting::done(int result)
{
    // OK and Cancel both end the window.
    Dialog::done(result);
    PostNcDestroy();
    close();
}

// done() gets here first and sets mEnded, so the later destructor call cannot unlock a view that
// another dialog has locked meanwhile.
void GridSetting::PostNcDestroy()
{
    if (mEnded)
        return;
    mEnded = true;
    LockToActiveView(false);
    if (IShapeController* controller = ActiveController())
        controller->GridEditMode(false);
}

}  // namespace zel::application::window::dialog::etc
