#include "device/transceiver/tcpip/Telegram.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "device/transceiver/tcpip/Client.h"
#include "tests/device/loopback.h"
#include "tests/fakes/ScriptedMicroscope.h"
#include "tests/fakes/TestApplication.h"
#include "tools/thread/manager.h"

namespace {

using zel::BackupProgressEvent;
using zel::ITelegram;

QApplication& App()
{
    return zel::fakes::TestApplication();
}

// The backup dialog's side of the progress: the values of every event, in order.
class ProgressWindow : public QWidget {
public:
    std::vector<std::pair<uintptr_t, intptr_t>> mSeen;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != BackupProgressEvent::EventType())
            return QWidget::event(e);
        const auto* progress = static_cast<BackupProgressEvent*>(e);
        mSeen.emplace_back(progress->WParam(), progress->LParam());
        return true;
    }
};

// The wait window's range comes first (the entries at the top), then the count of entries
// handled at each level, reaching the events queue of the window's thread.
TEST(GuiBackupProgress, PostsTheRangeThenTheEntriesHandledPerLevel)
{
    App();
    zel::device::test::Recorder files;
    zel::fakes::ScriptedMicroscope microscope;
    microscope.AddFile(L"Public/a.jpg", "a");
    microscope.AddFile(L"Public/b.jpg", "b");
    microscope.AddFile(L"Public/N/c.jpg", "c");
    ASSERT_TRUE(microscope.Start());

    zel::device::transceiver::tcpip::Telegram telegram;
    zel::device::test::TelegramRecorder receiver;
    receiver.mTelegram = &telegram;
    zel::device::transceiver::tcpip::Client client;
    client.Receiver(&receiver);
    telegram.Socket(&client);
    ASSERT_TRUE(client.Open(L"127.0.0.1", microscope.Port()));

    ProgressWindow window;
    std::atomic<int> result{-1};
    {
        zel::tools::thread::manager manager;
        auto* w = new zel::tools::thread::worker(manager, L"BACKUP");
        const zel::tools::string local = zel::tools::string::converter::Unicode(files.Folder());
        w->Begin(zel::tools::thread::worker::function([&](zel::tools::thread::worker& self) {
            result = telegram.Backup(L"Public/", local, &self, &window);
        }));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (result.load() < 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    QCoreApplication::sendPostedEvents(&window);
    EXPECT_EQ(result.load(), ITelegram::eTrue);
    // Top: N, a.jpg, b.jpg; then a.jpg and b.jpg (1, 2), N's own c.jpg (1), then N itself (3).
    const std::vector<std::pair<uintptr_t, intptr_t>> expected = {{3, 0}, {0, 1}, {0, 2}, {0, 1}, {0, 3}};
    EXPECT_EQ(window.mSeen, expected);
    client.Close();
}

}  // namespace
