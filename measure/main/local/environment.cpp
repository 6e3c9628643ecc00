/*
 * Defines the destructor out of line, giving the class's vtable one home.
 */
#include "measure/main/local/environment.h"

namespace zel::measure::main::local {

environment::~environment() = default;

}  // namespace zel::measure::main::local
