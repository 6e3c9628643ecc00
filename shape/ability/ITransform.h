#pragma once

#include "shape/ability/IDrag.h"

namespace zel::shape::ability {

// Being reshaped by the held grip of its tracker.
class ITransform : public IDrag {
public:
    virtual void Transform(const IDrag::Param& param) = 0;
    virtual bool EndTransform(const Parameter&) { return true; }
};

}  // namespace zel::shape::ability
