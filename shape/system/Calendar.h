#pragma once

#include <ctime>
#include <functional>

#include "shape/base/Text.h"
#include "shape/system/InfoBox.h"

namespace zel::shape::archive {
class Archive;
}

namespace zel::shape::system {

// The date stamp: the local time, date or both in a framed box fitted to its text at every
// drawing and kept inside the view. The time comes from a clock the process may replace
// (the computer's local time by default).
//
// A copy makes its own option record over its own style: a shared record would refer to
// the other stamp's field. Coordinates: view pixels.
class Calendar : public InfoBox {
public:
    enum eStyle : int { eTime = 0, eDate = 1, eDateTime = 2 };

    // The broken-down local time the stamp shows.
    using Clock = std::function<std::tm()>;

    Calendar();
    Calendar(const Calendar& other);
    Calendar& operator=(const Calendar& other);
    ~Calendar() override = default;

    // After the option changed: the defaults take it.
    void Recalc() override { _SaveDefault(); }
    void Render(IPainter* painter) override;
    // The box 220 px left of the picture's right edge and 15 px above its bottom edge.
    void InitializePosition() override;
    base::Shape* HitTest(const pointd& p) override { return _InBox2(p) ? this : nullptr; }
    void Move(const IDrag::Param& param) override;

    virtual bool Select() const { return IsSelect(); }
    // The text of now, the box fitted to it and brought into the view.
    virtual void UpdateSize();
    virtual IShape* QueryInterfaceShape() { return this; }
    void _SaveDefault() override;
    void _LoadDefault() override;

    const tools::string& Text() const noexcept { return mText.mText; }
    int& Style() noexcept { return mStyle; }

    // The text of a time in a style; empty for a style of none.
    static tools::string Format(const std::tm& time, int style);
    // Replaces the clock (null puts back the computer's local time). GUI thread.
    static void SetClock(Clock clock);

    // The defaults, written to and read from an archive in this order: visibility, style,
    // both corners.
    static void SaveDefaultOption(archive::Archive& archive);
    static void LoadDefaultOption(archive::Archive& archive);

    static inline int mDefStyle = eDateTime;
    static inline bool mDefVisible = false;
    static inline pointd mDefPoint[2] = {};

protected:
    void _UpdateText();

private:
    void _Fit();

    base::Text mText;
    int mStyle = eDateTime;
    bool mAutoSize = true;
};

}  // namespace zel::shape::system
