#include "platform/app/HeadlessRunner.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace eng {

namespace {
// Whole frames for `seconds`; a count that would not fit (or a NaN) is a caller's mistake, not a run of 0
// frames.
uint64_t FramesFor(double seconds, float frameTime, double slack) {
    const double frames = std::ceil(seconds / frameTime - slack);
    if (!(frames >= 0) || frames > 1e12)
        throw std::invalid_argument("HeadlessRunner: cannot run for " + std::to_string(seconds) + " s");
    return static_cast<uint64_t>(frames);
}
}  // namespace

void HeadlessRunner::RunFrames(int frames) {
    for (int i = 0; i < frames && !engine_.quitRequested(); ++i) engine_.Frame(frameTime_);
}

void HeadlessRunner::RunSeconds(double seconds) {
    const uint64_t frames = FramesFor(seconds, frameTime_, 1e-6);
    for (uint64_t i = 0; i < frames && !engine_.quitRequested(); ++i) engine_.Frame(frameTime_);
}

bool HeadlessRunner::RunUntil(const std::function<bool()>& done, double maxSeconds) {
    const uint64_t frames = FramesFor(maxSeconds, frameTime_, 0);
    for (uint64_t i = 0; i < frames; ++i) {
        if (engine_.quitRequested()) return done();
        engine_.Frame(frameTime_);
        if (done()) return true;
    }
    return false;
}

}  // namespace eng
