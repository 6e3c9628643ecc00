#pragma once

// A ribbon check box drawn as a radio button: one of a set of exclusive choices whose mark the
// owner's update handler sets. GUI thread only.

#include "control/custom/RibbonCheckBox.h"

namespace zel::control::custom {

class CMFCRibbonRadio : public RibbonCheckBox {
    Q_OBJECT

public:
    CMFCRibbonRadio(unsigned commandId, const QString& text, QWidget* parent = nullptr);
    CMFCRibbonRadio(unsigned commandId, const wchar_t* text, QWidget* parent = nullptr);
    ~CMFCRibbonRadio() override;

    QSize sizeHint() const override;

    // Glyph box size and the gap between it and the text, in pixels.
    static constexpr int Box = 16;
    static constexpr int Gap = 4;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The whole element answers a click, not only the glyph.
    bool hitButton(const QPoint& point) const override { return rect().contains(point); }
};

}  // namespace zel::control::custom
