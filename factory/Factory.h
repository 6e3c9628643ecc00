#pragma once

// The object factory: the one library that links the implementation libraries (shapes,
// application windows, calibration, device link, image analysis) and makes their objects for
// everyone else, each returned through the interface the caller knows. It keeps nothing: the
// caller owns what it receives and destroys it through the interface's virtual destructor.
//
// Constructing the object registers it as the IFactory singleton; Terminate() deletes it.
// Threads: no state of its own. Windows and dialogs are made on the GUI thread; sockets,
// telegrams and browsing nodes may also be made on the workers that list folders.

#include "interface/IFactory.h"

namespace zel {

class Factory : public IFactory {
public:
    Factory() = default;
    ~Factory() override;

    IDockingPane* CreateDockingPane() override;
    IFolderTree* CreateFolderTree() override;
    IFileList* CreateFileList() override;
    IOutputList* CreateMeasureList() override;
    IOutputList* CreateStatisticsList() override;
    IProperties* CreateProperties() override;
    IZoomNavi* CreateZoomNavi() override;
    QDialog* CreateCalibrationUI() override;
    QDialog* CreateAdjustmentUI() override;
    QDialog* CreateBinarizationUI() override;
    QDialog* CreatePickupColorUI() override;
    QDialog* CreateToneCurveUI() override;
    QDialog* CreateReportXlsUI(QAbstractItemView* measureList, QAbstractItemView* statisticsList) override;
    QDialog* CreateGridSettingUI() override;
    QDialog* CreateFileCutSaveUI() override;
    QDialog* CreateCommentTextUI(IShape* text) override;
    QDialog* CreateMeasureAutoCountUI() override;
    QDialog* CreateMeasurePickupColorUI() override;
    IServerConnector* CreateServerConnector() override;
    IFileInfo* CreateFileInfo() override;
    IBaseInfo* CreateLocalRootInfo() override;
    IBaseInfo* CreateLocalDriveInfo() override;
    IBaseInfo* CreateNetworkFolderInfo() override;
    IBaseInfo* CreateNetworkRootInfo() override;
    IBaseInfo* Create5169RootInfo(std::weak_ptr<ITelegram> telegram, bool withPrivate) override;
    IBaseInfo* Create5169FileInfo(ITelegram* telegram) override;
    // The setting page of the filter catalogue's row for the filter's type, parented to
    // `parent`; null for a type without one and for a filter not of the class its type names.
    IFilterUIBase* CreateFilterUI(IImageFilter* filter, QWidget* parent) override;
    IPrinter* CreatePrinter() override;
    ICalibrationManager* CreateCalibrationManager() override;
    ICSocket* CreateClientSocket() override;
    ITelegram* CreateTelegram() override;
    IShapeController* CreateShapeController() override;
    IMeasureSetting* CreateMeasureSetting() override;
    // A copy of a filter of a type the catalogue has the factory make, made by the filter's
    // own class (IImageFilter::Clone), so a derived filter keeps what it adds; null for other
    // types, a null source, or a class that cannot copy itself whole (CopyFactoryFilter).
    IImageFilter* CreateImageFilter(IImageFilter* source) override;
    // The class default of a type the catalogue has the factory make (0 to 10); null for any
    // other selector (MakeFactoryFilter).
    IImageFilter* CreateImageFilter(int selector) override;
};

}  // namespace zel
