/*
 * Carries a preview from the controls to the view and, on OK, into the image file. OnInitDialog
 * must accept the picture first, since Exec does nothing until mReady is set. Exec copies the
 * filters and queues one or two stages on mJob, and each non-empty result returns through _Show,
 * which sets the output and mExact. SaveImage reads those two and hands over only an exact output.
 */
#include "application/window/dialog/imaging/ImagingBase1.h"

#include <QApplication>
#include <QTimer>

#include "application/window/dialog/ActiveView.h"
#include "application/window/dialog/imaging/PreviewPicture.h"
#include "control/custom/QtText.h"
#include "control/window/MessageBoxW.h"
#include "interface/IApplication.h"
#include "interface/ICameraView.h"
#include "interface/IImageFile.h"
#include "interface/IShapeController.h"
#include "interface/filter/IBinFilter.h"
#include "interface/filter/IColorAdjustmentFilter.h"
#include "interface/filter/IColorFilter.h"
#include "interface/filter/IColorPickupFilter.h"
#include "interface/filter/IEdgeFilter.h"
#include "interface/filter/INoiseReductionFilter.h"

namespace zel::application::window::dialog::imaging {

using tools::direct2d::wic;

tools::container::sptr<ImagingBase1::_Default> ImagingBase1::mDefault;

ImagingBase1::ImagingBase1(unsigned templateId, QWidget* parent)
    : Dialog(templateId, parent)
{
}

// Undoes the hiding done in OnInitDialog, also when the picture was refused there.
ImagingBase1::~ImagingBase1()
{
    if (IShapeController* controller = _Controller())
        controller->HideAllShape(false);
}

IShapeController* ImagingBase1::_Controller()
{
    return ActiveController();
}

void ImagingBase1::SetModifiedFlag()
{
    if (ICameraView* view = ActiveCameraView())
        view->SetModifiedFlag();
}

bool ImagingBase1::_CheckImage(const wic& image)
{
    if (image.IsEmpty())
        return false;
    // The limit is inclusive and holds for each side: 8800 by 8800 passes, 8801 by 10 does not.
    return float(image.Width()) <= kMaxSide && float(image.Height()) <= kMaxSide;
}

wic ImagingBase1::ActivePicture()
{
    ICameraView* view = ActiveCameraView();
    if (!view)
        return wic();
    IImageFile& file = view->ImageFile();
    // A large file's Image() is the reduced copy, so filtering that would lose the full
    // resolution.
    return file.IsLarge() ? file.RealImage() : file.Image();
}

bool ImagingBase1::OnInitDialog()
{
    if (IShapeController* controller = _Controller())
        controller->HideAllShape(true);
    const wic picture = ActivePicture();
    if (!_CheckImage(picture)) {
        control::window::MessageBoxW(control::Lookup(L"対応していない画像です。").toStdWString().c_str());
        // Ending inside the show would leave a modal loop running on a hidden dialog.
        QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
        return false;
    }
    // The view's picture is a shared handle; the chain works on its own pixels.
    mFilters.InputImage() = picture.Clone();
    // Created by the first dialog that accepts a picture and kept afterwards, so later dialogs
    // find the stored settings.
    if (mDefault.Get() == nullptr)
        mDefault = new _Default();
    mReady = true;
    return Dialog::OnInitDialog();
}

void ImagingBase1::Exec()
{
    if (!mReady)
        return;
    // The controls must reach the filters before the snapshot, or the preview would lag one change
    // behind.
    _PreExec();
    const wic input = mFilters.InputImage();
    FilterCopies filters = SnapshotFilters(mFilters);
    std::vector<PreviewJob::Task> stages;
    // The stages run one after the other on the worker, so they may share the filter copies.
    if (WantsCoarse(input)) {
        stages.push_back([this, input, filters, buffers = mBuffers]() -> PreviewJob::Done {
            wic result = Enlarge(FilterPicture(Reduce(input), filters), input.Width(), input.Height(), buffers.get());
            // A null result means there is nothing to show, so the view keeps its present picture.
            if (result.IsEmpty())
                return nullptr;
            return [this, result] { _Show(result, false); };
        });
    }
    stages.push_back([this, input, filters]() -> PreviewJob::Done {
        wic result = FilterPicture(input, filters);
        if (result.IsEmpty())
            return nullptr;
        // Runs on the GUI thread while the dialog lives (the job is one of its members).
        return [this, result] { _Show(result, true); };
    });
    // Kept for SaveImage, which may have to repeat this very run even if the live filters have
    // changed since.
    mLastFilters = filters;
    mJob.Request(std::move(stages));
}

void ImagingBase1::_Show(const wic& result, bool exact)
{
    mFilters.OutputImage() = result;
    mExact = exact;
    _PostExec();
    if (IApplication* application = IApplication::Instance())
        application->Image(result);
}

void ImagingBase1::FinishPreview()
{
    mJob.Finish();
}

void ImagingBase1::StopPreview()
{
    mJob.Drop();
}

void ImagingBase1::reject()
{
    // A page embedded in another dialog is not a window; closing it alone would leave an empty
    // frame, so the request goes to the window around it.
    if (!isWindow()) {
        QMetaObject::invokeMethod(window(), "reject", Qt::QueuedConnection);
        return;
    }
    OnCancel();
}

void ImagingBase1::accept()
{
    if (!isWindow()) {
        QMetaObject::invokeMethod(window(), "accept", Qt::QueuedConnection);
        return;
    }
    Dialog::accept();
}

void ImagingBase1::OnCancel()
{
    // Dropped first, so that no pending result covers the picture restored below.
    mJob.Drop();
    if (mReady)
        ShowFileImage();
    Dialog::reject();
}

void ImagingBase1::ResetImage()
{
    if (IApplication* application = IApplication::Instance())
        application->Image(mFilters.InputImage());
}

void ImagingBase1::SaveImage()
{
    // Finishing lets the last result arrive in the output before it is tested; dropping then
    // clears what is left of the job.
    mJob.Finish();
    mJob.Drop();
    if (mFilters.OutputImage().IsEmpty())
        return;
    if (!mExact) {
        // The exact run failed after its stand-in was shown: try once more here, and keep
        // the picture as it was rather than a coarse one.
        try {
            // This run is on the GUI thread and blocks until the full-size picture is done.
            wic exact = FilterPicture(mFilters.InputImage(), mLastFilters);
            if (exact.IsEmpty())
                return;
            mFilters.OutputImage() = exact;
            mExact = true;
        } catch (const std::exception&) {
            return;
        }
    }
    ICameraView* view = ActiveCameraView();
    // The view is refreshed only when the image file reports that it took the output.
    if (view && view->ImageFile().Processed(mFilters.OutputImage()))
        ShowFileImage();
}

void ImagingBase1::ShowFileImage()
{
    ICameraView* view = ActiveCameraView();
    IApplication* application = IApplication::Instance();
    if (view && application)
        application->Image(view->ImageFile().Image());
}

}  // namespace zel::application::window::dialog::imaging
