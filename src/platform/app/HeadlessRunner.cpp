#include "platform/app/HeadlessRunner.h"

#include <cmath>

namespace eng {

void HeadlessRunner::RunFrames(int frames) {
    for (int i = 0; i < frames && !engine_.quitRequested(); ++i) engine_.Frame(frameTime_);
}

void HeadlessRunner::RunSeconds(double seconds) {
    RunFrames(static_cast<int>(std::ceil(seconds / frameTime_ - 1e-6)));
}

bool HeadlessRunner::RunUntil(const std::function<bool()>& done, double maxSeconds) {
    int frames = static_cast<int>(std::ceil(maxSeconds / frameTime_));
    for (int i = 0; i < frames; ++i) {
        if (engine_.quitRequested()) return done();
        engine_.Frame(frameTime_);
        if (done()) return true;
    }
    return false;
}

}  // namespace eng
