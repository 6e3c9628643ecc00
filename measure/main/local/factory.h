#pragma once

// The program's own object factory: the factory library's, made once at start-up before any
// other library object and ended by the singleton's Terminate after every service has ended.

#include "factory/Factory.h"

namespace zel::measure::main::local {

class factory : public zel::Factory {
public:
    factory() = default;
    ~factory() override;
};

}  // namespace zel::measure::main::local
