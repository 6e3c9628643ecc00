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
// 3. The default binarisation, empty. IBinarization::Terminate() only writes its settings, so
//    the services that end after that step can still read it; it is deleted here, once, when
//    the library unloads. Every library that links this one (the factory's filters included)
//    has ended by then, and the bus above still exists while it goes.
tools::container::sptr<IBinarization> IBinarization::mDefBinarization;

// Constant-initialised: usable from any static constructor of any library.
ICommunicator::walk* ICommunicator::mWalk = nullptr;
std::atomic<uint32_t> IMessage::mCount{0};

}  // namespace zel
