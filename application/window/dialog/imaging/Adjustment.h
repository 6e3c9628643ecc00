#pragma once

// The image adjustment dialog: a simple page and a detailed page on two tabs; the page shown
// when OK is pressed decides the picture the view keeps. The page last shown is shown again
// at the next opening. GUI thread only.

#include "control/window/Dialog.h"

class QTabBar;

namespace zel::application::window::dialog::imaging {

class Simple;
class Detail;
class ImagingBase1;

class Adjustment : public control::window::Dialog {
    Q_OBJECT

public:
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }
    explicit Adjustment(QWidget* parent);
    ~Adjustment() override;

    bool OnInitDialog() override;
    void OnSelChangeTab1(int index);
    void OnOK();
    void OnCancel();

    Simple* SimplePage() const { return mSimple; }
    Detail* DetailPage() const { return mDetail; }
    QTabBar* Tab() const { return mTab; }
    static int& CurrentPage() { return mCurrent; }

private:
    ImagingBase1* _Page(int index) const;

    static int mCurrent;
    QTabBar* mTab;
    Simple* mSimple = nullptr;
    Detail* mDetail = nullptr;
};

}  // namespace zel::application::window::dialog::imaging
