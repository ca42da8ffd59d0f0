#pragma once
// Timed routines as C++20 coroutines:
//
//   eng::Routine Countdown() {
//       label->SetText("3");
//       co_await eng::WaitSeconds{1};
//       ...
//   }
//   StartRoutine(Countdown());
//
// Waits: scaled seconds, one frame, one physics step, real seconds. (g++ 12 runs both awaits of
// `c ? co_await a : co_await b`; write an if / else around awaits.)
#include <coroutine>
#include <cstdint>

namespace eng {

class Engine;

enum class WaitKind : uint8_t { None, Frame, ScaledSeconds, RealSeconds, PhysicsStep };

class Routine {
public:
    struct promise_type {
        Engine* engine = nullptr;
        uint64_t id = 0;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

namespace detail {
void SuspendRoutine(Routine::Handle h, WaitKind kind, double seconds);
}

template <WaitKind K>
struct BasicWait {
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendRoutine(h, K, seconds); }
    void await_resume() const noexcept {}
};

// Scaled seconds: frozen while the time scale is 0.
struct WaitSeconds : BasicWait<WaitKind::ScaledSeconds> {
    explicit WaitSeconds(double s) { seconds = s; }
};
struct WaitRealSeconds : BasicWait<WaitKind::RealSeconds> {
    explicit WaitRealSeconds(double s) { seconds = s; }
};
// Resumes in the next frame.
struct WaitFrame : BasicWait<WaitKind::Frame> {};
// Resumes after the next physics step (after its contact callbacks).
struct WaitPhysicsStep : BasicWait<WaitKind::PhysicsStep> {};

}  // namespace eng
