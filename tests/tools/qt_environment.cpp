// Fonts, text layout and the clipboard need Qt's application: the tool library's tests have
// it from the start.
#include <gtest/gtest.h>

#include "tests/fakes/TestApplication.h"

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override { zel::fakes::TestApplication(); }
};

[[maybe_unused]] ::testing::Environment* const gQt =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
