// The present's schedule, kept as an origin and a frame count so it does not drift.
#include "platform/common/frame_pacer.h"

#include <cmath>

namespace plat {

FramePacer::FramePacer(double hertz) : periodNs_(1e9 / hertz) {}

int64_t FramePacer::presentAt(int64_t nowNs) {
    if (started_) {
        const int64_t slot = originNs_ + std::llround(static_cast<double>(count_ + 1) * periodNs_);
        if (nowNs <= slot) {
            ++count_;
            return slot;
        }
    }
    // First frame, or a late one: show it now and count the next slots from here.
    started_ = true;
    originNs_ = nowNs;
    count_ = 0;
    return nowNs;
}

}  // namespace plat
