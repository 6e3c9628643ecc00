#pragma once

namespace zel::shape::ability {

// Being deleted by the user.
class IDestroy {
public:
    IDestroy() = default;
    IDestroy(const IDestroy&) = default;
    IDestroy& operator=(const IDestroy&) = default;
    virtual ~IDestroy() = default;

    // Takes the shape out of its plane (a measurement also out of its manager) and deletes
    // it: the shape is gone when this returns.
    virtual void Destroy() = 0;
};

}  // namespace zel::shape::ability
