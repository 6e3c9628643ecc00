#pragma once

#include "interface/PlatformTypes.h"
#include "interface/container/singleton.h"

#include <memory>

namespace zel {

class IDockingPane;
class IFolderTree;
class IFileList;
class IOutputList;
class IProperties;
class IZoomNavi;
class IShape;
class IServerConnector;
class IFileInfo;
class IBaseInfo;
class ITelegram;
class IFilterUIBase;
class IImageFilter;
class IPrinter;
class ICalibrationManager;
class ICSocket;
class IShapeController;
class IMeasureSetting;

// The object factory: every object that crosses a library boundary is made here. Each
// operation constructs the implementing class of another library and returns it through its
// interface, or null when it cannot; the caller owns the result (an sptr, or a window that
// takes it) and destroys it through the interface's virtual destructor. The factory object
// registers itself as the singleton by being constructed; Terminate() ends it. GUI thread.
class IFactory : public tools::algorithm::singleton<IFactory> {
public:
    IFactory() = default;
    IFactory(const IFactory&) = delete;
    IFactory& operator=(const IFactory&) = delete;
    ~IFactory() override = default;

    // Terminate() is the singleton's.
    virtual IDockingPane* CreateDockingPane() = 0;
    virtual IFolderTree* CreateFolderTree() = 0;
    virtual IFileList* CreateFileList() = 0;
    virtual IOutputList* CreateMeasureList() = 0;
    virtual IOutputList* CreateStatisticsList() = 0;
    virtual IProperties* CreateProperties() = 0;
    virtual IZoomNavi* CreateZoomNavi() = 0;
    virtual QDialog* CreateCalibrationUI() = 0;
    virtual QDialog* CreateAdjustmentUI() = 0;
    virtual QDialog* CreateBinarizationUI() = 0;
    virtual QDialog* CreatePickupColorUI() = 0;
    virtual QDialog* CreateToneCurveUI() = 0;
    virtual QDialog* CreateReportXlsUI(QAbstractItemView* measureList,
                                       QAbstractItemView* statisticsList) = 0;
    virtual QDialog* CreateGridSettingUI() = 0;
    virtual QDialog* CreateFileCutSaveUI() = 0;
    virtual QDialog* CreateCommentTextUI(IShape* text) = 0;
    virtual QDialog* CreateMeasureAutoCountUI() = 0;
    virtual QDialog* CreateMeasurePickupColorUI() = 0;
    virtual IServerConnector* CreateServerConnector() = 0;
    virtual IFileInfo* CreateFileInfo() = 0;
    virtual IBaseInfo* CreateLocalRootInfo() = 0;
    virtual IBaseInfo* CreateLocalDriveInfo() = 0;
    virtual IBaseInfo* CreateNetworkFolderInfo() = 0;
    virtual IBaseInfo* CreateNetworkRootInfo() = 0;
    // The nodes keep only a weak hold on the telegram, so a listing survives a disconnect.
    virtual IBaseInfo* Create5169RootInfo(std::weak_ptr<ITelegram> telegram, bool withPrivate) = 0;
    virtual IBaseInfo* Create5169FileInfo(ITelegram* telegram) = 0;
    // The setting dialog of a filter by its stored type, or null for types without one.
    virtual IFilterUIBase* CreateFilterUI(IImageFilter* filter, QWidget* parent) = 0;
    virtual IPrinter* CreatePrinter() = 0;
    virtual ICalibrationManager* CreateCalibrationManager() = 0;
    virtual ICSocket* CreateClientSocket() = 0;
    virtual ITelegram* CreateTelegram() = 0;
    virtual IShapeController* CreateShapeController() = 0;
    // The measure setting registers itself as its singleton when it is made.
    virtual IMeasureSetting* CreateMeasureSetting() = 0;
    // A new filter of the source's type with its settings; null for an unknown type.
    virtual IImageFilter* CreateImageFilter(IImageFilter* source) = 0;
    // A new filter with its defaults for a filter type number; null for an unknown one.
    virtual IImageFilter* CreateImageFilter(int type) = 0;
};

}  // namespace zel
