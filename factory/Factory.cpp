/*
 * Turns each creation request, stated in terms of an interface, into a new object of one concrete
 * class and returns the pointer without keeping it. Most requests go through Make, which passes
 * the arguments on to the constructor; filter dialogs and image filters are left to the
 * catalogue's functions instead. No request depends on an earlier one, except that the calibration
 * dialog takes its manager and connector from the running application, so those must exist
 * beforehand if the dialog is to get them.
 */
#include "factory/Factory.h"

#include <new>

#include "application/server/Connector.h"
#include "application/window/FileList.h"
#include "application/window/FolderTree.h"
#include "application/window/MeasureList.h"
#include "application/window/Properties.h"
#include "application/window/StatisticsList.h"
#include "application/window/ZoomNavi.h"
#include "application/window/dialog/Text.h"
#include "application/window/dialog/calibration/Base.h"
#include "application/window/dialog/etc/ExportExcel.h"
#include "application/window/dialog/etc/FileCutSave.h"
#include "application/window/dialog/etc/GridSetting.h"
#include "application/window/dialog/imaging/Adjustment.h"
#include "application/window/dialog/imaging/TabParent.h"
#include "application/window/dialog/imaging/ToneCurve.h"
#include "calibration/Manager.h"
#include "control/custom/CommandTarget.h"
#include "device/transceiver/tcpip/Client.h"
#include "device/transceiver/tcpip/Telegram.h"
#include "interface/DockingPane.h"
#include "interface/IApplication.h"
#include "interface/IPrinter.h"
#include "interface/filter/FilterCatalogue.h"
#include "interface/info/I5169FileInfo.h"
#include "interface/info/I5169RootInfo.h"
#include "interface/info/IFileInfo.h"
#include "interface/info/LocalDriveInfo.h"
#include "interface/info/LocalRootInfo.h"
#include "interface/info/NetworkFolderInfo.h"
#include "interface/info/NetworkRootInfo.h"
#include "shape/base/Controller.h"
#include "shape/base/Setting.h"

namespace zel {

namespace {

namespace dialog = application::window::dialog;
using dialog::imaging::TabParent;

// Every product is allocated without throwing, so a failed allocation is a null product.
template <class T, class... Args>
T* Make(Args&&... args)
{
    // The nothrow form covers only the allocation of the object itself: on failure the constructor
    // is skipped. An exception thrown inside a constructor, even for lack of memory, still reaches
    // the caller. Forwarding lets an rvalue argument be moved instead of copied.
    return new (std::nothrow) T(std::forward<Args>(args)...);
}

}  // namespace

// Defined outside the class: as its first non-inline virtual function, this ties the vtable to one
// translation unit under the Itanium C++ ABI.
Factory::~Factory() = default;

IDockingPane* Factory::CreateDockingPane() { return Make<DockingPane>(); }
IFolderTree* Factory::CreateFolderTree() { return Make<application::window::FolderTree>(); }
IFileList* Factory::CreateFileList() { return Make<application::window::FileList>(); }

// Both lists are returned as IOutputList, so the compiler would not notice if these two bodies
// were swapped.
IOutputList* Factory::CreateMeasureList() { return Make<application::window::MeasureList>(); }
IOutputList* Factory::CreateStatisticsList() { return Make<application::window::StatisticsList>(); }
IProperties* Factory::CreateProperties() { return Make<application::window::Properties>(); }
QDialog* Factory::CreateCalibrationUI()
{
    IApplication* application = IApplication::Instance();
    // Without an application the dialog is still made, with null for both the manager and the
    // connector. Both are looked up once, at creation.
    return Make<dialog::calibration::Base>(control::custom::MainWindow(),
                                           application ? application->CalibrationManager() : nullptr,
                                           application ? application->ServerConnector() : nullptr);
}

IZoomNavi* Factory::CreateZoomNavi() { return Make<application::window::ZoomNavi>(); }

QDialog* Factory::CreateAdjustmentUI() { return Make<dialog::imaging::Adjustment>(nullptr); }
// TabParent serves four requests: the first value separates the image pair from the measure pair,
// the second picks binarization or colour pickup. CreateMeasureAutoCountUI thus differs from this
// one only in passing eMeasure.
QDialog* Factory::CreateBinarizationUI() { return Make<TabParent>(TabParent::eImage, TabParent::eBinarization, nullptr); }
QDialog* Factory::CreatePickupColorUI() { return Make<TabParent>(TabParent::eImage, TabParent::ePickupColor, nullptr); }
QDialog* Factory::CreateToneCurveUI() { return Make<dialog::imaging::ToneCurve>(); }

QDialog* Factory::CreateReportXlsUI(QAbstractItemView* measureList, QAbstractItemView* statisticsList)
{
    return Make<dialog::etc::ExportExcel>(measureList, statisticsList);
}

QDialog* Factory::CreateGridSettingUI() { return Make<dialog::etc::GridSetting>(nullptr); }
QDialog* Factory::CreateFileCutSaveUI() { return Make<dialog::etc::FileCutSave>(nullptr); }
QDialog* Factory::CreateCommentTextUI(IShape* text) { return Make<dialog::Text>(text, nullptr); }
QDialog* Factory::CreateMeasureAutoCountUI() { return Make<TabParent>(TabParent::eMeasure, TabParent::eBinarization, nullptr); }
QDialog* Factory::CreateMeasurePickupColorUI() { return Make<TabParent>(TabParent::eMeasure, TabParent::ePickupColor, nullptr); }

IServerConnector* Factory::CreateServerConnector() { return Make<application::server::Connector>(); }

// IFileInfo is instantiated itself despite its interface-style name, as is IPrinter below, so
// giving either a pure virtual method would break the build here.
IFileInfo* Factory::CreateFileInfo() { return Make<IFileInfo>(); }
IBaseInfo* Factory::CreateLocalRootInfo() { return Make<LocalRootInfo>(); }
IBaseInfo* Factory::CreateLocalDriveInfo() { return Make<LocalDriveInfo>(); }
IBaseInfo* Factory::CreateNetworkFolderInfo() { return Make<NetworkFolderInfo>(); }
IBaseInfo* Factory::CreateNetworkRootInfo() { return Make<NetworkRootInfo>(); }

IBaseInfo* Factory::Create5169RootInfo(std::weak_ptr<ITelegram> telegram, bool withPrivate)
{
    // A weak pointer does not keep the telegram alive but can tell that it is gone; the bare
    // pointer passed to Create5169FileInfo cannot.
    return Make<I5169RootInfo>(std::move(telegram), withPrivate);
}

IBaseInfo* Factory::Create5169FileInfo(ITelegram* telegram) { return Make<I5169FileInfo>(telegram); }

IFilterUIBase* Factory::CreateFilterUI(IImageFilter* filter, QWidget* parent)
{
    return MakeFilterDialog(filter, parent);
}

IPrinter* Factory::CreatePrinter() { return Make<IPrinter>(); }
ICalibrationManager* Factory::CreateCalibrationManager() { return Make<calibration::Manager>(); }
ICSocket* Factory::CreateClientSocket() { return Make<device::transceiver::tcpip::Client>(); }
// The telegram and the client socket are made unconnected; the caller joins them through Socket()
// and remains the owner of both.
ITelegram* Factory::CreateTelegram() { return Make<device::transceiver::tcpip::Telegram>(); }
IShapeController* Factory::CreateShapeController() { return Make<shape::base::Controller>(); }
IMeasureSetting* Factory::CreateMeasureSetting() { return Make<shape::base::Setting>(); }

IImageFilter* Factory::CreateImageFilter(IImageFilter* source) { return CopyFactoryFilter(source); }

// A literal 0 selects this overload as an exact match and asks for selector 0, whereas nullptr
// selects the copying overload.
IImageFilter* Factory::CreateImageFilter(int selector) { return MakeFactoryFilter(selector); }

}  // namespace zel
