#pragma once

// ISingleton<T>: the base through which the environment, the application, the measure
// setting and the unit table become process-wide singletons. Its constructor registers the
// object (see interface/container/singleton.h for the rules); it adds nothing else.

#include "interface/container/singleton.h"

namespace zel {

template <class T>
class ISingleton : public tools::algorithm::singleton<T> {
public:
    ISingleton() noexcept { this->mObject = this; }
    ISingleton(const ISingleton& other) noexcept : tools::algorithm::singleton<T>(other) {}
    ISingleton& operator=(const ISingleton&) noexcept { return *this; }
    ~ISingleton() override = default;
};

}  // namespace zel
