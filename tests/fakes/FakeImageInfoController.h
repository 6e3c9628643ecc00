#pragma once

#include "interface/IShapeOption.h"
#include "interface/container/array.h"
#include "tests/fakes/NullShapeController.h"

namespace zel::fakes {

// An image-information overlay: a shape whose property is the overlay's option, with its
// seven show flags (all shown at first). The texts come from the option itself: the file name
// set by the test, the others from metadata when the test gives some.
class FakeImageInfoShape : public IShape {
public:
    FakeImageInfoShape() : IShape(eSystemImageInfo, nullptr)
    {
        mFlags.Size(IImageInfoOption::kCount);
        for (int i = 0; i < IImageInfoOption::kCount; ++i)
            mFlags[i] = true;
        mProperty = new IImageInfoOption(mFlags);
    }
    ~FakeImageInfoShape() override { mProperty = nullptr; }
    bool IsVisible() const override { return true; }
    IImageInfoOption& Option() { return static_cast<IImageInfoOption&>(*mProperty); }

    tools::container::array<bool> mFlags;
};

// A shape controller that hands out one overlay, the image information (the test's shape, not
// owned), and does nothing else.
class FakeImageInfoController : public NullShapeController {
public:
    IShape* SystemShape(IShape::eType type) override { return type == IShape::eSystemImageInfo ? mImageInfo : nullptr; }

    IShape* mImageInfo = nullptr;
};

}  // namespace zel::fakes
