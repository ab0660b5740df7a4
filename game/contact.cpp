// Flyer contact with the vine: thick stem pushes and hurts a flyer, and by stage heals it, eats or shoves the stem.
#include "game/contact.h"

#include <cmath>

#include "game/real32.h"
#include "platform/interface/degmath.h"

namespace orvane {

namespace {
constexpr float kReach = 30.0f;      // a segment touches only inside this box and distance
constexpr float kThick = 2.0f;       // thinner stem never touches
constexpr double kPushRange = 15.0;  // outside stage 3, only this close does a touch push

// What one touching segment does to flyer i, by stage. Every update goes back to
// its 32-bit field at once, so later touches in the same pass see the stored value.
void touch(GameState& g, int32_t i, int32_t j, float dx, float dy, double dist) {
    const int32_t stage = g.stage;
    const bool pushes = stage == 3 ? dist < static_cast<double>(g.segments.size[j]) : dist < kPushRange;
    const bool shoves = stage == 4 || stage == 5;
    // The direction is needed only to push or shove; most touches do neither.
    double c = 0.0, s = 0.0;
    if (pushes || shoves) {
        const double theta = plat::atan2Deg(dy, dx);
        c = plat::cosDeg(theta);
        s = plat::sinDeg(theta);
    }
    float& vx = g.flyers.vx[i];
    float& vy = g.flyers.vy[i];
    float& health = g.flyers.health[i];
    float& size = g.segments.size[j];

    if (pushes) {
        const double k = stage == 5 ? 0.15 : 0.1;
        addTo(vx, -(c * k));
        addTo(vy, -(s * k));
        // Stage 3's stem bites harder, but only where it is thicker than the gap.
        addTo(health, -(stage == 3 ? 0.6 : 0.3));
    }
    if (stage == 2 || stage == 5) addTo(health, 0.01);
    if (stage == 3 || stage == 5) addTo(size, -0.5);
    if (shoves) {
        addTo(g.segments.x[j], c * 0.4);
        addTo(g.segments.y[j], s * 0.4);
    }
}

// Whether any slot of a block can touch, without branches so that the compiler tests
// several slots at once. Exact, not an estimate: a slot that fails here fails the
// ordered tests too. The x test alone turns most blocks away, so it goes first.
constexpr int32_t kBlock = 32;
bool blockMayTouch(const float* segX, const float* segY, const float* segSize, float fx, float fy) {
    int32_t nearInX = 0;
    for (int32_t k = 0; k < kBlock; ++k) nearInX |= static_cast<int32_t>(std::fabs(segX[k] - fx) < kReach);
    if (nearInX == 0) return false;
    int32_t any = 0;
    for (int32_t k = 0; k < kBlock; ++k) {
        any |= static_cast<int32_t>(std::fabs(segX[k] - fx) < kReach) & static_cast<int32_t>(segSize[k] > kThick) &
               static_cast<int32_t>(std::fabs(segY[k] - fy) < kReach);
    }
    return any != 0;
}

// The ordered tests for slots first..last, then the touch.
void testSlots(GameState& g, int32_t i, int32_t first, int32_t last, float fx, float fy) {
    const float* segX = g.segments.x.data();
    const float* segY = g.segments.y.data();
    const float* segSize = g.segments.size.data();
    for (int32_t j = first; j <= last; ++j) {
        const float dx = segX[j] - fx;
        if (!(std::fabs(dx) < kReach)) continue;
        if (!(segSize[j] > kThick)) continue;
        const float dy = segY[j] - fy;
        if (!(std::fabs(dy) < kReach)) continue;
        const double dist = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
        if (!(dist < kReach)) continue;
        touch(g, i, j, dx, dy, dist);
    }
}
}  // namespace

void contactStep(GameState& g, int32_t i) {
    const int32_t limit = g.segmentLimit;
    const float fx = g.flyers.x[i];
    const float fy = g.flyers.y[i];
    // A touch changes only its own slot, so a block that cannot touch stays so; slots
    // are still handled in increasing order.
    int32_t j = 0;
    for (; j + kBlock - 1 <= limit; j += kBlock) {
        if (blockMayTouch(g.segments.x.data() + j, g.segments.y.data() + j, g.segments.size.data() + j, fx, fy))
            testSlots(g, i, j, j + kBlock - 1, fx, fy);
    }
    testSlots(g, i, j, limit, fx, fy);
}

}  // namespace orvane
