#pragma once

#include "tools/graphic/dib.h"

namespace zel::imaging {

// The kernels' 32-bit picture is the tool library's: a view of locked pixels or the owner of
// a zero-filled buffer.
using dib = tools::graphic::dib;

}  // namespace zel::imaging
