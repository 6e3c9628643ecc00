#pragma once

#include <cstdint>

#include "tools/direct2d/font.h"
#include "tools/direct2d/types.h"
#include "tools/graphic/pointd.h"
#include "tools/string.h"

namespace zel {

class IShape;
class IArchive;

// The root of the drawing records that shapes own; the kind names the record's class.
class IProperty {
public:
    explicit IProperty(int32_t kind = 0) noexcept : mKind(kind) {}
    IProperty(const IProperty&) = default;
    IProperty& operator=(const IProperty&) = default;
    virtual ~IProperty() = default;

    int32_t mKind;  // 0 property, 1 shape, 2 line, 3 rect, 4 font, 5 image, 6 view
};

// Records of images and views; they carry nothing beyond their kind.
class IImageProperty : public IProperty {
public:
    IImageProperty() noexcept : IProperty(5) {}
    IImageProperty(const IImageProperty&) = default;
    IImageProperty& operator=(const IImageProperty&) = default;
    ~IImageProperty() override = default;
};

class IViewProperty : public IImageProperty {
public:
    IViewProperty() noexcept { mKind = 6; }
    IViewProperty(const IViewProperty&) = default;
    IViewProperty& operator=(const IViewProperty&) = default;
    ~IViewProperty() override = default;
};

// The drawing record of one shape. The shape owns it (through an sptr shared by copies of
// the shape); the record points back at its owner, which it does not own.
// The drawing code reads and changes the fields directly; records are changed on the GUI
// thread and read by the view's drawing thread under the shape controller's lock.
class IShapeProperty : public IProperty {
public:
    IShapeProperty() noexcept : IProperty(1) {}
    // A copied record has no owner until a shape takes it; assignment copies the owner.
    IShapeProperty(const IShapeProperty& other) noexcept : IProperty(other), mColor(other.mColor),
        mWidth(other.mWidth), mDash(other.mDash), mShape(nullptr) {}
    IShapeProperty& operator=(const IShapeProperty&) = default;
    ~IShapeProperty() override = default;

    // The owner field itself: the shape stores itself through it before LoadDefault.
    IShape*& Shape() noexcept { return mShape; }
    IShape* Shape() const noexcept { return mShape; }

    // True for a solid stroke between two points on one horizontal or vertical line (exact
    // comparison; NaN is never equal): such a segment is drawn without antialiasing.
    bool Antialias(const tools::graphic::pointd& a, const tools::graphic::pointd& b) const noexcept;

    // Line colour, line width and dash style, in that order, for copy and paste.
    virtual void Save(IArchive& archive) const;
    virtual void Load(IArchive& archive);
    // Takes the current default record of the owner's type from the application's measure
    // setting; without an owner or a setting the record keeps its values.
    virtual void LoadDefault();

    tools::direct2d::color mColor{128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f};
    float mWidth = 2.0f;  // stroke width in the shape's drawing pixels
    tools::direct2d::dash_style mDash = tools::direct2d::dash_style::solid;

protected:
    IShape* mShape = nullptr;
};

// The record of lines with end caps: adds the cap style of each end.
class ILineProperty : public IShapeProperty {
public:
    ILineProperty() noexcept { mKind = 2; }
    ILineProperty(const ILineProperty&) = default;
    ILineProperty& operator=(const ILineProperty&) = default;
    ~ILineProperty() override = default;

    // The line values, then the start and end styles.
    void Save(IArchive& archive) const override;
    void Load(IArchive& archive) override;
    void LoadDefault() override;

    int32_t mStartStyle = 0;
    int32_t mEndStyle = 0;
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
    void LoadDefault() override;

    tools::direct2d::color mBackColor{1.0f, 1.0f, 1.0f, 1.0f};
};

// The record of texts in a box: adds the font and its colour. The font is empty until the
// record has loaded its default (or a pasted font). The name, size, bold and italic fields
// are what the font is built from; CreateFontW rebuilds it after a change of one of them.
// The font of a loaded default is built when it is first asked for: a count gives each of its
// thousands of particles a label whose record takes the default, and those labels are drawn
// only when the user shows them. It is built from the fields as the default left them, so
// it is the font an immediate build would have made. Like the label's layout, it is made by
// whichever thread reads it under the view's lock.
class IFontProperty : public IRectProperty {
public:
    IFontProperty();
    IFontProperty(const IFontProperty&) = default;
    IFontProperty& operator=(const IFontProperty&) = default;
    ~IFontProperty() override = default;

    // The box values, then the font and the font colour. Load also brings the name, size,
    // bold and italic fields into line with the loaded font, so that the next edit of one of
    // them keeps the pasted font.
    void Save(IArchive& archive) const override;
    void Load(IArchive& archive) override;
    void LoadDefault() override;

    // Weight 800 when bold, style oblique when italic; an empty name becomes the default.
    void CreateFontW();
    // The font, built first when the record's default is loaded and it was not built since.
    tools::direct2d::font& Font();
    const tools::direct2d::font& Font() const;

    tools::direct2d::color mFontColor{0.0f, 0.0f, 0.0f, 1.0f};
    tools::string mFontName;
    float mFontSize = 12.0f;
    bool mBold = false;
    bool mItalic = false;

private:
    tools::direct2d::font _Built() const;

    mutable tools::direct2d::font mFont;
    mutable bool mFontDue = false;  // a default was loaded and its font is not built yet
};

}  // namespace zel
