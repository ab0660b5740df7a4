// The pointer sun: five spinning rings at the pointer, rings 2 to 5 lit by the current stage's kills.
#include "game/sun.h"

#include <array>

#include "game/real32.h"
#include "platform/interface/draw.h"

namespace orvane {

namespace {
constexpr int32_t kLitRings = 4;  // rings 2..5, ringAlpha[1..4]

// Degrees of each ring from the frame clock: a whole-degree quotient, negated for anticlockwise rings.
struct RingTurn {
    int32_t divisor;
    bool anticlockwise;
};
constexpr std::array<RingTurn, 5> kTurns{{{5, false}, {10, true}, {15, true}, {15, false}, {20, true}}};
}  // namespace

void fadeSunRings(GameState& g) {
    for (int32_t i = 1; i <= kLitRings; ++i) {
        float& a = g.ringAlpha[static_cast<size_t>(i)];
        addTo(a, g.stageKills >= i ? kFadeStep : -kFadeStep);
        if (a > 1.0f) a = 1.0f;
        if (a < 0.0f) a = 0.0f;
    }
}

void drawSun(GameState& g) {
    for (size_t ring = 0; ring < kTurns.size(); ++ring) {
        const int32_t quotient = g.animClock / kTurns[ring].divisor;
        const int32_t degrees = kTurns[ring].anticlockwise ? -quotient : quotient;
        if (ring > 0) plat::setAlpha(g.ringAlpha[ring]);  // ring 1 always shows
        plat::setScale(0.5f, 0.5f);
        plat::setRotation(static_cast<float>(degrees));
        plat::drawImage(g.images.sun[ring], g.pointerX, g.pointerY);
        plat::setRotation(0.0f);
        plat::setScale(1.0f, 1.0f);
        if (ring > 0) plat::setAlpha(1.0f);
    }
}

}  // namespace orvane
