#pragma once
// Checks of points and rotations shared by the tests of the world maths.
#include <gtest/gtest.h>

#include "platform/Math.h"

namespace testsupport {

// Two points no farther apart than `eps`; a failure shows both.
inline ::testing::AssertionResult nearPoint(const platform::Vector3& a, const platform::Vector3& b, float eps) {
    if ((a - b).magnitude() <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

// Two quaternions that stand for the same rotation (q and -q), to `degrees`.
inline ::testing::AssertionResult sameRotation(const platform::Quaternion& a, const platform::Quaternion& b,
                                               float degrees = 0.05f) {
    if (platform::Quaternion::Angle(a, b) < degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << platform::Quaternion::Angle(a, b) << " degrees apart";
}

}  // namespace testsupport
