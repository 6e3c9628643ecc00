#pragma once

// What the histogram control knows without a window: the counts and means of a picture per
// channel, the automatic threshold, and the two handles MinPos and MaxPos with their drag and
// wheel rules. Values run 0..255; positions given from the mouse may lie outside and are
// limited before they are stored. Plain data, any thread, one at a time.

#include <array>
#include <cstdint>

#include "tools/graphic/histogram.h"

namespace zel::control::custom {

class HistogramRange {
public:
    // The part of the control a point is over (or being dragged).
    enum eActive { None = -1, MaxHandle = 0, MinHandle = 1, Range = 2 };

    // Counts a picture; an empty picture changes nothing and gives false.
    bool Count(const tools::graphic::dib& picture);
    bool HasPicture() const { return !mCounts.IsEmpty(); }
    const tools::graphic::histogram& Counts() const { return mCounts; }
    // The mean value of a channel over the picture (0 without one).
    double Mean(int channel) const;

    // The threshold that best separates the channel's values into two classes: the first t
    // with the largest between-class to within-class spread of the classes 0..t-1 and t..255.
    int Threshold(int channel) const;

    int MinPos() const { return mMin; }
    int MaxPos() const { return mMax; }
    // Sets both, each limited to 0..255; crossed values are swapped.
    void SetRange(int minPos, int maxPos);

    eActive Active() const { return mActive; }
    void Hover(eActive part) { if (!mDragging) mActive = part; }
    bool Dragging() const { return mDragging; }

    // A press at value v over part; None does nothing.
    void Press(eActive part, int v);
    // The mouse at value v during a drag (v may lie outside 0..255).
    void Move(int v);
    // Ends a drag; true when one was running (the owner is told then).
    bool Release();
    // One wheel step over the active part; false when no part is active.
    bool Wheel(int delta);

private:
    void _Order();

    tools::graphic::histogram mCounts;
    int mMin = 0;
    int mMax = 255;
    eActive mActive = None;
    bool mDragging = false;
    int mMinOffset = 0;
    int mMaxOffset = 0;
};

}  // namespace zel::control::custom
