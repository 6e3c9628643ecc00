#pragma once

#include "interface/container/array.h"
#include "shape/base/TextList.h"
#include "shape/system/InfoBox.h"
#include "tools/string.h"

namespace zel::shape::system {

// The image information box: up to seven facts of the view's image file and its metadata,
// each shown by its own flag and only when it has a value. Placed near the bottom right of
// the picture at its first drawing unless a place is remembered; moved, never resized. Its
// option record refers to the flags, so it cannot be copied. Coordinates: view pixels.
class ImageInfo : public InfoBox {
public:
    static constexpr int kRows = 7;

    ImageInfo();
    ImageInfo(const ImageInfo&) = delete;
    ImageInfo& operator=(const ImageInfo&) = delete;
    ~ImageInfo() override = default;

    void Recalc() override { _SaveDefault(); }
    void Render(IPainter* painter) override;
    // The box 20 px left of the picture's right edge and 150 px above its bottom edge; the
    // option takes the view's metadata and file name (the window's title). GUI thread.
    void InitializePosition() override;
    base::Shape* HitTest(const pointd& p) override { return _InBox2(p) ? this : nullptr; }
    void Move(const IDrag::Param& param) override;

    void _SaveDefault() override;
    void _LoadDefault() override;

    // The values of the rows, from the option's getters for the shown items.
    tools::container::array<tools::string> Values() const;

    static inline bool mDefVisible = false;
    static inline bool mDefShow[kRows] = {true, true, true, true, true, true, true};
    static inline pointd mDefPoint[2] = {};

private:
    // The box's place only (any thread that holds the controller's lock).
    void _Place();

    tools::container::array<bool> mShow;
    base::TextList mTable;
    bool mPlaced = false;
};

}  // namespace zel::shape::system
