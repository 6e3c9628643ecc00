#pragma once

// The world of the calibration dialog tests: the installed settings with a known edit
// password, the real calibration manager on a store file in the test's own Documents folder,
// a main window that records the commands posted to it, an application whose active view has
// a shape controller with a calibration line, a connector whose answers the test gives, and
// an answerer for the modal dialogs and message boxes.

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

#include <sodium.h>

#include "application/window/dialog/calibration/Base.h"
#include "application/window/dialog/calibration/PasswordInput.h"
#include "calibration/Manager.h"
#include "control/custom/CommandTarget.h"
#include "control/custom/FileList.h"
#include "control/custom/FolderTree.h"
#include "control/custom/QtText.h"
#include "interface/IServerConnector.h"
#include "tests/application/ServerConnectorFixture.h"
#include "tests/fakes/CommandWindow.h"
#include "tests/fakes/FakeApplication.h"
#include "tests/fakes/FakeCameraView.h"
#include "tests/fakes/NullShapeController.h"
#include "tests/fakes/TestApplication.h"
#include "tools/converter.h"

namespace zel::test {

using application::window::dialog::calibration::Base;

// The main window: records the commands it is sent.
using MainWindow = fakes::CommandWindow;

// The controller of the active view, as far as the manual calibration uses it.
class CalibrationController : public fakes::NullShapeController {
public:
    void ManualCalibMode(bool on) override { mModes.push_back(on); }
    double ManualCalibLineLength() override { return mLength; }
    std::vector<bool> mModes;
    double mLength = 0.0;
};

// A connector that is connected or not as the test says and keeps the done of a request.
class AnsweringConnector : public IServerConnector {
public:
    void Initialize() override {}
    void Terminate() override {}
    void Control(control::custom::ShellTree*, control::custom::ShellList*) override {}
    void Control(control::custom::FolderTree*, control::custom::FileList*) override {}
    void FolderTree(IFolderTree*) override {}
    void Connect() override {}
    void Disconnect() override {}
    bool IsConnect() const override { return mConnected; }
    void Setting() override {}
    void Capture() override {}
    void Backup() override {}
    void GetCalibrationFile(ICalibrationManager* manager) override { GetCalibrationFile(manager, nullptr); }
    void GetCalibrationFile(ICalibrationManager* manager, CalibrationDone done) override
    {
        ++mRequests;
        mManager = manager;
        mDone = std::move(done);
    }
    void CancelCalibrationFile() override
    {
        ++mCancels;
        mDone = nullptr;
    }
    // The microscope's file arrives and is imported, as the real connector does it.
    void Arrive(const std::wstring& path)
    {
        if (!mDone)
            return;
        CalibrationDone done = std::move(mDone);
        done(mManager->Import(path.c_str()));
    }

    bool mConnected = false;
    int mRequests = 0;
    int mCancels = 0;
    ICalibrationManager* mManager = nullptr;
    CalibrationDone mDone;
};

// The real manager with a cheap password hash (the stored form is the same) and a clock of the
// wait after a wrong password that the test moves.
class FixtureManager : public calibration::Manager {
public:
    using Manager::Clock;
    Clock::time_point now = Clock::time_point() + std::chrono::hours(1);
    void Advance(std::chrono::milliseconds by) { now += by; }

protected:
    HashLimits _HashLimits() const override { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}; }
    Clock::time_point _Now() const override { return now; }
};

// The file's bytes as the store and the lens files hold them: UTF-16LE with a byte-order mark.
inline std::string Utf16(const std::wstring& text)
{
    std::string bytes = "\xFF\xFE";
    for (uint8_t b : tools::string::converter::ToUtf16LE(text.c_str()))
        bytes += static_cast<char>(b);
    return bytes;
}

inline void Write(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the event loop until done() holds or the time is up; whether it holds.
template <class F>
bool SpinFor(F done, int ms = 3000)
{
    for (int waited = 0; waited < ms; waited += 10) {
        if (done())
            return true;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

class CalibrationWorldBase : public RestartableSettings {
protected:
    static constexpr const wchar_t* kPassword = L"s3cret-Pass";

    void SetUp() override
    {
        RestartableSettings::SetUp();
        Base::PasswordConfirmed() = false;
        ASSERT_TRUE(Env().SetLocalXmlStr(L"LOCAL/CALIBRATION/PASSWORD", kPassword));
        mManager = std::make_unique<FixtureManager>();
        mManager->Initialize();
        mView.mController = &mController;
        mView.mView = &mViewWidget;
        mView.mPresenter.mZoom = 1.0;
        mApp.mActiveCameraView = &mView;
        mApp.mActiveView = &mViewWidget;
        mApp.mCalibrationManager = mManager.get();
        mApp.mServerConnector = &mConnector;
        mMain.resize(1000, 700);
    }
    void TearDown() override
    {
        if (Base* open = Base::Open())
            delete open;
        Pump(10);
        mManager.reset();
        RestartableSettings::TearDown();
    }

    // Runs the event loop for a while.
    static void Pump(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    fs::path StoreFile() { return DocumentFolder() / "CalibrationData.cal"; }

    // Answers the next password dialog with a text, pressing OK.
    void AnswerPassword(const std::wstring& password)
    {
        mAnswerer.Then([password](QWidget* modal) {
            auto* dialog = qobject_cast<application::window::dialog::calibration::PasswordInput*>(modal);
            ASSERT_NE(nullptr, dialog) << "a password dialog was expected";
            dialog->Password()->setText(QString::fromStdWString(password));
            dialog->accept();
        });
    }

    // Opens the calibration dialog as the main frame does, giving the password when asked.
    Base* OpenDialog(bool givePassword = true)
    {
        if (givePassword && !Base::PasswordConfirmed())
            AnswerPassword(kPassword);
        QPointer<Base> dialog = new Base(&mMain, mManager.get(), &mConnector);
        dialog->show();
        Pump(10);
        return dialog.data();
    }

    static QStringList Column(QTableView* list, int column = 0)
    {
        QStringList texts;
        for (int row = 0; list && row < list->model()->rowCount(); ++row)
            texts << list->model()->index(row, column).data().toString();
        return texts;
    }
    static int Selected(QTableView* list)
    {
        const QModelIndexList rows = list->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.front().row() : -1;
    }
    // Selects a row as a click does.
    static void Pick(QTableView* list, int row)
    {
        list->selectionModel()->setCurrentIndex(list->model()->index(row, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    QApplication& mQt = fakes::TestApplication();  // before any widget
    std::unique_ptr<FixtureManager> mManager;
    fakes::FakeApplication mApp;
    CalibrationController mController;
    fakes::FakeCameraView mView;
    QWidget mViewWidget;
    MainWindow mMain;
    AnsweringConnector mConnector;
    ModalAnswerer mAnswerer;
};

}  // namespace zel::test
