/*
 * Checks how a shape's type code decides its group, its child test and its result-name prefix, and
 * how shapes hold their property record. The first tests feed raw codes through a minimal shape
 * and through the static lookups. The later ones hand a probe record to a shape, which takes it
 * over, sets its back pointer and has it load defaults. Copies and assignments then share that
 * record, and a counter outside it shows the moment it is destroyed.
 */
#include "interface/IShape.h"

#include <gtest/gtest.h>

#include <string>

#include "interface/IShapeProperty.h"

namespace {

using zel::IShape;

// A record that notes when and for whom it loaded its defaults.
class ProbeProperty : public zel::IShapeProperty {
public:
    // The counter is borrowed and written in the destructor, so it must outlive the record. Tests
    // that don't count destructions leave it null.
    explicit ProbeProperty(int* destroyed = nullptr) : mDestroyed(destroyed) {}
    ~ProbeProperty() override
    {
        if (mDestroyed)
            ++*mDestroyed;
    }
    void Save(zel::IArchive&) const override {}
    void Load(zel::IArchive&) override {}
    // Takes a snapshot of the owner and its type during the call. A shape that loaded defaults
    // before setting the back pointer would leave a null owner and eNone here, which reading
    // Shape() afterwards could not reveal.
    void LoadDefault() override
    {
        ++mLoads;
        mOwnerAtLoad = Shape();
        mTypeAtLoad = Shape() ? Shape()->Type() : IShape::eNone;
    }

    int mLoads = 0;
    IShape* mOwnerAtLoad = nullptr;
    IShape::eType mTypeAtLoad = IShape::eNone;
    int mColour = 0;  // stands in for the line colour
    int* mDestroyed;
};

// The least that makes a shape constructible. The record goes straight to the base, which owns it
// from then on, so no test deletes a record itself.
class PlainShape : public IShape {
public:
    PlainShape(eType type, zel::IShapeProperty* property) : IShape(type, property) {}
    bool IsVisible() const override { return true; }
};

// The code is a plain number and not an enumerator, so that rows can also hold values outside the
// groups, such as 0x20000.
struct TypeCase {
    uint32_t code;
    bool comment, measure, system, child;
    const wchar_t* prefix;
};

// Every code of the three groups with its group tests and result-name prefix, and the codes
// around the edges of the tables.
const TypeCase kTypes[] = {
    {0x0, false, false, false, false, L""},
    {0x10001, true, false, false, false, L""},
    {0x10002, true, false, false, false, L""},
    {0x1000a, true, false, false, false, L""},
    {0x100001, false, true, false, false, L"L"},
    {0x100002, false, true, false, false, L"BC"},
    {0x100003, false, true, false, false, L"BA"},
    {0x100004, false, true, false, false, L"AN"},
    {0x100005, false, true, false, false, L"TR"},
    {0x100006, false, true, false, false, L"PG"},
    {0x100007, false, true, false, false, L"PP"},
    {0x100008, false, true, false, false, L"CC"},
    {0x100009, false, true, false, false, L"AM"},
    {0x10000a, false, true, false, false, L"AW"},
    {0x10000b, false, true, false, false, L"YY"},  // horizontal distance: crossed on purpose
    {0x10000c, false, true, false, false, L"XX"},  // vertical distance
    {0x10000d, false, true, false, false, L"XY"},
    {0x10000e, false, true, false, false, L"PL"},
    {0x10000f, false, true, false, false, L"G"},
    {0x100010, false, true, false, false, L"AT"},
    {0x100011, false, true, false, false, L"AC"},
    {0x100012, false, true, false, false, L"LABEL"},
    {0x100013, false, true, false, false, L"CHILD"},  // the label itself: not a child
    {0x100014, false, true, false, false, L""},
    {0x100015, false, true, false, true, L""},
    {0x100018, false, true, false, true, L""},
    {0x10001a, false, true, false, true, L""},
    {0x10001b, false, true, false, false, L""},  // beyond the table
    {0x100000, false, true, false, false, L""},  // the group bit alone
    {0x1000001, false, false, true, false, L""},
    {0x1000006, false, false, true, false, L""},
    {0x1000009, false, false, true, false, L""},
    {0x100000a, false, false, true, false, L""},
    {0x20000, false, false, false, false, L""},  // no group bit
};

TEST(ShapeType, GroupTestsChildTestAndPrefixes)
{
    for (const TypeCase& c : kTypes) {
        // Names the failing row in hex, since all rows run through the same expectations.
        SCOPED_TRACE(testing::Message() << std::hex << "code 0x" << c.code);
        const auto type = static_cast<IShape::eType>(c.code);
        PlainShape shape(type, nullptr);
        EXPECT_EQ(shape.Type(), type);
        EXPECT_EQ(shape.IsComment(), c.comment);
        EXPECT_EQ(shape.IsMeasure(), c.measure);
        EXPECT_EQ(shape.IsSystem(), c.system);
        EXPECT_EQ(shape.IsChild(), c.child);
        // The static test and the member must agree for the same code. For 0x100013 both say
        // false, for 0x100015 both say true.
        EXPECT_EQ(IShape::IsChild(type), c.child);
        // Wrapped in wstring to compare the characters; two wide pointers would be compared by
        // address.
        EXPECT_EQ(std::wstring(IShape::Prefix(type)), std::wstring(c.prefix));
    }
}

TEST(ShapeType, PrefixTableHasTwentySixEntriesEndingEmpty)
{
    // The low part of the measure codes runs from 1 to 0x1a, which is 26, so 0x10001a is the last
    // code with an entry and 0x10001b already falls outside.
    EXPECT_EQ(IShape::kPrefixCount, 26);
    for (uint32_t code = 0x100014; code <= 0x10001a; ++code)
        EXPECT_STREQ(IShape::Prefix(static_cast<IShape::eType>(code)), L"");
    // With all bits set the code carries the measure bit too, yet the lookup must answer with an
    // empty string and not index far past the table.
    EXPECT_STREQ(IShape::Prefix(static_cast<IShape::eType>(0xffffffffu)), L"");
}

TEST(ShapeType, ResultNamesArePrefixAndNumber)
{
    EXPECT_EQ(std::wstring(IShape::ResultName(IShape::eMeasureXLine, 1).Safe()), L"YY1");
    EXPECT_EQ(std::wstring(IShape::ResultName(IShape::eMeasureYLine, 1).Safe()), L"XX1");
    EXPECT_EQ(std::wstring(IShape::ResultName(IShape::eMeasureLine, 12).Safe()), L"L12");
    // This type has an empty prefix, so the name is the bare number.
    EXPECT_EQ(std::wstring(IShape::ResultName(IShape::eMeasureACountChild, 7).Safe()), L"7");
}

TEST(ShapeType, VersionIs100)
{
    EXPECT_EQ(IShape::Version(), 100);
}

TEST(ShapeProperty, RecordPointsBackAndLoadsTheDefaultOfItsType)
{
    auto* record = new ProbeProperty;
    PlainShape shape(IShape::eCommentText, record);
    EXPECT_EQ(shape.Property(), record);
    // Constructing the shape is enough to load the defaults, and it happens once. The next two
    // checks show that owner and type were already in place at that moment.
    EXPECT_EQ(record->mLoads, 1);
    EXPECT_EQ(record->mOwnerAtLoad, &shape);
    EXPECT_EQ(record->mTypeAtLoad, IShape::eCommentText);
    EXPECT_EQ(record->Shape(), &shape);
}

TEST(ShapeProperty, NullRecordAndBaseDefaults)
{
    PlainShape shape(IShape::eSystemGrid, nullptr);
    EXPECT_EQ(shape.Property(), nullptr);
    EXPECT_EQ(shape.Label(), nullptr);
    EXPECT_EQ(shape.ParentMeasure(), nullptr);
    // Has no result to check: the base version only has to return on a shape without a record.
    shape.Recalc();
}

TEST(ShapeProperty, CopiesShareTheRecordUntilTheLastGoes)
{
    int destroyed = 0;
    auto* record = new ProbeProperty(&destroyed);
    {
        // Made on the heap so that it can be deleted while the copy still lives.
        auto* source = new PlainShape(IShape::eCommentLine, record);
        PlainShape copy(*source);
        EXPECT_EQ(copy.Type(), IShape::eCommentLine);
        EXPECT_EQ(copy.Property(), source->Property());
        // Written through one shape and read through the other, which fails if copying cloned the
        // record.
        static_cast<ProbeProperty*>(source->Property())->mColour = 7;
        EXPECT_EQ(static_cast<ProbeProperty*>(copy.Property())->mColour, 7);
        EXPECT_EQ(record->mLoads, 1);  // copying loads nothing

        delete source;
        EXPECT_EQ(destroyed, 0);
        // The record outlives its owner in the copy; it no longer points at freed memory.
        EXPECT_EQ(record->Shape(), nullptr);
    }
    // The copy was the last holder, so leaving its scope destroyed the record, exactly once.
    EXPECT_EQ(destroyed, 1);
}

TEST(ShapeProperty, AssignmentDropsTheOldRecordWithItsLastSharer)
{
    // Declared before the shapes: locals are destroyed in reverse order, so the counters still
    // exist when the records increment them at the end of the test.
    int destroyedA = 0;
    int destroyedB = 0;
    PlainShape a(IShape::eCommentLine, new ProbeProperty(&destroyedA));
    PlainShape b(IShape::eMeasureLine, new ProbeProperty(&destroyedB));
    // b was the only holder of its record, which therefore goes at once. The record of a gains a
    // second holder, and the type is taken over along with it.
    b = a;
    EXPECT_EQ(destroyedB, 1);
    EXPECT_EQ(destroyedA, 0);
    EXPECT_EQ(b.Type(), IShape::eCommentLine);
    EXPECT_EQ(b.Property(), a.Property());
}

TEST(ShapeProperty, DeletedThroughTheBaseDestroysTheRecord)
{
    int destroyed = 0;
    IShape* shape = new PlainShape(IShape::eCommentDot, new ProbeProperty(&destroyed));
    // Relies on the virtual destructor of the base, since the static type is IShape.
    delete shape;
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
