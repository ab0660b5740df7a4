// Flyer contact with the vine: thick stem pushes and hurts a flyer, and by stage heals it, eats or shoves the stem.
#include "game/contact.h"

#include <cmath>

#include "platform/degmath.h"

namespace orvane {

namespace {
constexpr float kReach = 30.0f;      // a segment touches only inside this box and distance
constexpr float kThick = 2.0f;       // thinner stem never touches
constexpr double kPushRange = 15.0;  // outside stage 3, only this close does a touch push

// What one touching segment does to flyer i, by stage. Every update goes back to
// its 32-bit field at once, so later touches in the same pass see the stored value.
void touch(GameState& g, int32_t i, int32_t j, float dx, float dy, double dist) {
    const double theta = plat::atan2Deg(dy, dx);
    const double c = plat::cosDeg(theta);
    const double s = plat::sinDeg(theta);
    const int32_t stage = g.stage;
    float& vx = g.flyerVX[i];
    float& vy = g.flyerVY[i];
    float& health = g.flyerHealth[i];
    float& size = g.segSize[j];

    if (dist < kPushRange && stage != 3) {
        const double k = stage == 5 ? 0.15 : 0.1;
        vx = static_cast<float>(static_cast<double>(vx) - c * k);
        vy = static_cast<float>(static_cast<double>(vy) - s * k);
        health = static_cast<float>(static_cast<double>(health) - 0.3);
    }
    if (stage == 3 && dist < static_cast<double>(size)) {
        vx = static_cast<float>(static_cast<double>(vx) - c * 0.1);
        vy = static_cast<float>(static_cast<double>(vy) - s * 0.1);
        health = static_cast<float>(static_cast<double>(health) - 0.6);
    }
    if (stage == 2 || stage == 5) health = static_cast<float>(static_cast<double>(health) + 0.01);
    if (stage == 3 || stage == 5) size = static_cast<float>(static_cast<double>(size) - 0.5);
    if (stage == 4 || stage == 5) {
        g.segX[j] = static_cast<float>(static_cast<double>(g.segX[j]) + c * 0.4);
        g.segY[j] = static_cast<float>(static_cast<double>(g.segY[j]) + s * 0.4);
    }
}
}  // namespace

void contactStep(GameState& g, int32_t i) {
    const int32_t limit = g.segmentLimit;
    const float fx = g.flyerX[i];
    const float fy = g.flyerY[i];
    const float* segX = g.segX.data();
    const float* segY = g.segY.data();
    const float* segSize = g.segSize.data();
    // Cheapest tests first: most slots fail on x alone.
    for (int32_t j = 0; j <= limit; ++j) {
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

}  // namespace orvane
