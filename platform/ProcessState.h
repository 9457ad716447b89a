#pragma once
// Process-wide state that a test must be able to reset, as if the process had
// started anew (queues, caches, static instances, once-per-process flags).
// Each owner registers one reset function from its own source file:
//   TANDREL_PROCESS_RESET(resetFoo) { Foo::queue.clear(); Foo::instance = nullptr; }
#include <functional>

namespace platform {

struct ProcessState {
    static void registerReset(void (*fn)());
    // Runs every registered reset.
    static void resetAll();
};

namespace detail {
struct ResetRegistrar {
    explicit ResetRegistrar(void (*fn)()) { ProcessState::registerReset(fn); }
};
}  // namespace detail

}  // namespace platform

#define TANDREL_PROCESS_RESET(name)                                                   \
    static void name();                                                               \
    static ::platform::detail::ResetRegistrar name##_registrar_instance{&name};        \
    static void name()
