#pragma once

#include <cstdint>

namespace zel {

// A stopwatch. Declared for the libraries to come (the environment keeps a holder for one);
// nothing implements or calls it yet.
class ITime {
public:
    ITime() = default;
    ITime(const ITime&) = delete;
    ITime& operator=(const ITime&) = delete;
    virtual ~ITime() = default;

    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual void Reset() = 0;
    // Milliseconds measured so far.
    virtual int64_t Elapsed() const = 0;
};

}  // namespace zel
