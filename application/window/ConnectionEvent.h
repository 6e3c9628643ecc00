#pragma once

#include <QEvent>

namespace zel::application::window {

// WM_APP+5: the server connector tells the folder-tree window that the connection to the
// microscope began (Connected() true) or ended, and whether an end was asked for by the
// user (Requested()). Posted to the window on the GUI thread; carries its values by copy.
class ConnectionEvent : public QEvent {
public:
    static constexpr int kMessage = 0x8000 + 5;  // WM_APP+5
    static QEvent::Type EventType() noexcept { return static_cast<QEvent::Type>(QEvent::User + kMessage); }

    ConnectionEvent(bool connected, bool requested)
        : QEvent(EventType()), mConnected(connected), mRequested(requested)
    {
    }
    // The window message's wParam and lParam.
    bool Connected() const noexcept { return mConnected; }
    bool Requested() const noexcept { return mRequested; }

private:
    bool mConnected;
    bool mRequested;
};

}  // namespace zel::application::window
