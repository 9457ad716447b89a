#pragma once
// Checks shared by the tests of the UI model.
#include <gtest/gtest.h>

#include <string>

#include "platform/Math.h"

namespace testsupport {

// Each edge of `got` equals `want`'s; `what` names the case in a failure.
inline void expectRect(const platform::Rect& got, const platform::Rect& want, const std::string& what = "") {
    SCOPED_TRACE(what);
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.width, want.width);
    EXPECT_FLOAT_EQ(got.height, want.height);
}

}  // namespace testsupport
