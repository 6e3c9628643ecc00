#pragma once

#include <vector>

#include "interface/ICameraView.h"
#include "interface/IMouseEvent.h"
#include "tests/fakes/CallLog.h"
#include "tests/fakes/FakePresenter.h"

namespace zel::fakes {

// A camera view for controller and shape tests: a bus member with interest bit 0x20 like the
// real one, answering to "ICameraView", with its own presenter and mouse event. The other
// parts it hands out are plain pointers the test sets (not owned). Records every call and
// the id of every event it receives.
class FakeCameraView : public ICameraView, public CallLog {
public:
    FakeCameraView() { _Interest(kInterestPresenter); }
    ~FakeCameraView() override { _Leave(); }

    QWidget* View() override { Record("View"); return mView; }
    IPresenter* Presenter() override { Record("Presenter"); return mPresenterOverride ? mPresenterOverride : &mPresenter; }
    ICalibration* Calibration() override { Record("Calibration"); return mCalibration; }
    IShapeController* ShapeController() override { Record("ShapeController"); return mController; }
    IMetaData* MetaData() override { Record("MetaData"); return mMetaData; }
    void Render() override { Record("Render"); }
    tools::direct2d::wic& Image() override { Record("Image"); return mImage; }
    tools::direct2d::sizef& RealSize() override { Record("RealSize"); return mRealSize; }
    float RealMagnification() override { Record("RealMagnification"); return mRealMagnification; }
    IMouseEvent* MouseEvent() override { Record("MouseEvent"); return &mMouse; }
    bool SaveImage(int, const wchar_t* path, const tools::direct2d::sizef&) override
    {
        Record("SaveImage");
        mSavedPath = path ? path : L"";
        return mSaveResult;
    }
    bool SaveImageAs() override { Record("SaveImageAs"); return mSaveResult; }
    // The test must set mImageFile before anything asks for it.
    IImageFile& ImageFile() override { Record("ImageFile"); return *mImageFile; }
    void ChangeSelect() override { Record("ChangeSelect"); }
    measure::main::Document* Document() override { Record("Document"); return mDocument; }
    void SetModifiedFlag() override { Record("SetModifiedFlag"); }
    tools::string Title() override { return tools::string(mTitle.c_str()); }

    std::vector<IEvent::eEventID> mReceived;

    FakePresenter mPresenter;
    IPresenter* mPresenterOverride = nullptr;
    QWidget* mView = nullptr;
    ICalibration* mCalibration = nullptr;
    IShapeController* mController = nullptr;
    IMetaData* mMetaData = nullptr;
    IImageFile* mImageFile = nullptr;
    measure::main::Document* mDocument = nullptr;
    std::wstring mTitle;
    tools::direct2d::wic mImage;
    tools::direct2d::sizef mRealSize;
    float mRealMagnification = 1.0f;
    IMouseEvent mMouse;
    bool mSaveResult = true;
    std::wstring mSavedPath;

protected:
    void _Receive(tools::container::sptr<IEvent>& event) override
    {
        Record("_Receive");
        if (!event.IsEmpty())
            mReceived.push_back(event->ID());
    }
};

}  // namespace zel::fakes
