/*
 * Runs one folder copy at a time from the GUI thread: accept() asks and calls _Start(), whose
 * worker posts a BackupEndEvent, and event() hands that to _End(), which restores the dialog and
 * reports. mRunning gates these steps: while it is set, a second start, reject() and the enabling
 * of OK are blocked. It is cleared only in _End(), so every start has to finish there. The
 * telegram's cancel event is shared with the wait window and the copy, and is reset before each
 * run.
 */
#include "application/window/dialog/Backup.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "control/custom/FolderTree.h"
#include "application/window/dialog/OkCancelButtons.h"
#include "control/custom/QtText.h"
#include "control/custom/ShellTree.h"
#include "control/window/MessageBoxW.h"
#include "control/window/Wait.h"
#include "interface/IEnvironment.h"
#include "interface/ITelegram.h"
#include "tools/thread/worker.h"
#include "tools/thread/handoff.h"

namespace zel::application::window::dialog::etc {

using control::Lookup;
using control::window::MessageBoxW;

Backup::Backup(std::shared_ptr<ITelegram> telegram, QWidget* parent)
    : Dialog(344, parent), mTelegram(std::move(telegram))
{
    setWindowTitle(Lookup(L"データバックアップ"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Lookup(L"バックアップ元"), this), 0, 0);
    grid->addWidget(new QLabel(Lookup(L"バックアップ先"), this), 0, 1);
    mTree = new control::custom::FolderTree(this);
    mTree->Create(this, 1004);
    mTree->setFrameShape(QFrame::StyledPanel);
    mShellTree = new control::custom::ShellTree(this);
    mShellTree->Create(this, 316);
    mShellTree->setFrameShape(QFrame::StyledPanel);
    grid->addWidget(mTree, 1, 0);
    grid->addWidget(mShellTree, 1, 1);
    mNewFolder = new QPushButton(Lookup(L"新しいフォルダ"), this);
    mNewFolder->setObjectName("1064");
    auto* below = new QHBoxLayout;
    below->addStretch(1);
    below->addWidget(mNewFolder);
    grid->addLayout(below, 2, 1);
    layout->addLayout(grid, 1);

    // The row connects to QDialog's virtual accept() and reject(), so its buttons reach the
    // overrides below. mOk is filled here, before the FolderSelected handler that uses it is
    // connected.
    QDialogButtonBox* buttons = OkCancelButtons(this, &mOk);
    layout->addWidget(buttons);

    connect(mNewFolder, &QPushButton::clicked, this, [this] { mShellTree->NewFolder(); });
    // WM_USER+102 of the device tree: the root itself is no folder to back up.
    connect(mTree, &control::custom::FolderTree::FolderSelected, this,
            [this](bool root) { mOk->setEnabled(!root && !mRunning); });
    resize(640, 420);
}

Backup::~Backup()
{
    // The copy polls the cancel event and the worker's end request; both stop it, and the
    // worker is joined before the trees and the telegram it reaches go.
    if (mTelegram)
        mTelegram->CancelEvent().Set();
    // The event stays set until the join is over. It is reset afterwards because the shared
    // telegram can outlive this dialog and would otherwise be left cancelled.
    mManager.End();
    if (mTelegram)
        mTelegram->CancelEvent().Reset();
}

bool Backup::OnInitDialog()
{
    Dialog::OnInitDialog();
    // Row 0 below the root is preselected; without a model or without rows the index is invalid
    // and the selection is left alone.
    const QModelIndex first = mShellTree->model() ? mShellTree->model()->index(0, 0, mShellTree->rootIndex()) : QModelIndex();
    if (first.isValid())
        mShellTree->setCurrentIndex(first);
    if (mTelegram) {
        // Only eTrue passes true here; every other result counts as no.
        const bool withPrivate = mTelegram->UserAccess() == ITelegram::eTrue;
        mTree->Login(withPrivate, mTelegram);
    }
    mTree->Select5169Root();
    // OK starts disabled and waits for a FolderSelected whose root flag is false.
    mOk->setEnabled(false);
    return true;
}

const wchar_t* Backup::ResultKey(int result)
{
    switch (result) {
    case ITelegram::eTrue:
        return L"データバックアップが完了しました";
    case ITelegram::eFalse:
        return L"データバックアップに失敗しました";
    case ITelegram::eInvalid:
        return L"データバックアップをキャンセルしました";
    default:
        return nullptr;
    }
}

void Backup::accept()
{
    // The null check here is what lets _Start() use mTelegram without one of its own.
    if (mRunning || !mTelegram)
        return;
    if (MessageBoxW(Lookup(L"データバックアップを開始します。よろしいですか？").toStdWString().c_str(),
                    control::window::MB_OKCANCEL | control::window::MB_ICONQUESTION) != control::window::IDOK)
        return;
    _Start();
}

void Backup::reject()
{
    // While the copy runs only the wait window's cancel ends it.
    if (mRunning)
        return;
    Dialog::reject();
}

void Backup::_Start()
{
    mLocal = control::FromQString(mShellTree->SelectedFolder());
    mDevice = mTree->CurrentFolder();
    // Clears a cancel left from an earlier run. This has to come before the wait window and the
    // worker get the event, since a later reset could wipe out a new cancel.
    mTelegram->CancelEvent().Reset();
    mWait = new control::window::Wait(mTelegram->CancelEvent(), this);
    mWait->Create();
    mWait->Caption(Lookup(L"処理中").toStdWString().c_str());
    mRunning = true;

    auto* worker = new tools::thread::worker(mManager, L"BACKUP");
    // The worker captures copies of the paths, so it reads no member of the dialog, and its own
    // share keeps the telegram alive during the call.
    const std::shared_ptr<ITelegram> telegram = mTelegram;
    const tools::string device = mDevice;
    const tools::string local = mLocal;
    QWidget* window = this;  // outlives the worker: the destructor joins it first
    const bool begun = worker->Begin(tools::thread::worker::function([telegram, device, local, window](tools::thread::worker& w) {
        const int result = telegram->Backup(device, local, &w, window);
        tools::thread::PostEvent(window, new BackupEndEvent(result));
    }));
    // Without a worker no BackupEndEvent will arrive, so the wait window and mRunning are undone
    // directly.
    if (!begun)
        _End(ITelegram::eFalse);
}

bool Backup::event(QEvent* event)
{
    // The backup's events come from its worker: even their type is read after this.
    tools::thread::Received();
    if (event->type() == BackupEndEvent::EventType()) {
        _End(static_cast<BackupEndEvent*>(event)->Result());
        return true;
    }
    if (event->type() == BackupProgressEvent::EventType()) {
        auto* progress = static_cast<BackupProgressEvent*>(event);
        if (mWait) {
            // A zero WParam leaves the maximum as it is: after an event with 50 and 0, one with 0
            // and 12 shows 12 of 50.
            if (progress->WParam() != 0)
                mWait->MaxCount(static_cast<int>(progress->WParam()));
            mWait->Count(static_cast<int>(progress->LParam()));
        }
        return true;
    }
    return Dialog::event(event);
}

void Backup::_End(int result)
{
    if (mWait)
        mWait->Close();
    mWait = nullptr;
    mRunning = false;
    setEnabled(true);
    // A folder selected during the copy left OK disabled because of mRunning, so the state is
    // worked out anew from the current item; no item counts as the root.
    const bool root = mTree->currentItem() == nullptr || mTree->currentItem() == mTree->MicroscopeRoot();
    mOk->setEnabled(!root);
    QString text;
    if (const wchar_t* key = ResultKey(result))
        text = Lookup(key);
    // A failed backup names what it did not copy: in the log all of it, in the message the
    // first few.
    const std::vector<tools::string> failures = mTelegram ? mTelegram->BackupFailures() : std::vector<tools::string>();
    if (result != ITelegram::eTrue && !failures.empty()) {
        IEnvironment* environment = IEnvironment::Instance();
        if (environment)
            environment->Log(L"Backup failed");
        text += QStringLiteral("\n") + Lookup(L"コピーできなかったファイル:");
        for (size_t i = 0; i < failures.size(); ++i) {
            if (environment)
                environment->Log(tools::string(L"Backup missing ") + failures[i]);
            if (i < kListedFailures)
                text += QStringLiteral("\n") + control::ToQString(failures[i]);
        }
        // With 23 failures the loop names the first 20 and this line reports the other 3; with
        // exactly 20 it is left out.
        if (failures.size() > kListedFailures)
            text += QStringLiteral("\n") + Lookup(L"ほか %d 件").replace(QStringLiteral("%d"), QString::number(failures.size() - kListedFailures));
    }
    // The text is empty only for a result without a key and without listed failures. Finished is
    // emitted in either case.
    if (!text.isEmpty())
        MessageBoxW(text.toStdWString().c_str(), control::window::MB_OK);
    emit Finished(result);
}

}  // namespace zel::application::window::dialog::etc
