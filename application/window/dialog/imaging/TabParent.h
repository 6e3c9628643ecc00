#pragma once

// The tabbed binarisation dialog with its four uses: binarisation or colour extraction of the
// active view's picture (image mode: live preview, applied on OK, restored on Cancel), and
// the modeless option dialog of the automatic counts (measurement mode: edits the selected
// counts, or the process-wide defaults without a selection, and recounts them after every
// change). Page 0 is the filter page, page 1 the binarisation or the colour page.
//
// Threads: GUI thread. In image mode the binarisation runs on the preview worker on a copy
// of the edited binarisation with copies of its filters; the result comes back on the GUI
// thread, the newest request winning. Bus events (702, 706) may come on any thread under the
// bus lock; they are handed on to the GUI thread as queued calls.

#include <memory>
#include <vector>

#include <QPointer>

#include "application/window/dialog/imaging/FilterDefaults.h"
#include "application/window/dialog/imaging/PreviewJob.h"
#include "application/window/dialog/imaging/PreviewPicture.h"
#include "control/window/Dialog.h"
#include "interface/ICommunicator.h"
#include "interface/container/array.h"
#include "interface/container/sptr.h"
#include "interface/filter/IBinarization.h"
#include "tools/direct2d/wic.h"

class QTabBar;
class QDialogButtonBox;
class QLabel;

namespace zel {
class IShape;
class IAutoCountOption;
class IShapeController;
}

namespace zel::application::window::dialog::imaging {

class TabChild;

class TabParent : public control::window::Dialog, public ICommunicator {
    Q_OBJECT

public:
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }
    enum eMode { eImage = 0, eMeasure = 1 };
    enum eType { eBinarization = 0, ePickupColor = 1 };

    using _Default = FilterDefaults;

    TabParent(eMode mode, eType type, QWidget* parent);
    ~TabParent() override;

    tools::string InterfaceName() override { return tools::string(L"TabChildSlider"); }
    bool Realization(const wchar_t* name) const override;

    bool OnInitDialog() override;
    void Exec();
    void ResetImage();
    void OnOK();
    void OnCancel();
    void OnSelChangeTab1(int index);

public slots:
    // WM_APP+7: the selection or a count changed. Slots, so that a count or the camera view
    // reaches the dialog by name with a queued call (QMetaObject::invokeMethod) from any
    // thread, without linking this library.
    void OnUpdateMeasureUI();
    // WM_APP+9: an "AC" count wants a colour picked.
    void OnSelectColorMode();

public:

    eMode Mode() const { return mMode; }
    eType Type() const { return mType; }
    IBinarization*& Filter() { return mBinarization; }
    static _Default* Default() { return mDefault.Get(); }
    tools::container::array<IShape*> SelectShape() const;
    // The automatic-count option of a shape, or null.
    static IAutoCountOption* CountOption(IShape* shape);
    static bool _CheckImage(const tools::direct2d::wic& image);

    TabChild* Page(int index) const { return index >= 0 && index < int(mPages.size()) ? mPages[size_t(index)] : nullptr; }
    QTabBar* Tab() const { return mTab; }
    // Measurement mode: what the selected count's last count found (empty before one).
    QLabel* Report() const { return mReport; }
    // The picture the pre-filters made in the last run (for the histogram).
    const tools::direct2d::wic& FilterImage() const { return mFilterImage; }
    // The binarised picture of the last run, of the unprocessed picture's size.
    const tools::direct2d::wic& Result() const { return mResult; }
    // Waits for the preview in progress and shows it.
    void FinishPreview();
    bool Ready() const { return mReady; }

protected:
    void _Receive(tools::container::sptr<IEvent>& event) override;

private:
    void _PreExec();
    void _PostExec();
    void _HideAllShape(bool hide);
    // The controller whose shapes this dialog hid, while it still lives; else null.
    IShapeController* _HiddenOn() const;
    void _Title();
    void _ShowReport();
    static IShapeController* _Controller();

    static tools::container::sptr<_Default> mDefault;

    eMode mMode;
    eType mType;
    QTabBar* mTab;
    QDialogButtonBox* mButtons;
    QLabel* mReport;
    std::vector<TabChild*> mPages;  // owned as child widgets
    // Where the shapes were hidden (or the count mode entered): the user may bring another
    // picture to the front meanwhile, and leaving must bring them back on that view. The view
    // owns the controller, so the view's window says whether it still lives.
    IShapeController* mHidden = nullptr;
    QPointer<QWidget> mHiddenView;
    bool mHiddenHasView = false;
    IBinarization* mBinarization = nullptr;
    std::unique_ptr<IBinarization> mOwned;
    tools::direct2d::wic mUnprocessed;
    tools::direct2d::wic mFilterImage;
    tools::direct2d::wic mResult;
    PreviewJob mJob;
    bool mExact = false;  // mResult is the exact result, not the coarse stand-in
    // The stand-ins' pictures; captured by the worker's tasks, used only there.
    std::shared_ptr<CoarseBuffers> mBuffers = std::make_shared<CoarseBuffers>();
    bool mReady = false;
};

}  // namespace zel::application::window::dialog::imaging
