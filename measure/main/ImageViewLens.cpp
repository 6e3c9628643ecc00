// The lens menu of the ribbon, copying the view to the clipboard, and the messages other
// parts post to the view (a comment text to write, an automatic count that has finished).

#include <QDialog>

#include <memory>

#include "control/custom/CommandIds.h"
#include "control/custom/CommandTarget.h"
#include "control/custom/RibbonBar.h"
#include "control/custom/RibbonElement.h"
#include "interface/IApplication.h"
#include "interface/ICalibrationManager.h"
#include "interface/IFactory.h"
#include "interface/IOutputList.h"
#include "interface/IShapeController.h"
#include "interface/IShapeRenderer.h"
#include "measure/main/Document.h"
#include "measure/main/ImageView.h"
#include "measure/main/MainFrame.h"
#include "tools/system/clipboard.h"

namespace zel::measure::main {

namespace {

constexpr unsigned kLensFirst = 30000;
constexpr unsigned kAdapterFirst = 31000;
constexpr unsigned kMagnificationFirst = 32000;
constexpr unsigned kMagnificationLast = 32999;

ICalibrationManager* Manager()
{
    IApplication* application = IApplication::Instance();
    return application ? application->CalibrationManager() : nullptr;
}

}  // namespace

bool ImageView::_OnLensCommand(unsigned id)
{
    if (id == kEditCopy) {
        _Copy();
        return true;
    }
    // The lens and adapter items open the next level of the menu.
    if (id == control::command::kCmdLensMenu || (id >= kLensFirst && id < kMagnificationFirst))
        return true;
    if (id < kMagnificationFirst || id > kMagnificationLast)
        return false;
    ICameraView* camera = CameraView();
    ICalibration* calibration = camera ? camera->Calibration() : nullptr;
    ICalibrationManager* manager = Manager();
    if (manager && calibration)
        manager->SelectMagnification(calibration, id);
    // Every shape measures again with the view's calibration.
    if (IShapeController* controller = _Controller())
        controller->ChangeCalibration();
    return true;
}

bool ImageView::_OnUpdateLensCommand(unsigned id, control::custom::CommandState& state)
{
    if (id == kEditCopy || id == control::command::kCmdLensMenu)
        return true;
    if (id < kLensFirst || id > kMagnificationLast)
        return false;
    ICameraView* camera = CameraView();
    ICalibration* calibration = camera ? camera->Calibration() : nullptr;
    ICalibrationManager* manager = Manager();
    if (!manager || !calibration)
        return true;
    if (id < kAdapterFirst) {
        state.checked = manager->IsSelectLens(calibration, id);
    } else if (id < kMagnificationFirst) {
        state.checked = manager->IsSelectAdapter(calibration, id);
    } else {
        // A magnification the ribbon does not show keeps its state.
        control::custom::RibbonBar* ribbon = _Ribbon();
        if (ribbon && ribbon->FindByID(id, false))
            state.checked = manager->IsSelectMagnification(calibration, id);
    }
    return true;
}

void ImageView::_Copy()
{
    // The composed frame as shown, picture and shapes; Grab waits for the render thread, so
    // it is asked for without the view lock.
    ICameraView* camera = CameraView();
    QImage shown;
    if (mCreated && camera == &mCamera)
        shown = mCamera.Grab();
    else if (QWidget* window = camera ? camera->View() : nullptr)
        shown = window->grab().toImage();
    if (!shown.isNull())
        tools::system::clipboard::Image(tools::direct2d::wic::FromImage(shown));
}

void ImageView::_OnCommentDialog(uint64_t serial)
{
    // The shape is looked up again: it may have been removed since the request was posted.
    IShapeController* controller = serial ? _Controller() : nullptr;
    IShape* shape = controller ? controller->PostedShape(serial) : nullptr;
    IFactory* factory = IFactory::Instance();
    if (!shape || !factory)
        return;
    std::unique_ptr<QDialog> dialog(factory->CreateCommentTextUI(shape));
    if (!dialog)
        return;
    if (dialog->exec() != QDialog::Accepted)
        return;
    if (IShapeRenderer* renderer = _Renderer())
        renderer->InvalidateCommentPlane();
    if (ICameraView* camera = CameraView())
        camera->Render();
}

void ImageView::_OnCountFinished()
{
    // A count that ends after its document has gone has nothing to show.
    if (!mDocument || !qobject_cast<MainFrame*>(control::custom::MainWindow()))
        return;
    IApplication* application = IApplication::Instance();
    if (!application)
        return;
    if (IOutputList* list = application->MeasureList())
        list->UpdateList(mDocument);
    if (IOutputList* list = application->StatisticsList())
        list->UpdateList(mDocument);
}

}  // namespace zel::measure::main
