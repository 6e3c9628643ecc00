// The process-wide objects of the interface library, in one place so that their order of
// construction is the order written here (and their destruction the reverse). They are
// built when the library is loaded, before any code of a library that links it runs.
//
// The singleton registrations stay in interface/Singletons.cpp: they are constant-initialised
// pointers, so their place relative to these does not matter.

#include "interface/IBinarization.h"
#include "interface/ICommunicator.h"
#include "interface/IMessage.h"

namespace zel {

// 1. The bus's members: reference mode (never deletes a member), growth step 10, empty.
//    Destroyed at unload; every member must have left by then.
tools::container::set<ICommunicator> ICommunicator::mMember(true, 10);
// 2. The bus lock.
tools::thread::critical ICommunicator::mSection;
// 3. The default binarisation, empty. The holder itself is never destroyed, so a default
//    still held at unload is not deleted behind the back of the services it depends on;
//    IBinarization::Terminate() releases it.
tools::container::sptr<IBinarization>& IBinarization::mDefBinarization =
    *new tools::container::sptr<IBinarization>();

// Constant-initialised: usable from any static constructor of any library.
ICommunicator::walk* ICommunicator::mWalk = nullptr;
std::atomic<uint32_t> IMessage::mCount{0};

}  // namespace zel
