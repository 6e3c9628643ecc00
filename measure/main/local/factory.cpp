/*
 * Keeps the destructor out of line, so the vtable is emitted once.
 */
#include "measure/main/local/factory.h"

namespace zel::measure::main::local {

factory::~factory() = default;

}  // namespace zel::measure::main::local
