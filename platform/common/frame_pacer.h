// The present's schedule: frames at a fixed rate; a late frame restarts the schedule, nothing catches up.
#pragma once
#include <cstdint>

namespace plat {

class FramePacer {
public:
    explicit FramePacer(double hertz);
    // Called when a finished frame is ready at time `nowNs`; returns when to show
    // it (never before now). A frame ready after its slot is shown at once and the
    // schedule starts again from it.
    int64_t presentAt(int64_t nowNs);
    double periodNs() const { return periodNs_; }

private:
    double periodNs_;
    bool started_ = false;
    int64_t originNs_ = 0;  // time of the frame that (re)started the schedule
    int64_t count_ = 0;     // frames shown since then
};

}  // namespace plat
