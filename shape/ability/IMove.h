#pragma once

#include "shape/ability/IDrag.h"

namespace zel::shape::ability {

// Being moved as a whole.
class IMove : public IDrag {
public:
    virtual void Move(const IDrag::Param& param) = 0;
    virtual bool EndMove(const Parameter&) { return true; }
};

}  // namespace zel::shape::ability
