/*
 * Terminate releases mDefBinarization; the destructor is merely defined out of line.
 */
#include "interface/IBinarization.h"

namespace zel {

IBinarization::~IBinarization() = default;

void IBinarization::Terminate()
{
    mDefBinarization.Release();
}

}  // namespace zel
