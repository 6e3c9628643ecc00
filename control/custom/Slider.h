#pragma once

// The family's slider, linked to an edit that follows its thumb. It tells its owner once the
// user has settled: at the release of a drag, a click or a key, and 400 ms after the last of
// a burst of wheel steps. Moves by the program are silent. GUI thread only.

#include <QSlider>
#include <QTimer>

namespace zel::control::custom {

class Event;
class Edit;

class Slider : public QSlider {
    Q_OBJECT

public:
    // The owner is kept by reference, not owned.
    explicit Slider(Event& owner, QWidget* parent = nullptr);
    ~Slider() override;

    // Keeps the edit (Edit::SetSlider sets this link too).
    void SetEdit(Edit* edit) { mEdit = edit; }
    Edit* LinkedEdit() const { return mEdit; }

    // The position, set by the program: the edit does not follow and nothing is reported.
    void SetPos(int position) { _SetPos(position); }
    int GetPos() const { return value(); }

    // How long a burst of wheel steps must pause before it is reported.
    static constexpr int BurstMs = 400;

protected:
    friend class Edit;

    void _SetPos(int position);
    void _SetRange(int lo, int hi);
    // Reports the change now and forgets a pending burst.
    void _SendEvent();

    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    Event& mOwner;
    Edit* mEdit = nullptr;
    QTimer mTimer;
    // The user moved the slider since the last report.
    bool mMoved = false;
    bool mSetting = false;
};

}  // namespace zel::control::custom
