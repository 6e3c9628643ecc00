// The process-wide objects of the interface library, in one place so that their order of
// construction is the order written here (and their destruction the reverse).

#include "interface/IMessage.h"

namespace zel {

// Constant-initialised: usable from any static constructor of any library.
std::atomic<uint32_t> IMessage::mCount{0};

}  // namespace zel
