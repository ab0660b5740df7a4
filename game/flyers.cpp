// Flyers: the table's fill, the once-a-frame update, and the living and dead drawing passes.
#include "game/flyers.h"

#include <algorithm>
#include <cmath>

#include "game/contact.h"
#include "game/flyer_renderers.h"
#include "platform/interface/degmath.h"
#include "platform/interface/random.h"

namespace orvane {

namespace {

constexpr double kPull = static_cast<double>(0.05f);
constexpr double kDrag = static_cast<double>(0.99f);
constexpr double kPhaseWrap = 36000000.0;
constexpr float kFlapRate = 3.0f;

// The highest slot a pass may touch; the table ends at 1099 whatever lastFlyer says.
int32_t lastSlot(const GameState& g) { return std::min(g.lastFlyer, kLastFlyerSlot); }

float add(float a, double b) { return static_cast<float>(static_cast<double>(a) + b); }

void drawOne(const GameState& g, int32_t i, float deathTime) {
    const GameImages& im = g.images;
    const float x = g.flyerX[i], y = g.flyerY[i], vx = g.flyerVX[i], phase = g.flyerPhase[i];
    switch (g.flyerKind[i]) {
        case 0:
            drawWingFlyer(deathTime, x, y, vx, phase, kFlapRate, im.body, im.wing);
            break;
        case 1:
            drawWispFlyer(deathTime, x, y, vx, phase, kFlapRate, im.body2, im.wisp);
            break;
        case 2:
            drawPendantFlyer(deathTime, x, y, vx, phase, kFlapRate, im.body2, im.pendant, 10.0f);
            break;
        case 3:
            drawRingFlyer(deathTime, x, y, vx, phase, kFlapRate, im.body2, im.ring, 20.0f, 6);
            break;
        default:
            drawTailFlyer(deathTime, x, y, vx, phase, kFlapRate, im.body2, im.wing4, im.tail);
            break;
    }
}

}  // namespace

void fillFlyers(GameState& g) {
    // Every slot is prepared the same way, so any flyer that enters is a whole one.
    for (int32_t i = 0; i < kFlyerSlots; ++i) {
        g.flyerX[i] = plat::randomReal(0.0, g.W);
        g.flyerY[i] = static_cast<float>(g.H + 10000);
        g.flyerVX[i] = plat::randomReal(-3.0, 3.0);
        g.flyerVY[i] = plat::randomReal(-3.0, 3.0);
        g.flyerPhase[i] = plat::randomReal(0.0, 360.0);
        g.flyerHealth[i] = 100.0f;
        g.flyerKind[i] = i;
    }
}

void updateFlyers(GameState& g) {
    const int32_t last = lastSlot(g);
    const double W = g.W, H = g.H;
    // The sway is the same for every flyer this frame.
    const double sway = plat::sinDeg(g.animClock / 15) * 50.0;
    const double centreX = g.W / 2;
    for (int32_t i = 0; i <= last; ++i) {
        g.flyerDeathTime[i] = add(g.flyerDeathTime[i], 1.0);
        if (g.flyerAlive[i] == 1) {
            g.flyerKind[i] = g.stage - 1;
            // Strict edge tests on where the last frame left it, in this order.
            if (g.flyerX[i] > W) {
                g.flyerX[i] = static_cast<float>(g.W - 1);
                g.flyerVX[i] = -g.flyerVX[i];
            }
            if (g.flyerX[i] < 0.0f) {
                g.flyerX[i] = 1.0f;
                g.flyerVX[i] = -g.flyerVX[i];
            }
            if (g.flyerY[i] > H) {
                g.flyerY[i] = static_cast<float>(g.H - 1);
                g.flyerVY[i] = -g.flyerVY[i];
            }
            if (g.flyerY[i] < -410.0f) {
                g.flyerY[i] = -409.0f;
                g.flyerVY[i] = -g.flyerVY[i];
            }
            // Pulled toward (W/2, 200), the direction swayed with the frame clock.
            const double a = plat::atan2Deg(static_cast<double>(g.flyerY[i]) - 200.0,
                                            static_cast<double>(g.flyerX[i]) - centreX) +
                             sway;
            g.flyerVX[i] = add(g.flyerVX[i], -(plat::cosDeg(a) * kPull));
            g.flyerVY[i] = add(g.flyerVY[i], -(plat::sinDeg(a) * kPull));
            // A kill counts at once; the rest of this frame's update still runs.
            if (!(g.flyerHealth[i] > 0.0f)) {
                g.flyerAlive[i] = 0;
                g.flyerDeathTime[i] = 0.0f;
                g.stageKills += 1;
            }
            contactStep(g, i);
            g.flyerVX[i] = static_cast<float>(static_cast<double>(g.flyerVX[i]) * kDrag);
            g.flyerVY[i] = static_cast<float>(static_cast<double>(g.flyerVY[i]) * kDrag);
            g.flyerX[i] = add(g.flyerX[i], g.flyerVX[i]);
            g.flyerY[i] = add(g.flyerY[i], g.flyerVY[i]);
            if (g.flyerPhase[i] > kPhaseWrap) g.flyerPhase[i] = 0.0f;
            const double vx = g.flyerVX[i], vy = g.flyerVY[i];
            g.flyerPhase[i] = add(g.flyerPhase[i], std::sqrt(vx * vx + vy * vy));
        }
        // Living or dead, every slot sinks with the scene.
        g.flyerY[i] = add(g.flyerY[i], g.scrollSpeed);
    }
}

void drawFlyers(GameState& g) {
    // Dead flyers lie over living ones; within a pass, higher slots over lower.
    int32_t last = lastSlot(g);
    for (int32_t i = 0; i <= last; ++i) {
        if (g.flyerAlive[i] == 1) drawOne(g, i, 0.0f);
    }
    last = lastSlot(g);
    for (int32_t i = 0; i <= last; ++i) {
        if (g.flyerAlive[i] == 0) drawOne(g, i, g.flyerDeathTime[i]);
    }
}

}  // namespace orvane
