#pragma once

#include <QEvent>

namespace zel {

// An automatic count has finished with particles (the window message WM_APP+8), posted to the
// view's window: the view brings both output lists of its document up to date. It carries
// nothing; the lists are read from the view's controller when it arrives.
class CountFinishedEvent : public QEvent {
public:
    static constexpr int kMessage = 0x8000 + 8;  // WM_APP+8
    // Window messages map onto Qt's user event range by their number.
    static QEvent::Type EventType() noexcept { return static_cast<QEvent::Type>(QEvent::User + kMessage); }

    CountFinishedEvent() : QEvent(EventType()) {}
};

}  // namespace zel
