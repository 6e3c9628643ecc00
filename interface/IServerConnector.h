#pragma once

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
    virtual void GetCalibrationFile(ICalibrationManager* manager) = 0;
};

}  // namespace zel
