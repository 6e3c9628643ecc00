#pragma once

// The program's own environment: the library's concrete environment, made once at start-up
// (after the factory, before every other service) and ended last.

#include "environment/Environment.h"

namespace zel::measure::main::local {

class environment : public zel::environment::Environment {
public:
    environment() = default;
    ~environment() override;
};

}  // namespace zel::measure::main::local
