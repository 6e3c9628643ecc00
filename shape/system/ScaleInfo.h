#pragma once

#include "interface/IUnit.h"
#include "shape/base/Text.h"
#include "shape/system/InfoBox.h"

namespace zel::shape::system {

class Scale;

// The length text of the scale bar: the whole bar's calibrated length in a framed box that
// the bar places below itself. Drawn and hit only while the bar is visible; moved, never
// resized (its size follows the text). Coordinates: view pixels.
class ScaleInfo : public InfoBox {
public:
    ScaleInfo();
    ScaleInfo(const ScaleInfo&) = default;
    ~ScaleInfo() override = default;

    void Render(IPainter* painter) override;
    base::Shape* HitTest(const pointd& p) override;
    // Selected: the raw drag; otherwise the drag is cut so that the box stays inside the
    // parameter's picture size. The corners become the defaults.
    void Move(const IDrag::Param& param) override;

    void _SaveDefault() override;
    void _LoadDefault() override;
    // Fits the box to the text and brings it into the view.
    virtual void UpdateSize();

    // The whole bar's length: divisions x value of one division in unit. Below 1 with three
    // decimals; otherwise the product as a number, whole when it is whole ("100 μm") and
    // with two decimals when it is not ("9.84 mil").
    void SetLength(double value, int divisions, IUnit::eType unit);
    // The text SetLength makes, without a box.
    static tools::string LengthText(double value, int divisions, IUnit::eType unit);

    void Link(Scale* scale) noexcept { mScale = scale; }
    const tools::string& Text() const noexcept { return mText.mText; }

    static inline pointd mDefPoint[2] = {pointd(400, 400), pointd(450, 450)};

private:
    bool _ScaleVisible() const;

    base::Text mText;
    Scale* mScale = nullptr;
};

}  // namespace zel::shape::system
