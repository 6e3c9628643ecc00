#pragma once

// The base of the image-processing dialogs: takes a copy of the active view's picture as the
// input of a filter chain, shows each result in the view as a live preview, keeps the result
// on OK (SaveImage) and shows the input again on Cancel. The view's shapes are hidden while
// the dialog exists.
//
// Threads: GUI thread. Exec reads the controls and the filters on the GUI thread and hands
// copies of them to the preview worker; the result comes back as the output on the GUI
// thread, the newest request winning. The chain's own filters are only touched on the GUI
// thread.

#include <memory>

#include "application/window/dialog/imaging/FilterDefaults.h"
#include "application/window/dialog/imaging/PreviewJob.h"
#include "application/window/dialog/imaging/PreviewPicture.h"
#include "control/window/Dialog.h"
#include "interface/container/sptr.h"
#include "interface/filter/IImageFilters.h"
#include "tools/direct2d/wic.h"

namespace zel {
class IShapeController;
}

namespace zel::application::window::dialog::imaging {

class ImagingBase1 : public control::window::Dialog {
    Q_OBJECT

public:
    // The process-wide filter defaults of the imaging dialogs; the simple page of the
    // adjustment dialog starts from the first three and stores its settings back.
    using _Default = FilterDefaults;
    static tools::container::sptr<_Default> mDefault;

    // The largest side accepted, in pixels.
    static constexpr float kMaxSide = 8800.0f;

    ImagingBase1(unsigned templateId, QWidget* parent);
    ~ImagingBase1() override;

    // False when the picture is not supported: the message has been shown and the dialog
    // ends with IDCANCEL as soon as the event loop runs.
    bool OnInitDialog() override;
    // Puts the controls into the filters and requests a preview of the chain.
    virtual void Exec();
    virtual void OnCancel();
    // The view shows the input again.
    void ResetImage();
    // The view shows its image file's own picture again: for a large file the reduced copy
    // its shapes and its scale are set on, not the full-size picture the dialogs work on.
    static void ShowFileImage();
    // The active view's image file takes the output (nothing while the chain has not run).
    void SaveImage();
    // Waits for the preview in progress and shows it (before OK, and for tests).
    void FinishPreview();
    // Forgets the preview in progress; nothing more reaches the view.
    void StopPreview();
    // Marks the active view's document modified.
    static void SetModifiedFlag();

    static bool _CheckImage(const tools::direct2d::wic& image);
    // The picture the dialogs work on: the active view's image file at its full size (its
    // kept full-size picture when it is shown reduced); empty without an active view.
    static tools::direct2d::wic ActivePicture();

    // Enter and Escape in a page act on the dialog that holds it.
    void reject() override;
    void accept() override;

    IImageFilters& Filters() { return mFilters; }
    // Set once OnInitDialog has accepted the picture.
    bool Ready() const { return mReady; }

protected:
    virtual void _PreExec() = 0;
    virtual void _PostExec() {}

    // The controller of the active view, or null.
    static IShapeController* _Controller();

    IImageFilters mFilters;

private:
    void _Show(const tools::direct2d::wic& result, bool exact);

    PreviewJob mJob;
    // The output is the exact result (not the coarse stand-in of a large picture).
    bool mExact = false;
    // The filters of the last request, for an exact run on OK when it is missing.
    FilterCopies mLastFilters;
    // The stand-ins' pictures; captured by the worker's tasks, used only there.
    std::shared_ptr<CoarseBuffers> mBuffers = std::make_shared<CoarseBuffers>();
    bool mReady = false;
};

}  // namespace zel::application::window::dialog::imaging
