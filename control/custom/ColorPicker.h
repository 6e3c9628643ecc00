#pragma once

// A list of colours picked from anywhere on the screen. Add() starts a pick: the list holds
// the mouse, a pending row follows the pixel under the pointer, a left click keeps it (and
// the owner is told), a right click drops it. Each row shows its colour and "R:%d G:%d B:%d".
// Colours are 0x00BBGGRR. GUI thread only.

#include <cstdint>
#include <functional>

#include <QTableWidget>

#include "interface/container/array.h"

namespace zel::control::custom {

class Event;

class ColorPicker : public QTableWidget {
    Q_OBJECT

public:
    // The colour of the screen pixel at a global point.
    using PixelSource = std::function<uint32_t(const QPoint& global)>;

    // The owner is kept by reference, not owned.
    explicit ColorPicker(Event& owner, QWidget* parent = nullptr);
    ~ColorPicker() override;

    void Initialize();
    void Add();
    // Removes the selected row and its colour; false when none is selected.
    bool Delete();
    void DeleteAll();
    // Rebuilds the rows from the colours.
    void Update();
    tools::container::array<uint32_t>& Color() { return mColors; }
    bool Picking() const { return mPicking; }
    // Replaces the screen reader (tests give their own).
    void SetPixelSource(PixelSource source) { mPixel = std::move(source); }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void _AddColor(uint32_t colour);

private:
    void _Select(int row);
    void _EndPick();

    tools::container::array<uint32_t> mColors;
    Event& mOwner;
    PixelSource mPixel;
    bool mPicking = false;
};

}  // namespace zel::control::custom
