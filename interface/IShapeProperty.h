#pragma once

#include <cstdint>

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

    virtual void Save(IArchive& archive) const = 0;
    virtual void Load(IArchive& archive) = 0;
    // Takes the current default record of the owner's type from the measure setting.
    virtual void LoadDefault() = 0;

protected:
    IShape* mShape = nullptr;
};

}  // namespace zel
