/*
 * Hosts two filter pages under one tab bar and lets the page in front decide what is kept.
 * OnInitDialog creates the pages, OnSelChangeTab1 swaps them and asks the new one for a run, and
 * OnOK or OnCancel settles the result. mCurrent is static, so it carries the tab over to the next
 * dialog. Both pages must exist before a switch or a save is allowed.
 */
#include "application/window/dialog/imaging/Adjustment.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include "application/window/dialog/DialogButtons.h"
#include "application/window/dialog/imaging/Detail.h"
#include "application/window/dialog/imaging/Simple.h"
#include "control/custom/QtText.h"
#include "interface/filter/IColorAdjustmentFilter.h"
#include "interface/filter/IEdgeFilter.h"
#include "interface/filter/INoiseReductionFilter.h"

namespace zel::application::window::dialog::imaging {

int Adjustment::mCurrent = 0;

Adjustment::Adjustment(QWidget* parent) : Dialog(105, parent), mTab(new QTabBar(this))
{
    DialogName(L"IMAGING");
    setWindowTitle(control::Lookup(L"画像調整"));
    mTab->setObjectName("1054");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mTab);
    layout->addWidget(OkCancelButtons(this));
}

Adjustment::~Adjustment()
{
    // The pages restore the shapes in their destructors; they go before the dialog's parts.
    delete mDetail;
    delete mSimple;
}

// Any index but 1 gives the simple page. The result is null until OnInitDialog has made that page.
ImagingBase1* Adjustment::_Page(int index) const
{
    return index == 1 ? static_cast<ImagingBase1*>(mDetail) : static_cast<ImagingBase1*>(mSimple);
}

bool Adjustment::OnInitDialog()
{
    Dialog::OnInitDialog();
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    mTab->addTab(control::Lookup(L"簡易"));
    mTab->addTab(control::Lookup(L"詳細"));
    mSimple = new Simple(this);
    mSimple->setWindowFlags(Qt::Widget);
    // Position 1 lies between the tab bar and the buttons, and the stretch of 1 gives the page the
    // spare height.
    layout->insertWidget(1, mSimple, 1);
    // The simple page runs its chain when it is made, whichever page is shown.
    mSimple->show();
    if (!mSimple->Ready()) {
        // Deferred to the event loop, so the dialog is not ended while it is still being
        // initialised.
        QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
        return false;
    }
    mDetail = new Detail(this);
    mDetail->setWindowFlags(Qt::Widget);
    layout->insertWidget(2, mDetail, 1);
    mDetail->show();
    if (!mDetail->Ready()) {
        QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
        return false;
    }
    // CurrentPage() hands out a writable reference, so any value other than 1 is taken as 0.
    const int current = mCurrent == 1 ? 1 : 0;
    mTab->setCurrentIndex(current);
    _Page(1 - current)->hide();
    // Connected last, so adding the tabs and restoring the index do not start a page run.
    connect(mTab, &QTabBar::currentChanged, this, &Adjustment::OnSelChangeTab1);
    return true;
}

void Adjustment::OnSelChangeTab1(int index)
{
    // Qt reports -1 when a tab bar has no current tab.
    if (!mSimple || !mDetail || index < 0 || index > 1)
        return;
    mCurrent = index;
    _Page(1 - index)->hide();
    _Page(index)->show();
    // The view still shows the other page's result, so the page now in front is asked to produce
    // its own.
    _Page(index)->Exec();
}

void Adjustment::OnOK()
{
    // A page is missing when initialisation stopped early; there is nothing to save, so OK ends as
    // a rejection.
    if (!mSimple || !mDetail) {
        Dialog::reject();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (mCurrent == 0) {
        // The output must follow the controls as they stand now, also when the last edit
        // still holds the focus.
        mSimple->Exec();
        mSimple->FinishPreview();
        // The pointer is set here, because a simple page that became ready has already created the
        // shared defaults. Copying into the filters changes what the next dialog starts from.
        auto& defaults = *ImagingBase1::mDefault.Get();
        *defaults.mColorAdjustment = *mSimple->ColorAdjustment();
        *defaults.mNoiseReduction = *mSimple->NoiseReduction();
        *defaults.mEdge = *mSimple->Edge();
        mSimple->SaveImage();
    } else {
        mDetail->SaveImage();
    }
    QApplication::restoreOverrideCursor();
    mSimple->SetModifiedFlag();
    Dialog::accept();
}

void Adjustment::OnCancel()
{
    // Previews are stopped on both pages before the file's picture is shown, otherwise a late
    // result could replace it.
    if (mSimple)
        mSimple->StopPreview();
    if (mDetail)
        mDetail->StopPreview();
    if (mSimple && mDetail && _Page(mCurrent)->Ready())
        ImagingBase1::ShowFileImage();
    Dialog::reject();
}

}  // namespace zel::application::window::dialog::imaging
