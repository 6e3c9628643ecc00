/*
 * Replaces object creation with products a test has prepared. Each creator passes its name and the
 * matching field to one private helper, which logs the call, empties the field and returns what
 * was in it. A product is therefore handed out once, and a second creation without a refill
 * returns null. Creators with the same kind of product may share a field, so the log, not the
 * field, tells which of them was called.
 */
#pragma once

#include <string>

#include "interface/IFactory.h"
#include "tests/fakes/CallLog.h"

namespace zel::fakes {

// An object factory that hands out what the test prepared. Each product has a "next" field:
// the test puts an object there (made with new), the next creation returns it and clears
// the field, so ownership passes to the caller as with the real factory; with nothing
// prepared a creation returns null. Constructing it registers it as the IFactory singleton.
// Records every call; CreateImageFilter(int) is recorded with its type number.
class FakeFactory : public IFactory, public CallLog {
public:
    IDockingPane* CreateDockingPane() override { return _Hand("CreateDockingPane", mDockingPane); }
    IFolderTree* CreateFolderTree() override { return _Hand("CreateFolderTree", mFolderTree); }
    IFileList* CreateFileList() override { return _Hand("CreateFileList", mFileList); }
    // The two output lists have the same type but separate fields, so a test can prepare both at
    // once and tell them apart.
    IOutputList* CreateMeasureList() override { return _Hand("CreateMeasureList", mMeasureList); }
    IOutputList* CreateStatisticsList() override { return _Hand("CreateStatisticsList", mStatisticsList); }
    IProperties* CreateProperties() override { return _Hand("CreateProperties", mProperties); }
    IZoomNavi* CreateZoomNavi() override { return _Hand("CreateZoomNavi", mZoomNavi); }
    // The dialog creators from here on all draw on mDialog. With one dialog prepared, the first of
    // them to be called takes it and the next gets null, so code that opens two needs a refill in
    // between.
    QDialog* CreateCalibrationUI() override { return _Hand("CreateCalibrationUI", mDialog); }
    QDialog* CreateAdjustmentUI() override { return _Hand("CreateAdjustmentUI", mDialog); }
    QDialog* CreateBinarizationUI() override { return _Hand("CreateBinarizationUI", mDialog); }
    QDialog* CreatePickupColorUI() override { return _Hand("CreatePickupColorUI", mDialog); }
    QDialog* CreateToneCurveUI() override { return _Hand("CreateToneCurveUI", mDialog); }
    QDialog* CreateReportXlsUI(QAbstractItemView*, QAbstractItemView*) override { return _Hand("CreateReportXlsUI", mDialog); }
    QDialog* CreateGridSettingUI() override { return _Hand("CreateGridSettingUI", mDialog); }
    QDialog* CreateFileCutSaveUI() override { return _Hand("CreateFileCutSaveUI", mDialog); }
    QDialog* CreateCommentTextUI(IShape*) override { return _Hand("CreateCommentTextUI", mDialog); }
    QDialog* CreateMeasureAutoCountUI() override { return _Hand("CreateMeasureAutoCountUI", mDialog); }
    QDialog* CreateMeasurePickupColorUI() override { return _Hand("CreateMeasurePickupColorUI", mDialog); }
    IServerConnector* CreateServerConnector() override { return _Hand("CreateServerConnector", mServerConnector); }
    IFileInfo* CreateFileInfo() override { return _Hand("CreateFileInfo", mFileInfo); }
    // The root, drive, folder and 5169 infos share mBaseInfo, so the first of these creators to
    // run takes the product whatever its name. Arguments, where there are any, are ignored.
    IBaseInfo* CreateLocalRootInfo() override { return _Hand("CreateLocalRootInfo", mBaseInfo); }
    IBaseInfo* CreateLocalDriveInfo() override { return _Hand("CreateLocalDriveInfo", mBaseInfo); }
    IBaseInfo* CreateNetworkFolderInfo() override { return _Hand("CreateNetworkFolderInfo", mBaseInfo); }
    IBaseInfo* CreateNetworkRootInfo() override { return _Hand("CreateNetworkRootInfo", mBaseInfo); }
    IBaseInfo* Create5169RootInfo(std::weak_ptr<ITelegram>, bool) override { return _Hand("Create5169RootInfo", mBaseInfo); }
    IBaseInfo* Create5169FileInfo(ITelegram*) override { return _Hand("Create5169FileInfo", mBaseInfo); }
    IFilterUIBase* CreateFilterUI(IImageFilter*, QWidget*) override { return _Hand("CreateFilterUI", mFilterUI); }
    IPrinter* CreatePrinter() override { return _Hand("CreatePrinter", mPrinter); }
    ICalibrationManager* CreateCalibrationManager() override { return _Hand("CreateCalibrationManager", mCalibrationManager); }
    ICSocket* CreateClientSocket() override { return _Hand("CreateClientSocket", mClientSocket); }
    ITelegram* CreateTelegram() override { return _Hand("CreateTelegram", mTelegram); }
    IShapeController* CreateShapeController() override { return _Hand("CreateShapeController", mShapeController); }
    IMeasureSetting* CreateMeasureSetting() override { return _Hand("CreateMeasureSetting", mMeasureSetting); }
    // The source is not copied or even looked at; the caller gets the prepared filter. The
    // "(copy)" in the log separates this overload from the one by number, which takes from the
    // same field.
    IImageFilter* CreateImageFilter(IImageFilter*) override { return _Hand("CreateImageFilter(copy)", mImageFilter); }
    // The number goes into the logged name: type 3 is recorded as "CreateImageFilter(3)". It does
    // not affect which filter is returned.
    IImageFilter* CreateImageFilter(int type) override
    {
        return _Hand("CreateImageFilter(" + std::to_string(type) + ")", mImageFilter);
    }

    // These are plain pointers and the class deletes none of them, so a product that no creation
    // picked up still belongs to the test. Setting a field again before it is taken just
    // overwrites the pointer.
    IDockingPane* mDockingPane = nullptr;
    IFolderTree* mFolderTree = nullptr;
    IFileList* mFileList = nullptr;
    IOutputList* mMeasureList = nullptr;
    IOutputList* mStatisticsList = nullptr;
    IProperties* mProperties = nullptr;
    IZoomNavi* mZoomNavi = nullptr;
    QDialog* mDialog = nullptr;
    IServerConnector* mServerConnector = nullptr;
    IFileInfo* mFileInfo = nullptr;
    IBaseInfo* mBaseInfo = nullptr;
    IFilterUIBase* mFilterUI = nullptr;
    IPrinter* mPrinter = nullptr;
    ICalibrationManager* mCalibrationManager = nullptr;
    ICSocket* mClientSocket = nullptr;
    ITelegram* mTelegram = nullptr;
    IShapeController* mShapeController = nullptr;
    IMeasureSetting* mMeasureSetting = nullptr;
    IImageFilter* mImageFilter = nullptr;

private:
    // The field comes in as a reference to the pointer, because clearing a copy would leave the
    // product in place to be handed out, and owned, twice.
    template <class T>
    T* _Hand(const std::string& call, T*& next)
    {
        // Logged before the field is looked at, so a creation that returns null is recorded too.
        Record(call);
        // The pointer has to be saved before the field is cleared, or the product would be lost.
        T* product = next;
        next = nullptr;
        return product;
    }
};

}  // namespace zel::fakes
