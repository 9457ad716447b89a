#pragma once
// How deep the stack has grown since a marked point, for tests that check a
// chain of work does not recurse once per item.
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace testsupport {

// Marks the current frame; `sample()` called further down the stack records
// the deepest point seen, in bytes below the mark.
class StackDepth {
public:
    [[gnu::noinline]] StackDepth() : base_(here()) {}

    [[gnu::noinline]] void sample() {
        const std::uintptr_t now = here();
        // The stack grows downwards on every platform we build for.
        if (now < base_) deepest_ = std::max(deepest_, std::size_t(base_ - now));
    }
    std::size_t deepest() const { return deepest_; }

private:
    [[gnu::noinline]] static std::uintptr_t here() {
        return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    }
    std::uintptr_t base_;
    std::size_t deepest_ = 0;
};

}  // namespace testsupport
