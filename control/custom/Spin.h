#pragma once

// The family's spin button: an up and a down arrow that step the linked edit's position
// within the spin's range. Each click updates the edit at once; the owner is told once,
// 400 ms after the last click of a burst. Positions set by the program are silent.
// GUI thread only.

#include <QTimer>
#include <QWidget>

class QToolButton;

namespace zel::control::custom {

class Event;
class Edit;

class Spin : public QWidget {
    Q_OBJECT

public:
    // The owner is kept by reference, not owned.
    explicit Spin(Event& owner, QWidget* parent = nullptr);
    ~Spin() override;

    void SetEdit(Edit* edit) { mEdit = edit; }
    Edit* LinkedEdit() const { return mEdit; }

    void SetRange32(int lo, int hi);
    void GetRange32(int& lo, int& hi) const;
    void SetPos32(int position) { mPos = position; }
    int GetPos32() const { return mPos; }

    // One click: +1 up, -1 down.
    void Step(int delta);

    static constexpr int BurstMs = 400;

    QSize sizeHint() const override;

private:
    friend class Edit;

    Event& mOwner;
    Edit* mEdit = nullptr;
    int mLo = 0;
    int mHi = 100;
    int mPos = 0;
    QTimer mTimer;
    QToolButton* mUp;
    QToolButton* mDown;
};

}  // namespace zel::control::custom
