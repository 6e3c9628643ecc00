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
    // The setting page of filter types 0, 3, 4, 9 and 10, parented to `parent`; null for
    // every other type and for a filter that is not of the class its type names.
    IFilterUIBase* CreateFilterUI(IImageFilter* filter, QWidget* parent) override;
    IPrinter* CreatePrinter() override;
    ICalibrationManager* CreateCalibrationManager() override;
    ICSocket* CreateClientSocket() override;
    ITelegram* CreateTelegram() override;
    IShapeController* CreateShapeController() override;
    IMeasureSetting* CreateMeasureSetting() override;
    // A copy of a filter of types 0 to 10 made by the filter's own class (IImageFilter::Clone),
    // so a derived filter keeps what it adds; null for other types, a null source, or a class
    // that cannot copy itself whole.
    IImageFilter* CreateImageFilter(IImageFilter* source) override;
    // 0 colour adjustment, 1 grey scale, 2 colour inversion, 3 edge enhancement, 4 noise
    // reduction, 5 colour extraction, 6 binarisation, 7 hole-plug binarisation, 8 colour
    // pick-up, 9 gradation, 10 shading correction; null for any other selector.
    IImageFilter* CreateImageFilter(int selector) override;
};

}  // namespace zel
