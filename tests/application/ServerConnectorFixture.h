#pragma once

// What the application tests share: the settings world of the control tests (installed
// local.xml and message file, a Documents folder of the test's own) that can be restarted,
// the answerer for the modal dialogs and message boxes the code under test opens, and a world
// with the server connector on the real device link, talking to the scripted microscope on
// loopback.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "application/server/Connector.h"
#include "application/window/ConnectionEvent.h"
#include "device/transceiver/tcpip/Client.h"
#include "device/transceiver/tcpip/Telegram.h"
#include "tests/control/control_fixture.h"
#include "tests/fakes/FakeFactory.h"
#include "tests/fakes/ModalAnswerer.h"
#include "tests/fakes/ScriptedMicroscope.h"

namespace zel::test {

// The settings world with a restart: local.xml is saved by Terminate and read back by the
// next start from the same Documents folder.
class RestartableSettings : public SettingsWorld {
protected:
    void Start()
    {
        auto* environment = new TestEnvironment(mRoot / "Documents", SourceRoot() / "program");
        environment->Initialize();
        ASSERT_EQ(environment, IEnvironment::Instance());
    }
    void Restart()
    {
        IEnvironment::Instance()->Terminate();
        Start();
    }
    std::string Text(const wchar_t* key) { return Utf8(Env().GetLocalXmlStr(key).Safe()); }
    // The user's document folder as the environment makes it.
    fs::path DocumentFolder() { return fs::path(Utf8(Env().DocumentFolder().Safe())); }
    std::string LogText() { return ReadFile(DocumentFolder() / "application.log"); }
};

// Records the WM_APP+5 events a window receives, before the window handles them.
class ConnectionRecorder : public QObject {
public:
    std::vector<std::pair<bool, bool>> mEvents;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == application::window::ConnectionEvent::EventType()) {
            auto* connection = static_cast<application::window::ConnectionEvent*>(event);
            mEvents.emplace_back(connection->Connected(), connection->Requested());
        }
        return QObject::eventFilter(watched, event);
    }
};

// The connector made as the program makes it, on the real client socket and telegram, with
// the scripted microscope listening on a loopback port written into local.xml.
class ConnectorWorld : public RestartableSettings {
protected:
    void SetUp() override
    {
        RestartableSettings::SetUp();
        mMicroscope = std::make_unique<fakes::ScriptedMicroscope>();
        ASSERT_TRUE(mMicroscope->Start());
        Env().SetLocalXmlStr(L"LOCAL/SERVER/ADDRESS", L"127.0.0.1");
        Env().SetLocalXmlInt(L"LOCAL/SERVER/PORT", mMicroscope->Port());
        mFactory = new fakes::FakeFactory;
        mFactory->mClientSocket = new device::transceiver::tcpip::Client;
        mFactory->mTelegram = new device::transceiver::tcpip::Telegram;
        mConnector = std::make_unique<application::server::Connector>();
        mConnector->Initialize();
    }
    void TearDown() override
    {
        mConnector.reset();
        mMicroscope.reset();
        if (IFactory::Instance())
            IFactory::Instance()->Terminate();
        RestartableSettings::TearDown();
    }

    std::unique_ptr<fakes::ScriptedMicroscope> mMicroscope;
    fakes::FakeFactory* mFactory = nullptr;
    std::unique_ptr<application::server::Connector> mConnector;
};

}  // namespace zel::test
