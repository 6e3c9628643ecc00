// The filter catalogue against what reads it, with every library of the program loaded: each
// type id has its row, each row makes its class with its type and name and copies itself
// whole, the factory makes and copies exactly the rows marked for it, and the rows marked
// with a setting dialog are the ones the dialogs' library filled in.

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <typeinfo>

#include "factory/Factory.h"
#include "interface/IFilterUIBase.h"
#include "interface/filter/FilterCatalogue.h"
#include "tests/fakes/TestApplication.h"

namespace zel {
namespace {

std::wstring Text(const wchar_t* s) { return s ? s : L""; }

TEST(GuiFilterKinds, EveryTypeIdHasARowThatMakesItsClassNamedAndCopiedWhole)
{
    Factory factory;
    ASSERT_EQ(FilterKinds().size(), size_t(IImageFilter::eTornCurve) + 1);
    EXPECT_EQ(FindFilterKind(-1), nullptr);
    EXPECT_EQ(FindFilterKind(IImageFilter::eTornCurve + 1), nullptr);
    for (const FilterKind& kind : FilterKinds()) {
        SCOPED_TRACE(int(kind.type));
        EXPECT_EQ(FindFilterKind(kind.type), &kind);
        ASSERT_NE(kind.make, nullptr) << "no library put in the class of this row";
        std::unique_ptr<IImageFilter> filter(MakeFilter(kind.type));
        ASSERT_NE(filter, nullptr);
        EXPECT_EQ(filter->Type(), kind.type);
        // No environment here: a name is its key.
        EXPECT_EQ(Text(filter->Name()), Text(kind.name));

        filter->Enable() = !filter->Enable();
        std::unique_ptr<IImageFilter> copy(filter->Clone());
        ASSERT_NE(copy, nullptr) << "the class does not copy itself";
        EXPECT_EQ(typeid(*copy), typeid(*filter));
        EXPECT_EQ(copy->Enable(), filter->Enable());

        std::unique_ptr<IImageFilter> made(factory.CreateImageFilter(int(kind.type)));
        std::unique_ptr<IImageFilter> copied(factory.CreateImageFilter(filter.get()));
        EXPECT_EQ(made != nullptr, kind.factory);
        EXPECT_EQ(copied != nullptr, kind.factory);
        if (made) {
            EXPECT_EQ(typeid(*made), typeid(*filter));
        }
        if (copied) {
            EXPECT_EQ(typeid(*copied), typeid(*filter));
        }
    }
}

TEST(GuiFilterKinds, TheRowsWithADialogAreTheOnesTheDialogsFilledIn)
{
    fakes::TestApplication();
    Factory factory;
    QWidget parent;
    for (const FilterKind& kind : FilterKinds()) {
        SCOPED_TRACE(int(kind.type));
        EXPECT_EQ(kind.dialogMaker != nullptr, kind.dialog);
        std::unique_ptr<IImageFilter> filter(MakeFilter(kind.type));
        ASSERT_NE(filter, nullptr);
        std::unique_ptr<IFilterUIBase> page(factory.CreateFilterUI(filter.get(), &parent));
        EXPECT_EQ(page != nullptr, kind.dialog);
    }
}

TEST(GuiFilterKinds, TheDefaultPreFiltersAreDistinctRowsTheFactoryMakes)
{
    std::set<int> seen;
    for (IImageFilter::eFilterType type : DefaultPreFilters()) {
        SCOPED_TRACE(int(type));
        const FilterKind* kind = FindFilterKind(type);
        ASSERT_NE(kind, nullptr);
        EXPECT_TRUE(kind->factory);
        EXPECT_TRUE(seen.insert(type).second);
    }
    EXPECT_EQ(seen.size(), size_t(7));
}

}  // namespace
}  // namespace zel
