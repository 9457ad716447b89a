#pragma once
// A marker for fields that hold a set of flags of an enumeration: the scene
// editor shows such a field as a multi-choice mask. It has no behaviour when the
// game runs.

namespace davazi::sdk {

struct EnumMask {
    constexpr EnumMask() {}
};

}  // namespace davazi::sdk
