/*
 * Chooses which binarisation the two pages edit and turns their changes into a new result.
 * OnInitDialog points mBinarization at a private object, at the first selected count's own, or at
 * the shared defaults, and only then makes the pages, which reach it through Filter(). Exec lets
 * the pages write their controls into it, then either requests preview stages from mJob or copies
 * it to the selected counts and recalculates them at once. mReady stays false until set-up is
 * complete and holds back Exec, OK and selection updates. Shapes hidden at the start are given
 * back in the destructor.
 */
#include "application/window/dialog/imaging/TabParent.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include "application/window/dialog/ActiveView.h"
#include "application/window/dialog/DialogButtons.h"
#include "application/window/dialog/imaging/ImagingBase1.h"
#include "application/window/dialog/imaging/PreviewPicture.h"
#include "application/window/dialog/imaging/TabBinarization.h"
#include "application/window/dialog/imaging/TabFilter.h"
#include "application/window/dialog/imaging/TabPickupColor.h"
#include "control/custom/QtText.h"
#include "control/window/MessageBoxW.h"
#include "interface/IApplication.h"
#include "interface/ICameraView.h"
#include "interface/IImageFile.h"
#include "interface/IShapeController.h"
#include "interface/IShapeOption.h"

namespace zel::application::window::dialog::imaging {

using tools::direct2d::wic;

tools::container::sptr<TabParent::_Default> TabParent::mDefault;

TabParent::TabParent(eMode mode, eType type, QWidget* parent)
    : Dialog(340, parent), mMode(mode), mType(type), mTab(new QTabBar(this)), mReport(new QLabel(this))
{
    _Interest(kInterestSelectChanged);
    DialogName(L"BINARIZATION");
    if (IApplication* application = IApplication::Instance())
        mUnprocessed = application->Image();
    mTab->setObjectName("1054");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mTab);
    mReport->setObjectName("1110");
    mReport->setWordWrap(true);
    mReport->hide();
    layout->addWidget(mReport);
    mButtons = OkCancelButtons(this);
    layout->addWidget(mButtons);
}

TabParent::~TabParent()
{
    // The preview stages capture this, so the job is dropped before the members they use are
    // destroyed. Deleting a page also removes it from its parent's child list, so Qt does not
    // delete it a second time; left to the base destructor, the pages would go after mOwned.
    _Leave();
    mJob.Drop();
    _HideAllShape(false);
    // The pages read the binarisation while they go; it goes after them.
    for (TabChild* page : mPages)
        delete page;
    mPages.clear();
}

bool TabParent::Realization(const wchar_t* name) const
{
    // Answers to the same literal that InterfaceName returns, which is not this class's name; the
    // two must stay equal.
    if (name && std::wstring(name) == L"TabChildSlider")
        return true;
    return ICommunicator::Realization(name);
}

IShapeController* TabParent::_Controller()
{
    return ActiveController();
}

bool TabParent::_CheckImage(const wic& image)
{
    return ImagingBase1::_CheckImage(image);
}

IAutoCountOption* TabParent::CountOption(IShape* shape)
{
    // dynamic_cast gives null for a null property as well as for one of another type, so callers
    // need only one test.
    return shape ? dynamic_cast<IAutoCountOption*>(shape->Property()) : nullptr;
}

tools::container::array<IShape*> TabParent::SelectShape() const
{
    tools::container::array<IShape*> shapes;
    if (IShapeController* controller = _Controller())
        controller->SelectShape(shapes);
    return shapes;
}

void TabParent::_Title()
{
    const QString use = mMode == eImage ? control::Lookup(L"画像調整") : control::Lookup(L"計測");
    QString what;
    if (mType == ePickupColor)
        what = control::Lookup(L"色抽出");
    else
        what = mMode == eImage ? control::Lookup(L"二値化") : control::Lookup(L"TOOL_計測 自動カウント");
    setWindowTitle(use + " - " + what);
}

IShapeController* TabParent::_HiddenOn() const
{
    if (!mHidden)
        return nullptr;
    // With a view, the guarded pointer turns null when its window is destroyed, and the controller
    // is then no longer touched. Without one there is nothing to watch, so the controller counts
    // as alive only while it is still the active one.
    if (mHiddenHasView ? !mHiddenView.isNull() : mHidden == _Controller())
        return mHidden;
    return nullptr;
}

void TabParent::_HideAllShape(bool hide)
{
    IShapeController* controller = nullptr;
    if (hide) {
        controller = _Controller();
        if (!controller)
            return;
        ICameraView* view = ActiveCameraView();
        mHidden = controller;
        mHiddenView = view ? view->View() : nullptr;
        mHiddenHasView = !mHiddenView.isNull();
    } else {
        // Whatever picture is in front now, the one whose shapes were hidden gets them back.
        controller = _HiddenOn();
        // Cleared only after _HiddenOn has read them. A second call then finds mHidden null and
        // returns, so one hiding is undone at most once.
        mHidden = nullptr;
        mHiddenView = nullptr;
        if (!controller)
            return;
    }
    // Both directions must take the same branch, which holds because mMode is set in the
    // constructor and not changed afterwards.
    if (mMode == eImage)
        controller->HideAllShape(hide);
    else
        controller->AutoCountMode(hide);
}

bool TabParent::OnInitDialog()
{
    _Title();
    // Runs before the picture check, so after a refused picture the shapes stay hidden until the
    // destructor brings them back.
    _HideAllShape(true);
    if (mMode == eImage) {
        const wic picture = ImagingBase1::ActivePicture();
        if (!_CheckImage(picture)) {
            control::window::MessageBoxW(control::Lookup(L"対応していない画像です。").toStdWString().c_str());
            // Closing waits for the event loop, so the dialog does not end inside its own
            // initialisation. mReady is still false, which keeps Exec and OnOK from doing anything
            // meanwhile.
            QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
            return false;
        }
        // The picture binarised is the full-size one; it is also what Cancel shows again.
        mUnprocessed = picture;
    }
    if (mDefault.Get() == nullptr)
        mDefault = new _Default();
    Dialog::OnInitDialog();
    if (mMode == eImage) {
        mOwned.reset(new IBinarization());
        mBinarization = mOwned.get();
        mBinarization->InputImage() = mUnprocessed;
    } else {
        auto shapes = SelectShape();
        IAutoCountOption* option = nullptr;
        for (int i = 0; i < shapes.Size() && !option; ++i)
            option = CountOption(shapes[i]);
        if (option) {
            // Points into the count itself, not at a copy: the pages' PreExec changes this count
            // directly, and Exec passes the result on to the other selected ones.
            mBinarization = &option->Binarization();
        } else {
            mBinarization = IBinarization::DefBinarization();
            if (!mBinarization) {
                IBinarization::Initialize();
                mBinarization = IBinarization::DefBinarization();
            }
            if (IApplication* application = IApplication::Instance())
                mBinarization->InputImage() = application->Image().Clone();
        }
        mButtons->hide();
        mReport->show();
        _ShowReport();
    }
    mBinarization->PickupMode() = mType == ePickupColor;

    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    TabChild* filter = new TabFilter(this);
    TabChild* second = mType == ePickupColor ? static_cast<TabChild*>(new TabPickupColor(this))
                                             : static_cast<TabChild*>(new TabBinarization(this));
    mPages = {filter, second};
    // The layout already holds the tab bar at 0, then the report and the buttons; inserting at 1
    // and 2 puts the pages between the tab bar and the report.
    layout->insertWidget(1, filter, 1);
    layout->insertWidget(2, second, 1);
    mTab->addTab(control::Lookup(L"フィルタ"));
    mTab->addTab(mType == ePickupColor ? control::Lookup(L"色抽出") : control::Lookup(L"二値化"));
    // Both pages are made now; the filter page waits hidden.
    filter->show();
    filter->hide();
    second->show();
    mTab->setCurrentIndex(1);
    connect(mTab, &QTabBar::currentChanged, this, &TabParent::OnSelChangeTab1);
    // A count's options are set while watching the particles: unless it opens where the user
    // left it, the dialog stands beside them, at the view's corner, not over the picture.
    if (mMode == eMeasure && !PositionRestored()) {
        // The size its pages give it, not the size it had before they were made.
        adjustSize();
        ICameraView* view = ActiveCameraView();
        PlaceBeside(view ? view->View() : nullptr);
    }
    // From here Exec does its work; calls the pages made while being set up returned at its first
    // test.
    mReady = true;
    // Image mode shows a first preview without waiting for a change, while opening the dialog on
    // counts does not recount them.
    if (mMode == eImage)
        Exec();
    return true;
}

void TabParent::OnSelChangeTab1(int index)
{
    // Before OnInitDialog has made both pages there is nothing to switch.
    if (mPages.size() != 2)
        return;
    mPages[0]->setVisible(index == 0);
    mPages[1]->setVisible(index == 1);
}

void TabParent::_PreExec()
{
    for (TabChild* page : mPages)
        page->PreExec();
}

void TabParent::_PostExec()
{
    for (TabChild* page : mPages)
        page->PostExec();
}

void TabParent::Exec()
{
    if (!mReady || !mBinarization)
        return;
    // Must come before the binarisation is copied below, or the run would use the control values
    // of the previous one.
    _PreExec();
    if (mMode == eImage) {
        mBinarization->Measure() = false;
        // The run works on a binarisation of its own: settings and picked colours copied,
        // the pre-filters copied, so the controls may change the edited one meanwhile.
        auto run = std::make_shared<IBinarization>(*mBinarization);
        IBinarization::filters own;
        IBinarization::filters& chain = mBinarization->Filters();
        // Disabled filters, and those whose Clone gives null, are left out of the run; the others
        // keep their order, which matters because each filter works in a chain.
        for (int i = 0; i < chain.Size(); ++i)
            if (chain[i] && chain[i]->Enable())
                if (IImageFilter* copy = chain[i]->Clone())
                    own.Add(copy);
        run->Filters() = own;
        const wic source = mUnprocessed;
        std::vector<PreviewJob::Task> stages;
        // The stages run one after the other on the worker, so they may share the copy.
        if (WantsCoarse(source)) {
            // The reduced picture is padded, run and cut back to its own width before it is
            // enlarged, so the padding columns do not reach the shown picture. This stage leaves
            // mFilterImage alone and does not call _PostExec; the pages are told only about the
            // exact result.
            stages.push_back([this, run, source, buffers = mBuffers]() -> PreviewJob::Done {
                const wic small = Reduce(source);
                wic padded = PadWidth16(small);
                wic result;
                run->Exec(result, padded);
                if (result.IsEmpty())
                    return nullptr;
                result = Enlarge(CutWidth(result, small.Width()), source.Width(), source.Height(), buffers.get());
                return [this, result] {
                    mResult = result;
                    mExact = false;
                    if (IApplication* application = IApplication::Instance())
                        application->Image(result);
                };
            });
        }
        stages.push_back([this, run, source]() -> PreviewJob::Done {
            wic padded = PadWidth16(source);
            wic result;
            run->Exec(result, padded);
            // Without a result there is no function to hand back, so mResult and the shown picture
            // stay as they were.
            if (result.IsEmpty())
                return nullptr;
            result = CutWidth(result, source.Width());
            wic filtered = CutWidth(run->FilterImage(), source.Width());
            // The stage itself changes no member of the dialog. That is left to the returned
            // function, which runs on the GUI thread, where the pages read these pictures.
            return [this, result, filtered] {
                mResult = result;
                mExact = true;
                mFilterImage = filtered;
                if (IApplication* application = IApplication::Instance())
                    application->Image(result);
                _PostExec();
            };
        });
        mJob.Request(std::move(stages));
        return;
    }
    auto shapes = SelectShape();
    for (int i = 0; i < shapes.Size(); ++i) {
        IAutoCountOption* option = CountOption(shapes[i]);
        if (!option)
            continue;
        // The first selected count usually owns the edited binarisation, so it is not assigned to
        // itself; the others get a copy before they are recalculated.
        if (&option->Binarization() != mBinarization)
            option->Binarization() = *mBinarization;
        shapes[i]->Recalc();
    }
    // With no count selected the loop above does nothing, and only the binarisation written by
    // _PreExec has changed. The pages are updated in this same call, not later as in image mode.
    mFilterImage = mBinarization->FilterImage();
    _PostExec();
}

void TabParent::FinishPreview()
{
    mJob.Finish();
}

void TabParent::ResetImage()
{
    if (IApplication* application = IApplication::Instance())
        application->Image(mUnprocessed);
}

void TabParent::OnOK()
{
    // Counts are changed as the controls move, so in measurement mode Enter has nothing to apply
    // and the dialog stays open.
    if (mMode != eImage || !mReady)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The kept picture follows the controls as they stand now.
    Exec();
    // Finish waits for the run requested just above, so mResult and mExact are up to date when
    // they are tested below.
    mJob.Finish();
    mJob.Drop();
    QApplication::restoreOverrideCursor();
    // The conditions below are tested from left to right, so Processed is reached only with a view
    // and an exact, non-empty result. The view is refreshed and marked as modified only if
    // Processed returns true; the dialog closes in either case.
    ICameraView* view = ActiveCameraView();
    // A coarse stand-in is never kept: without the exact result the picture stays.
    if (view && !mResult.IsEmpty() && mExact && view->ImageFile().Processed(mResult)) {
        ImagingBase1::ShowFileImage();
        ImagingBase1::SetModifiedFlag();
    }
    Dialog::accept();
}

void TabParent::OnCancel()
{
    // Dropped first, so that a late preview cannot replace the file's picture once it is shown
    // again.
    mJob.Drop();
    if (mMode == eImage) {
        if (mReady)
            ImagingBase1::ShowFileImage();
    } else if (IShapeController* controller = _HiddenOn() ? _HiddenOn() : _Controller()) {
        // The count being left is the one of the picture the dialog was opened on, whichever
        // is in front now. The main frame destroys the option dialog when the mode changes, so
        // this one may be gone once the controller returns.
        QPointer<TabParent> alive(this);
        controller->Mode(IShape::eNone);
        if (!alive)
            return;
    }
    Dialog::reject();
}

void TabParent::OnUpdateMeasureUI()
{
    if (!mReady)
        return;
    auto shapes = SelectShape();
    // The first selected count becomes the edited one before the pages reload, because their
    // UpdateControls reads through Filter().
    for (int i = 0; i < shapes.Size(); ++i) {
        if (IAutoCountOption* option = CountOption(shapes[i])) {
            mBinarization = &option->Binarization();
            break;
        }
    }
    for (TabChild* page : mPages)
        page->UpdateControls();
    _ShowReport();
}

void TabParent::_ShowReport()
{
    if (mMode != eMeasure)
        return;
    const IAutoCountOption* option = nullptr;
    auto shapes = SelectShape();
    for (int i = 0; i < shapes.Size() && !option; ++i)
        option = CountOption(shapes[i]);
    QStringList lines;
    // A negative number means there is no count to report yet, and the text is then set to empty.
    if (option && option->mOutcome.found >= 0) {
        const IAutoCountOption::Outcome& outcome = option->mOutcome;
        // The looked-up text is the format string, so each translation must keep its %d
        // placeholders in the same order. With 1200 found and 1000 listed, the first line says
        // 1200 and the second says 1000 shown and 200 left out; with equal numbers there is no
        // second line.
        lines << QString::asprintf(control::Lookup(L"検出した粒子: %d 個").toUtf8().constData(), outcome.found);
        // A range that gives nothing is most often the wrong side of the threshold.
        if (outcome.found == 0)
            lines << control::Lookup(L"範囲内に粒子がありません。「反転」で範囲の外側を数えます。");
        else if (outcome.found > outcome.listed)
            lines << QString::asprintf(control::Lookup(L"大きい順に %d 個を表示し、%d 個を除外しました。").toUtf8().constData(), outcome.listed,
                                       outcome.found - outcome.listed);
    }
    mReport->setText(lines.join(u'\n'));
}

void TabParent::OnSelectColorMode()
{
    // On the binarisation page the cast gives null and the request is ignored. With the page as
    // context, Qt discards the queued call if the page is destroyed first.
    if (auto* page = dynamic_cast<TabPickupColor*>(Page(1)))
        QMetaObject::invokeMethod(page, [page] { page->OnAdd(); }, Qt::QueuedConnection);
}

void TabParent::_Receive(tools::container::sptr<IEvent>& event)
{
    if (event.IsEmpty() || event->ID() != IEvent::eSelectChanged)
        return;
    // This may run on another thread under the bus lock, so it touches no widget and only queues
    // the update.
    QMetaObject::invokeMethod(this, [this] { OnUpdateMeasureUI(); }, Qt::QueuedConnection);
}

}  // namespace zel::application::window::dialog::imaging
