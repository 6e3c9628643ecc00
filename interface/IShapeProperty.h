#pragma once

#include <cstdint>

#include "tools/direct2d/font.h"
#include "tools/direct2d/types.h"

namespace zel {

class IShape;
class IArchive;

// The root of the drawing records that shapes own. Only the part that a shape relies on when
// it takes its record is declared here: the kind, the owner link and the three virtual slots
// in their order. Line colour, width, dash style and the derived records come with the
// record classes themselves.
class IProperty {
public:
    explicit IProperty(int32_t kind = 0) noexcept : mKind(kind) {}
    IProperty(const IProperty&) = default;
    IProperty& operator=(const IProperty&) = default;
    virtual ~IProperty() = default;

    int32_t mKind;  // 0 property, 1 shape, 2 line, 3 rect, 4 font, 5 image, 6 view
};

// The drawing record of one shape. The shape owns it (through an sptr shared by copies of
// the shape); the record points back at its owner, which it does not own.
// The drawing code reads and changes the fields directly; records are changed on the GUI
// thread and read by the view's drawing thread under the shape controller's lock.
class IShapeProperty : public IProperty {
public:
    IShapeProperty() noexcept : IProperty(1) {}
    // A copied record has no owner until a shape takes it; assignment copies the owner.
    IShapeProperty(const IShapeProperty& other) noexcept : IProperty(other), mShape(nullptr) {}
    IShapeProperty& operator=(const IShapeProperty&) = default;
    ~IShapeProperty() override = default;

    // The owner field itself: the shape stores itself through it before LoadDefault.
    IShape*& Shape() noexcept { return mShape; }
    IShape* Shape() const noexcept { return mShape; }

    // Line colour, line width and dash style, in that order, for copy and paste.
    virtual void Save(IArchive& archive) const;
    virtual void Load(IArchive& archive);
    // Takes the current default record of the owner's type from the measure setting.
    virtual void LoadDefault() = 0;

    tools::direct2d::color mColor{128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f};
    float mWidth = 2.0f;  // stroke width in the shape's drawing pixels
    tools::direct2d::dash_style mDash = tools::direct2d::dash_style::solid;

protected:
    IShape* mShape = nullptr;
};

// The record of boxes and closed figures: adds the fill colour.
class IRectProperty : public IShapeProperty {
public:
    IRectProperty() noexcept { mKind = 3; }
    IRectProperty(const IRectProperty&) = default;
    IRectProperty& operator=(const IRectProperty&) = default;
    ~IRectProperty() override = default;

    // The line values, then the back colour.
    void Save(IArchive& archive) const override;
    void Load(IArchive& archive) override;

    tools::direct2d::color mBackColor{1.0f, 1.0f, 1.0f, 1.0f};
};

// The record of texts in a box: adds the font and its colour. The font is empty until the
// record has loaded its default (or a pasted font).
class IFontProperty : public IRectProperty {
public:
    IFontProperty() noexcept { mKind = 4; }
    IFontProperty(const IFontProperty&) = default;
    IFontProperty& operator=(const IFontProperty&) = default;
    ~IFontProperty() override = default;

    // The box values, then the font and the font colour.
    void Save(IArchive& archive) const override;
    void Load(IArchive& archive) override;

    tools::direct2d::font mFont;
    tools::direct2d::color mFontColor{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace zel
