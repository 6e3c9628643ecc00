// The process-wide objects of the interface library, in one place so that their order of
// construction is the order written here (and their destruction the reverse).

#include "interface/ICommunicator.h"
#include "interface/IMessage.h"

namespace zel {

// The bus's members: reference mode (never deletes a member), growth step 10, empty.
tools::container::set<ICommunicator> ICommunicator::mMember(true, 10);
// The bus lock.
tools::thread::critical ICommunicator::mSection;

// Constant-initialised: usable from any static constructor of any library.
ICommunicator::walk* ICommunicator::mWalk = nullptr;
std::atomic<uint32_t> IMessage::mCount{0};

}  // namespace zel
