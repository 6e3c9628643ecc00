/*
 * Erases a layer with one empty drawing pass that only clears.
 */
#include "interface/ILayer.h"

namespace zel {

ILayer::~ILayer() = default;

void ILayer::Erase() {
    Begin(true);
    End();
}

}  // namespace zel
