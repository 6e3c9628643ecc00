/*
 * Checks that an exception holds a text with code 0, or a code from which its text is made.
 */
#include "tools/exception.h"

#include <gtest/gtest.h>

using zel::tools::exception;

TEST(Exception, CarriesTextOrCode)
{
    try {
        throw exception("file CopyFile");
    } catch (const exception& e) {
        EXPECT_STREQ("file CopyFile", e.what());
        EXPECT_EQ(0, e.Code());
    }
    try {
        throw exception(int64_t{42});
    } catch (const exception& e) {
        EXPECT_EQ(42, e.Code());
        EXPECT_STREQ("error 42", e.Text());
    }
    // A null text reads as an empty string.
    EXPECT_STREQ("", exception(static_cast<const char*>(nullptr)).what());
}
