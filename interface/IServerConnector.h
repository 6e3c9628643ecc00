#pragma once

#include <functional>

#include "interface/PlatformTypes.h"

namespace zel {

class ICalibrationManager;
class IFolderTree;

// The connection to the microscope's file server, as the main program and the folder and
// file windows use it. Implemented by the application's server connector; the application
// holds it for the whole run. GUI thread unless an operation says otherwise.
class IServerConnector {
public:
    IServerConnector() = default;
    IServerConnector(const IServerConnector&) = delete;
    IServerConnector& operator=(const IServerConnector&) = delete;
    virtual ~IServerConnector() = default;

    // Makes the client socket and telegram; opens no connection.
    virtual void Initialize() = 0;
    // Closes the socket.
    virtual void Terminate() = 0;
    virtual void Control(control::custom::ShellTree* tree, control::custom::ShellList* list) = 0;
    virtual void Control(control::custom::FolderTree* tree, control::custom::FileList* list) = 0;
    virtual void FolderTree(IFolderTree* window) = 0;
    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
    virtual bool IsConnect() const = 0;
    virtual void Setting() = 0;
    virtual void Capture() = 0;
    virtual void Backup() = 0;
    // Asks the microscope for its calibration file, which arrives later and is imported into
    // manager.
    virtual void GetCalibrationFile(ICalibrationManager* manager) = 0;

    // Runs on the GUI thread with the import's result once the file asked for has come.
    using CalibrationDone = std::function<void(bool imported)>;
    // The same request, telling the caller when the file has been imported. A later request
    // replaces it. This form without a connection, or a connector that cannot tell, never
    // calls done; the caller gives up after its own time-out and withdraws the request.
    virtual void GetCalibrationFile(ICalibrationManager* manager, CalibrationDone done)
    {
        (void)done;
        GetCalibrationFile(manager);
    }
    // Withdraws the request: a calibration file that comes afterwards is not imported and no
    // done runs.
    virtual void CancelCalibrationFile() {}
};

}  // namespace zel
