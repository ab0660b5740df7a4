// Flyers: the table's fill, the once-a-frame update, and the living and dead drawing passes.
#include "game/flyers.h"

#include <algorithm>
#include <cmath>

#include "game/contact.h"
#include "game/flyer_renderers.h"
#include "game/real32.h"
#include "platform/interface/degmath.h"
#include "platform/interface/random.h"

namespace orvane {

namespace {

constexpr double kPull = static_cast<double>(0.05f);  // a frame, toward the attractor
constexpr double kDrag = static_cast<double>(0.99f);
constexpr double kPhaseWrap = 36000000.0;
constexpr float kFlapRate = 3.0f;
constexpr double kAttractorY = 200.0;  // flyers are drawn toward (W/2, this)
constexpr double kSwayDegrees = 50.0;  // the pull's direction sways this far either way
constexpr float kCeiling = -410.0f;    // above the top edge; a flyer past it is put one pixel below
constexpr int32_t kWaitDepth = 10000;  // below the bottom edge, where slots wait to enter
constexpr double kStartSpeed = 3.0;    // each velocity starts within this either way
constexpr float kFullHealth = 100.0f;
constexpr float kPendantParts = 10.0f;
constexpr float kRingParts = 20.0f;
constexpr int32_t kRingPulseWaves = 6;

// The highest slot a pass may touch; the table ends at 1099 whatever lastFlyer says.
int32_t lastSlot(const GameState& g) { return std::min(g.lastFlyer, kLastFlyerSlot); }

void drawOne(const GameState& g, int32_t i, float deathTime) {
    const GameImages& im = g.images;
    const Flyer& f = g.flyers;
    const float x = f.x[i], y = f.y[i], vx = f.vx[i], phase = f.phase[i];
    switch (static_cast<FlyerKind>(f.kind[i])) {
        case FlyerKind::wing:
            drawWingFlyer(deathTime, x, y, vx, phase, kFlapRate, im.body, im.wing);
            break;
        case FlyerKind::wisp:
            drawWispFlyer(deathTime, x, y, vx, phase, kFlapRate, im.body2, im.wisp);
            break;
        case FlyerKind::pendant:
            drawPendantFlyer(deathTime, x, y, vx, phase, kFlapRate, im.body2, im.pendant, kPendantParts);
            break;
        case FlyerKind::ring:
            drawRingFlyer(deathTime, x, y, vx, phase, kFlapRate, im.body2, im.ring, kRingParts, kRingPulseWaves);
            break;
        case FlyerKind::tail:
        default:
            drawTailFlyer(deathTime, x, y, vx, phase, kFlapRate, im.body2, im.wing4, im.tail);
            break;
    }
}

}  // namespace

void fillFlyers(GameState& g) {
    // Every slot is prepared the same way, so any flyer that enters is a whole one.
    for (int32_t i = 0; i < kFlyerSlots; ++i) {
        g.flyers.x[i] = plat::randomReal(0.0, g.W);
        g.flyers.y[i] = static_cast<float>(g.H + kWaitDepth);
        g.flyers.vx[i] = plat::randomReal(-kStartSpeed, kStartSpeed);
        g.flyers.vy[i] = plat::randomReal(-kStartSpeed, kStartSpeed);
        g.flyers.phase[i] = plat::randomReal(0.0, 360.0);
        g.flyers.health[i] = kFullHealth;
        g.flyers.kind[i] = i;
    }
}

void updateFlyers(GameState& g) {
    Flyer& f = g.flyers;
    const int32_t last = lastSlot(g);
    const double W = g.W, H = g.H;
    // The sway is the same for every flyer this frame.
    const double sway = plat::sinDeg(g.animClock / 15) * kSwayDegrees;
    const double centreX = g.W / 2;
    for (int32_t i = 0; i <= last; ++i) {
        addTo(f.deathTime[i], 1.0);
        if (f.alive[i] == 1) {
            f.kind[i] = g.stage - 1;
            // Strict edge tests on where the last frame left it, in this order.
            if (f.x[i] > W) {
                f.x[i] = static_cast<float>(g.W - 1);
                f.vx[i] = -f.vx[i];
            }
            if (f.x[i] < 0.0f) {
                f.x[i] = 1.0f;
                f.vx[i] = -f.vx[i];
            }
            if (f.y[i] > H) {
                f.y[i] = static_cast<float>(g.H - 1);
                f.vy[i] = -f.vy[i];
            }
            if (f.y[i] < kCeiling) {
                f.y[i] = kCeiling + 1.0f;
                f.vy[i] = -f.vy[i];
            }
            // Pulled toward the attractor, the direction swayed with the frame clock.
            const double a =
                plat::atan2Deg(static_cast<double>(f.y[i]) - kAttractorY, static_cast<double>(f.x[i]) - centreX) + sway;
            addTo(f.vx[i], -(plat::cosDeg(a) * kPull));
            addTo(f.vy[i], -(plat::sinDeg(a) * kPull));
            // A kill counts at once; the rest of this frame's update still runs.
            if (!(f.health[i] > 0.0f)) {
                f.alive[i] = 0;
                f.deathTime[i] = 0.0f;
                g.stageKills += 1;
            }
            contactStep(g, i);
            f.vx[i] = static_cast<float>(f.vx[i] * kDrag);
            f.vy[i] = static_cast<float>(f.vy[i] * kDrag);
            addTo(f.x[i], f.vx[i]);
            addTo(f.y[i], f.vy[i]);
            if (f.phase[i] > kPhaseWrap) f.phase[i] = 0.0f;
            const double vx = f.vx[i], vy = f.vy[i];
            addTo(f.phase[i], std::sqrt(vx * vx + vy * vy));
        }
        // Living or dead, every slot sinks with the scene.
        addTo(f.y[i], g.scrollSpeed);
    }
}

void drawFlyers(GameState& g) {
    // Dead flyers lie over living ones; within a pass, higher slots over lower.
    int32_t last = lastSlot(g);
    for (int32_t i = 0; i <= last; ++i) {
        if (g.flyers.alive[i] == 1) drawOne(g, i, 0.0f);
    }
    last = lastSlot(g);
    for (int32_t i = 0; i <= last; ++i) {
        if (g.flyers.alive[i] == 0) drawOne(g, i, g.flyers.deathTime[i]);
    }
}

}  // namespace orvane
