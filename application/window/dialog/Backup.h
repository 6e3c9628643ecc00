#pragma once

// The backup dialog: copies a folder of the microscope (left, the device tree) into a local
// folder (right, the shell tree). OK asks first, then runs the copy on the worker "BACKUP"
// while a wait window shows the progress; its cancel button sets the telegram's cancel event,
// which the copy polls between entries. The dialog is disabled while the copy runs and stays
// open for a further backup afterwards.
//
// Threads: the dialog lives on the GUI thread. The worker talks to it only by posted events
// (BackupEndEvent, and the telegram's BackupProgressEvent), which Qt drops if the dialog goes;
// the dialog's destructor cancels the copy and joins the worker before its members go.
//
// Ownership: the telegram is shared with the server connector; the trees, the button and the
// wait window (until it closes itself) belong to the dialog.

#include <memory>

#include <QEvent>
#include <QPointer>

#include "control/window/Dialog.h"
#include "control/window/Wait.h"
#include "tools/string.h"
#include "tools/thread/manager.h"

class QPushButton;

namespace zel {
class ITelegram;
}

namespace zel::control::custom {
class FolderTree;
class ShellTree;
}  // namespace zel::control::custom

namespace zel::application::window::dialog::etc {

// WM_USER+100: the backup ended with Result() (an ITelegram::eResult).
class BackupEndEvent : public QEvent {
public:
    static constexpr int kMessage = 0x0400 + 100;
    static QEvent::Type EventType() noexcept { return static_cast<QEvent::Type>(QEvent::User + kMessage); }
    explicit BackupEndEvent(int result) : QEvent(EventType()), mResult(result) {}
    int Result() const noexcept { return mResult; }

private:
    int mResult;
};

class Backup : public control::window::Dialog {
    Q_OBJECT
public:
    Backup(std::shared_ptr<ITelegram> telegram, QWidget* parent);
    ~Backup() override;

    bool OnInitDialog() override;

    // The message key of a backup result, null for a result that shows nothing.
    static const wchar_t* ResultKey(int result);
    // How many of the files a failed backup missed its message names (the log has all).
    static constexpr size_t kListedFailures = 20;

    control::custom::FolderTree* DeviceTree() const { return mTree; }
    control::custom::ShellTree* LocalTree() const { return mShellTree; }
    QPushButton* OkButton() const { return mOk; }
    control::window::Wait* WaitWindow() const { return mWait; }
    bool IsRunning() const { return mRunning; }
    // The folders of the last backup started.
    const tools::string& LocalFolder() const { return mLocal; }
    const tools::string& DeviceFolder() const { return mDevice; }

signals:
    // The result message has been shown (or, for a result without message, skipped).
    void Finished(int result);

protected:
    void accept() override;
    void reject() override;
    bool event(QEvent* event) override;

private:
    void _Start();
    void _End(int result);

    std::shared_ptr<ITelegram> mTelegram;
    control::custom::FolderTree* mTree;
    control::custom::ShellTree* mShellTree;
    QPushButton* mNewFolder;
    QPushButton* mOk;
    tools::thread::manager mManager;
    tools::string mLocal;
    tools::string mDevice;
    QPointer<control::window::Wait> mWait;
    bool mRunning = false;
};

}  // namespace zel::application::window::dialog::etc
