#pragma once

// singleton<T>: a process-wide service reached from every library without being passed
// around. Constructing the concrete object registers it (the most recently constructed one
// wins); Instance() returns it; Terminate() deletes it and clears the registration. A copy
// is not registered. Destroying the registered object any other way also clears the
// registration, so Instance() never hands out a destroyed object.
//
// Each T's registration is stored once in the process, in the library that owns T; every
// other library uses that one definition. Define it in one source of that library with
//     ZEL_SINGLETON_STORAGE(zel::IUnit);
// and make the specialisation visible where T is declared (the interface library's five are
// declared below).
//
// Threads: registration and Terminate() run on the thread that starts and ends the program,
// before workers start and after they end; Instance() is a plain read from any thread.

namespace zel::tools::algorithm {

template <class T>
class singleton {
public:
    singleton() noexcept { mObject = this; }
    singleton(const singleton&) noexcept {}
    singleton& operator=(const singleton&) noexcept { return *this; }

    virtual ~singleton() {
        if (mObject == this)
            mObject = nullptr;
    }

    // Deletes the registered object, whichever instance this is called on. The registration
    // is cleared before the object is destroyed, so its destructor already sees null.
    virtual void Terminate() {
        singleton* object = mObject;
        mObject = nullptr;
        delete object;
    }

    static T* Instance() noexcept { return static_cast<T*>(mObject); }

protected:
    // Kept as the base pointer: the base constructor registers before T exists, and the
    // conversion to T* is made only once the object is whole.
    static singleton* mObject;
};

}  // namespace zel::tools::algorithm

#define ZEL_SINGLETON_STORAGE(T)                                                        \
    template <>                                                                         \
    ::zel::tools::algorithm::singleton<T>* ::zel::tools::algorithm::singleton<T>::mObject = \
        nullptr

// The services whose registration the interface library stores (interface/Singletons.cpp).
namespace zel {
class IFactory;
class IEnvironment;
class IApplication;
class IMeasureSetting;
class IUnit;
}  // namespace zel

namespace zel::tools::algorithm {
template <>
singleton<zel::IFactory>* singleton<zel::IFactory>::mObject;
template <>
singleton<zel::IEnvironment>* singleton<zel::IEnvironment>::mObject;
template <>
singleton<zel::IApplication>* singleton<zel::IApplication>::mObject;
template <>
singleton<zel::IMeasureSetting>* singleton<zel::IMeasureSetting>::mObject;
template <>
singleton<zel::IUnit>* singleton<zel::IUnit>::mObject;
}  // namespace zel::tools::algorithm
