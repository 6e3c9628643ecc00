#pragma once

// Element types for the container tests that count their own lives, so a test can tell
// exactly which objects a container destroyed, copied or left alone.

#include <string>

namespace containertest {

struct Tally {
    int made = 0;
    int destroyed = 0;
    int Alive() const { return made - destroyed; }
};

// Polymorphic object as held by sets, sptr and the maps: the containers delete it through
// its virtual destructor.
class Counted {
public:
    Counted(Tally& tally, int id) : mTally(&tally), mId(id) { ++mTally->made; }
    virtual ~Counted() { ++mTally->destroyed; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    int Id() const { return mId; }

private:
    Tally* mTally;
    int mId;
};

// Derived class: an owner that deletes through the base must still run this destructor.
class CountedChild : public Counted {
public:
    CountedChild(Tally& tally, int id, Tally& childTally)
        : Counted(tally, id), mChildTally(&childTally) { ++mChildTally->made; }
    ~CountedChild() override { ++mChildTally->destroyed; }

private:
    Tally* mChildTally;
};

// Value element with a non-trivial life: counts constructions (default, copy and move) and
// destructions through a process-wide tally, and carries a string that points into itself
// while short.
struct Value {
    static Tally& Lives() {
        static Tally tally;
        return tally;
    }
    Value() { ++Lives().made; }
    explicit Value(const wchar_t* text) : text(text) { ++Lives().made; }
    Value(const Value& o) : text(o.text) { ++Lives().made; }
    Value(Value&& o) noexcept : text(std::move(o.text)) { ++Lives().made; }
    Value& operator=(const Value&) = default;
    ~Value() { ++Lives().destroyed; }
    bool operator==(const Value& o) const { return text == o.text; }

    std::wstring text;
};

}  // namespace containertest
