/*
 * Checks who destroys an object held by sptr or comptr, and when. Handles are copied, reassigned,
 * released and dropped in inner blocks, while counters outside the blocks record destructor or
 * Release calls. An owning group of handles must end its object once, with the last handle; a
 * borrowing one leaves it to the test. sptr deletes its object, whereas comptr calls the object's
 * own Release and lets that decide. The remaining tests cover handles crossing threads and Addr,
 * which exposes the stored pointer for writing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "interface/container/comptr.h"
#include "interface/container/counted.h"
#include "interface/container/sptr.h"
#include "tests/interface/container_counted.h"

namespace container_ptr_test {

namespace {

using containertest::Counted;
using containertest::CountedChild;
using containertest::Tally;
using zel::tools::container::comptr;
using zel::tools::container::counted;
using zel::tools::container::sptr;

// The assign/release table: a handle holding the old object, alone or beside a copy, owning
// or borrowing, gets one operation. Each row says whether the old object is destroyed by the
// operation itself, and whether each object is destroyed once every handle is gone. An
// owned object must be destroyed exactly once, a borrowed one never.
enum class Op { AssignNew, AssignSame, AssignNull, Release };

// The destruction counts are per object. newDestroyedAtEnd is 0 both when the new object was never
// handed over and when it was handed to a borrowing handle; in either case the test still has to
// delete it.
struct Row {
    const char* name;
    bool shared;
    bool borrowed;
    Op op;
    int oldDestroyedByOp;
    int oldDestroyedAtEnd;
    int newDestroyedAtEnd;
    bool emptyAfter;
};

// For a shared owner that assigns a new object, the copy keeps the old one alive during the
// operation (0). Both objects are gone once the block closes (1 and 1).
const Row kRows[] = {
    {"sole owner assigns a new object", false, false, Op::AssignNew, 1, 1, 1, false},
    {"sole owner assigns the same object", false, false, Op::AssignSame, 0, 1, 0, false},
    {"sole owner assigns null", false, false, Op::AssignNull, 1, 1, 0, true},
    {"sole owner releases", false, false, Op::Release, 1, 1, 0, true},
    {"shared owner assigns a new object", true, false, Op::AssignNew, 0, 1, 1, false},
    {"shared owner assigns the same object", true, false, Op::AssignSame, 0, 1, 0, false},
    {"shared owner assigns null", true, false, Op::AssignNull, 0, 1, 0, true},
    {"shared owner releases", true, false, Op::Release, 0, 1, 0, true},
    // A borrowing handle keeps borrowing what it is given.
    {"sole borrower assigns a new object", false, true, Op::AssignNew, 0, 0, 0, false},
    {"sole borrower assigns the same object", false, true, Op::AssignSame, 0, 0, 0, false},
    {"sole borrower releases", false, true, Op::Release, 0, 0, 0, true},
    {"shared borrower assigns a new object", true, true, Op::AssignNew, 0, 0, 0, false},
    {"shared borrower releases", true, true, Op::Release, 0, 0, 0, true},
};

TEST(ContainerSptr, AssignAndReleaseTable) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        Tally oldTally, newTally;
        Counted* oldObject = new Counted(oldTally, 1);
        Counted* newObject = new Counted(newTally, 2);
        {
            sptr<Counted> handle(oldObject, row.borrowed);
            // Held by pointer so that a second handle exists just for the shared rows. It must be
            // made before the operation, while handle still has the old object.
            std::unique_ptr<sptr<Counted>> copy;
            if (row.shared)
                copy = std::make_unique<sptr<Counted>>(handle);
            switch (row.op) {
            case Op::AssignNew: handle = newObject; break;
            case Op::AssignSame: handle = oldObject; break;
            // The cast gives the null the type Counted*, so it goes through the same pointer
            // assignment as the two cases above.
            case Op::AssignNull: handle = static_cast<Counted*>(nullptr); break;
            case Op::Release: handle.Release(); break;
            }
            EXPECT_EQ(oldTally.destroyed, row.oldDestroyedByOp);
            EXPECT_EQ(handle.IsEmpty(), row.emptyAfter);
            if (row.op == Op::AssignNew) {
                EXPECT_EQ(handle.Get(), newObject);
            }
            if (copy) {
                EXPECT_EQ(copy->Get(), oldObject) << "the other handle keeps the old object";
            }
        }
        EXPECT_EQ(oldTally.destroyed, row.oldDestroyedAtEnd);
        EXPECT_EQ(newTally.destroyed, row.newDestroyedAtEnd);
        // A count of zero means no handle took responsibility, so the object is still the test's
        // to delete. Deleting without this check would destroy owned objects twice.
        if (oldTally.destroyed == 0)
            delete oldObject;
        if (newTally.destroyed == 0)
            delete newObject;
    }
}

TEST(ContainerSptr, CopiesSeeReassignmentsMadeThroughEachOther) {
    Tally tally;
    sptr<Counted> a(new Counted(tally, 1));
    sptr<Counted> b = a;
    sptr<Counted> c;
    c = b;
    EXPECT_EQ(c->Id(), 1);
    // Self-assignment must neither drop the object nor empty the handle.
    c = c;
    EXPECT_EQ(c->Id(), 1);
    // Assigning through a shared handle gives it a body of its own.
    c = new Counted(tally, 2);
    EXPECT_EQ(a->Id(), 1);
    EXPECT_EQ(c->Id(), 2);
    // Object 1 now has b as its last handle, as c moved on to object 2. Reassigning b below
    // therefore destroys it, while object 2 gains a second handle.
    a.Release();
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(b->Id(), 1);
    EXPECT_EQ(tally.destroyed, 0);
    b = c;
    EXPECT_EQ(tally.destroyed, 1) << "object 1 went with its last handle";
}

TEST(ContainerSptr, DeletesThroughTheVirtualDestructor) {
    Tally tally, children;
    { sptr<Counted> p(new CountedChild(tally, 1, children)); }
    // This tally is touched by the derived class alone, so it would stay at 0 if the delete
    // stopped at the base destructor.
    EXPECT_EQ(children.destroyed, 1);
    EXPECT_EQ(tally.destroyed, 1);
}

TEST(ContainerSptr, AReleasedBorrowerOwnsWhatItIsGivenNext) {
    Tally tally;
    Counted borrowed(tally, 1);
    sptr<Counted> p(&borrowed, true);
    EXPECT_TRUE(p.Reference());
    // Release also clears the borrowing flag. Assigning without it would keep the handle
    // borrowing, and object 2 would never be deleted.
    p.Release();
    EXPECT_FALSE(p.Reference());
    p = new Counted(tally, 2);
    p.Release();
    EXPECT_EQ(tally.destroyed, 1);
}

// The last handle may go on any thread; the pointee must be deleted exactly once.
TEST(ContainerSptrThreads, HandlesCrossThreads) {
    for (int round = 0; round < 50; ++round) {
        Tally tally;
        {
            sptr<Counted> p(new Counted(tally, round));
            std::vector<std::thread> threads;
            // Each thread's closure gets its own handle before p is released, so the object
            // outlives p. The 200 inner copies make the threads raise and lower the shared count
            // at the same time.
            for (int t = 0; t < 4; ++t)
                threads.emplace_back([copy = p]() mutable {
                    for (int i = 0; i < 200; ++i) {
                        sptr<Counted> again = copy;
                        (void)again->Id();
                    }
                });
            p.Release();
            for (std::thread& t : threads)
                t.join();
        }
        // The tally is a plain int, which works because a single destructor call changes it and
        // the joins come before this read.
        EXPECT_EQ(tally.destroyed, 1);
    }
}

// A reference-counted object as comptr holds it: records every Release.
class Resource : public counted {
public:
    // The object keeps the addresses of both arguments, so the caller's variables must outlive it.
    explicit Resource(int& releases, bool& destroyed) : mReleases(&releases), mDestroyed(&destroyed) {}
    ~Resource() override { *mDestroyed = true; }
    // Counts the call, then forwards to the base, which does the real counting. The qualified name
    // is needed, as a plain Release() would call this method again.
    unsigned long Release() noexcept {
        ++*mReleases;
        return counted::Release();
    }

private:
    int* mReleases;
    bool* mDestroyed;
};

TEST(ContainerComptr, ReleasesExactlyOnceWhenTheLastHandleGoes) {
    int releases = 0;
    bool destroyed = false;
    {
        comptr<Resource> a(new Resource(releases, destroyed));
        comptr<Resource> b = a;
        {
            std::vector<comptr<Resource>> copies(5, a);
            // The handles are counted among themselves, apart from the object's own count.
            // Dropping b and then the five copies therefore reaches the object zero times, and a's
            // end makes the one call.
            b.Release();  // one of several handles: nothing released
            EXPECT_EQ(releases, 0);
        }
        EXPECT_EQ(releases, 0);
    }
    EXPECT_EQ(releases, 1);
    EXPECT_TRUE(destroyed);
}

TEST(ContainerComptr, SoleReleaseAndReassignReleaseAtOnce) {
    int releases = 0;
    bool firstGone = false, secondGone = false;
    comptr<Resource> p(new Resource(releases, firstGone));
    p = new Resource(releases, secondGone);
    EXPECT_EQ(releases, 1);
    EXPECT_TRUE(firstGone);
    p.Release();
    EXPECT_EQ(releases, 2);
    EXPECT_TRUE(secondGone);
    // The handle is already empty, so a repeated Release must not reach the object again.
    p.Release();
    EXPECT_EQ(releases, 2);
}

TEST(ContainerComptr, AReferenceBodyNeverReleases) {
    int releases = 0;
    bool destroyed = false;
    Resource* resource = new Resource(releases, destroyed);
    {
        comptr<Resource> borrowed(resource, true);
        comptr<Resource> copy = borrowed;
    }
    EXPECT_EQ(releases, 0);
    // The two borrowing handles left the object's initial reference untouched, so this one call
    // ends it.
    resource->Release();
    EXPECT_TRUE(destroyed);
}

// An out-parameter maker, as the drawing layer's factories hand out their objects.
void Make(Resource** out, int& releases, bool& destroyed) { *out = new Resource(releases, destroyed); }

TEST(ContainerComptr, AddrOnAReleasedPointerReceivesAnObjectItThenOwns) {
    int releases = 0;
    bool firstGone = false, made = false;
    comptr<Resource> p(new Resource(releases, firstGone));
    // The handle has to be emptied first: Make writes straight into the slot and would overwrite a
    // held pointer without releasing it. The second Release below then brings the count to 2.
    p.Release();
    Make(p.Addr(), releases, made);
    EXPECT_FALSE(p.IsEmpty());
    p.Release();
    EXPECT_EQ(releases, 2);
    EXPECT_TRUE(made);
}

TEST(ContainerPtrDeathTest, AddrOnASharedBodyAsserts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Tally tally;
    sptr<Counted> a(new Counted(tally, 1));
    sptr<Counted> b = a;
    // In a debug build the statement runs in a child process that must die with this message, so a
    // stays unchanged here. With NDEBUG it runs in this process, which is why the checks on its
    // effect are compiled for that case alone. The pattern is a regular expression, hence the
    // escaped parentheses.
    EXPECT_DEBUG_DEATH(a.Addr(), "Addr\\(\\) on a shared pointer body");
#ifdef NDEBUG
    // Without the assertion the handle takes a private empty body: the other keeps its object.
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(b->Id(), 1);
#endif
}

}  // namespace

}  // namespace container_ptr_test
