#pragma once

// Foundation of the container templates: ownership policies, the count word at the head of
// every shared body, and the handle root. A container object is only a handle; copying a
// handle shares the body, so every copy sees and changes the same elements.
//
// Threads: the count word is atomic, so handles of one body may be copied and destroyed on
// different threads. The elements themselves are not guarded: two threads must not use one
// body's elements at the same time unless an outside lock serialises them.

#include <atomic>
#include <cstdint>
#include <type_traits>

namespace zel::tools::container {

// Ownership and storage policies. They carry no data; the bodies derive from them so that a
// policy is visible in the type (std::is_base_of tells the templates which rule applies).
namespace pif {

// The pointee is destroyed through its virtual destructor by its last owner.
struct object {};
// The pointee is released with its own Release() instead of being deleted.
struct com {};
// Values are never destroyed: the container borrows them.
struct none {};

namespace array {
struct _base {};
// Plain data: elements are moved bitwise, so they must be trivially relocatable.
struct data : _base {};
// Objects constructed and destroyed in place; moved bitwise only when that is sound.
struct object : _base {};
}  // namespace array

namespace set {
// Slots hold T*; the set destroys what it drops unless the body is in reference mode.
struct object : array::data {};
}  // namespace set

}  // namespace pif

// Element types that stay valid when their bytes are moved to another address. Trivially
// copyable types (plain data, pointers) are; a type that points into itself (std::wstring's
// short-string buffer) is not. A type of ours that is known to survive a bitwise move may
// specialise this to true.
template <class T>
struct relocatable : std::bool_constant<std::is_trivially_copyable_v<T>> {};

template <class T>
inline constexpr bool relocatable_v = relocatable<T>::value;

namespace base {

// The count word: bits 0-30 count the handles that share the body; bit 31 is the reference
// flag (the body does not own what it holds). Counting changes only bits 0-30, wrapping
// inside that field.
template <class P>
class _counter : public P {
public:
    static constexpr uint32_t kReference = 0x80000000u;
    static constexpr uint32_t kCountMask = 0x7FFFFFFFu;

    explicit _counter(uint32_t word = 1) noexcept : mCounter(word) {}
    _counter(const _counter&) = delete;
    _counter& operator=(const _counter&) = delete;
    virtual ~_counter() = default;

    uint32_t Word() const noexcept { return mCounter.load(std::memory_order_acquire); }
    uint32_t Count() const noexcept { return Word() & kCountMask; }
    bool Reference() const noexcept { return (Word() & kReference) != 0; }

    void Reference(bool on) noexcept {
        if (on)
            mCounter.fetch_or(kReference, std::memory_order_acq_rel);
        else
            mCounter.fetch_and(kCountMask, std::memory_order_acq_rel);
    }

    // Returns the new count.
    uint32_t Increment() noexcept { return _Step(1u); }
    // Returns the new count; the caller destroys the body when it reaches 0.
    uint32_t Decrement() noexcept { return _Step(kCountMask); }  // + 0x7FFFFFFF == - 1 mod 2^31

private:
    uint32_t _Step(uint32_t delta) noexcept {
        uint32_t old = mCounter.load(std::memory_order_relaxed);
        uint32_t next;
        do {
            next = (old & kReference) | ((old + delta) & kCountMask);
        } while (!mCounter.compare_exchange_weak(old, next, std::memory_order_acq_rel,
                                                 std::memory_order_relaxed));
        return next & kCountMask;
    }

    std::atomic<uint32_t> mCounter;
};

// Element-type base of the bodies; names the element type, adds nothing.
template <class T, class P>
class _elem : public _counter<P> {
public:
    using _counter<P>::_counter;
};

// The root of every handle: one pointer to a shared body, never null.
template <class Body>
class _base {
public:
    // A new empty body, count 1.
    _base() : mBody(new Body()) {}
    // Adopts the body as it is (no count change).
    explicit _base(Body* body) noexcept : mBody(body) {}
    _base(const _base& other) noexcept : mBody(other.mBody) { mBody->Increment(); }

    // Counts the other body up before leaving ours, so assigning a handle to itself (or to
    // another handle of the same body) leaves everything as it was.
    _base& operator=(const _base& other) noexcept {
        Body* body = other.mBody;
        body->Increment();
        _Leave();
        mBody = body;
        return *this;
    }

    virtual ~_base() { _Leave(); }

protected:
    // Drops this handle's count; the last handle destroys the body.
    void _Leave() noexcept {
        if (mBody->Decrement() == 0)
            delete mBody;
    }

    // Leaves the current body and adopts another (count already set by the caller).
    void _Adopt(Body* body) noexcept {
        _Leave();
        mBody = body;
    }

    Body* mBody;
};

}  // namespace base
}  // namespace zel::tools::container
