#pragma once

#include "interface/container/array.h"
#include "shape/base/TextList.h"
#include "shape/system/InfoBox.h"
#include "tools/string.h"

namespace zel::shape::system {

// The calibration information box: lens, horizontal field of view of the window and
// resolution, in the measurement unit with a chosen number of decimals (held within 0 to 9).
// The scale bar places it and refreshes it whenever its length changes. Its option record
// refers to the decimals, so it cannot be copied. Coordinates: view pixels.
class CalibrationInfo : public InfoBox {
public:
    static constexpr int kMaxDecimal = 9;

    CalibrationInfo();
    CalibrationInfo(const CalibrationInfo&) = delete;
    CalibrationInfo& operator=(const CalibrationInfo&) = delete;
    ~CalibrationInfo() override = default;

    void Recalc() override;
    void Render(IPainter* painter) override;
    // The line fields, then the decimals.
    void Save(archive::Archive& archive) const override;
    void Load(archive::Archive& archive) override;
    base::Shape* HitTest(const pointd& p) override { return _InBox2(p) ? this : nullptr; }
    // The move, then the defaults take the new place.
    void Move(const IDrag::Param& param) override;

    void _SaveDefault() override;
    void _LoadDefault() override;
    // Fits the box to the table and brings it into the view.
    virtual void UpdateSize();

    // The three values from the view of plane (its calibration, zoom and size); nothing
    // without a calibration.
    void _UpdateText(base::Plane* plane);
    // The box 20 px inside the picture's top-left corner; the place becomes the default.
    void PlaceTopLeft();
    // Visibility and decimals into the defaults (the scale bar's defaults carry them too).
    void _SaveDefaultOption();

    // A number with the decimals (held within 0 to 9) and the unit's name.
    static tools::string FormatValue(double value, int decimals, const tools::string& unit);

    int Decimals() const noexcept { return mDecimal; }
    const tools::container::array<tools::string>& Values() const noexcept { return mValues; }

    static inline bool mDefVisible = false;
    static inline int mDefDecimal = 2;
    static inline pointd mDefPoint[2] = {pointd(300, 300), pointd(400, 330)};

private:
    int mDecimal = 2;
    tools::container::array<tools::string> mValues;
    base::TextList mTable;
};

}  // namespace zel::shape::system
