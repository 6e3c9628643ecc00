// The property panel's own groups against the measurement types' table: a measurement type
// with settings of its own has its group, and no other measurement type has one.

#include <gtest/gtest.h>

#include "application/window/PropertyRows.h"
#include "interface/MeasureKinds.h"

namespace zel::application::window {
namespace {

TEST(PropertyGroups, EveryMeasurementWithSettingsHasItsGroupAndNoOtherHasOne)
{
    for (const MeasureKind& kind : kMeasureKinds) {
        SCOPED_TRACE(kind.command);
        const PropertyGroupRow* group = FindPropertyGroup(kind.type);
        EXPECT_EQ(group != nullptr, kind.options);
        if (!group)
            continue;
        EXPECT_EQ(group->type, kind.type);
        EXPECT_NE(group->items[0], 0);
        EXPECT_NE(FindPropertyRow(group->items[0]), nullptr);
    }
}

}  // namespace
}  // namespace zel::application::window
