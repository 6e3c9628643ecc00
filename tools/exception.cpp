/*
 * Gives an exception made from a number alone the readable text "error 5" for code 5.
 */
#include "tools/exception.h"

namespace zel::tools {

exception::exception(int64_t code) : mText("error " + std::to_string(code)), mCode(code) {}

}  // namespace zel::tools
