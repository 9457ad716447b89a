#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   platform::Routine Blink(Foo* self) {
//       co_await platform::WaitForSeconds{1.5f};   // scaled game time
//       co_await platform::NextFrame{};
//       co_await platform::WaitUntil{[self] { return self->ready; }};  // see WaitUntil
//   }
//   component->StartCoroutine(Blink(this));
//
// A routine runs at once up to its first wait and then resumes in the frame's
// routine step (end-of-frame waits at the end of the frame). An exception ends
// that routine only (it is logged); deactivating or destroying the owner ends it.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

struct WaitForSeconds {
    float seconds = 0;
};
struct WaitForSecondsRealtime {
    float seconds = 0;
};
struct NextFrame {};
struct WaitForEndOfFrame {};
// Waits until `condition` answers true (checked once per frame).
//
// GCC 12 destroys the temporaries of a co_await operand twice. So the awaitable
// is trivially destructible (its condition lives on the heap behind a plain
// pointer and is taken out when awaited), and a condition that owns something
// (a closure capturing a shared_ptr, say) must be named before the co_await:
//   auto done = [h] { return h->done(); };
//   co_await platform::WaitUntil{done};
// Closures that capture only references or pointers may be written inline.
// A WaitUntil that is never awaited leaks its condition.
class WaitUntil {
public:
    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, WaitUntil>>>
    explicit WaitUntil(F&& condition) : condition_(new std::function<bool()>(std::forward<F>(condition))) {
        static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::decay_t<F>>,
                      "name a condition that owns something before co_await (see WaitUntil)");
    }

    // The condition, once: later calls (and copies) give an empty one.
    std::function<bool()> take() const {
        std::function<bool()>* p = condition_;
        condition_ = nullptr;
        if (p == nullptr) return {};
        std::function<bool()> out = std::move(*p);
        delete p;
        return out;
    }

private:
    mutable std::function<bool()>* condition_ = nullptr;
};
static_assert(std::is_trivially_destructible_v<WaitUntil>);

struct WaitState {
    enum class Kind { None, NextFrame, Seconds, RealSeconds, EndOfFrame, Until };
    Kind kind = Kind::None;
    double until = 0;        // target on the scaled or unscaled game clock
    std::int64_t frame = 0;  // frame in which the wait began
    std::function<bool()> condition;
};

namespace detail {
// Filled in by the clock (host); kept here so the awaitables stay header-only.
double routineScaledNow();
double routineUnscaledNow();
std::int64_t routineFrameNow();
}  // namespace detail

class Routine {
public:
    struct promise_type {
        WaitState wait;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitForSeconds w) {
            wait = {WaitState::Kind::Seconds, detail::routineScaledNow() + w.seconds,
                    detail::routineFrameNow(), {}};
            return {};
        }
        std::suspend_always await_transform(WaitForSecondsRealtime w) {
            wait = {WaitState::Kind::RealSeconds, detail::routineUnscaledNow() + w.seconds,
                    detail::routineFrameNow(), {}};
            return {};
        }
        std::suspend_always await_transform(NextFrame) {
            wait = {WaitState::Kind::NextFrame, 0, detail::routineFrameNow(), {}};
            return {};
        }
        std::suspend_always await_transform(WaitForEndOfFrame) {
            wait = {WaitState::Kind::EndOfFrame, 0, detail::routineFrameNow(), {}};
            return {};
        }
        std::suspend_always await_transform(const WaitUntil& w) {
            wait = {WaitState::Kind::Until, 0, detail::routineFrameNow(), w.take()};
            return {};
        }
        // Waits as another routine's wait says (a routine that drives another). Taken
        // by reference: a temporary holding a std::function must not be awaited.
        std::suspend_always await_transform(const WaitState& w) {
            wait = w;
            return {};
        }
        std::suspend_always await_transform(WaitState&&) = delete;
    };
    using handle_type = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(handle_type h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    bool valid() const { return bool(h_); }
    bool done() const { return !h_ || h_.done(); }
    // Runs to the next wait; rethrows what the body threw.
    void resume() {
        if (!h_ || h_.done()) return;
        h_.resume();
        if (h_.promise().error) std::rethrow_exception(std::exchange(h_.promise().error, nullptr));
    }
    WaitState& wait() { return h_.promise().wait; }

private:
    void destroy() {
        if (h_) h_.destroy();
        h_ = {};
    }
    handle_type h_{};
};

// What StartCoroutine gives back: stops the routine and tells whether it ended.
class RoutineHandle {
public:
    struct Shared {
        bool finished = false;
        bool stopRequested = false;
    };
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<Shared> s) : s_(std::move(s)) {}
    bool valid() const { return bool(s_); }
    bool finished() const { return !s_ || s_->finished; }
    // Ends the routine: it is not resumed again (a routine that stops itself
    // runs on to its next wait).
    void stop() const {
        if (s_) s_->stopRequested = s_->finished = true;
    }
    const std::shared_ptr<Shared>& shared() const { return s_; }
    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) { return a.s_ == b.s_; }

private:
    std::shared_ptr<Shared> s_;
};

}  // namespace platform
