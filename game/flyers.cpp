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
    const float x = g.flyers.x[i], y = g.flyers.y[i], vx = g.flyers.vx[i], phase = g.flyers.phase[i];
    switch (g.flyers.kind[i]) {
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
        g.flyers.x[i] = plat::randomReal(0.0, g.W);
        g.flyers.y[i] = static_cast<float>(g.H + 10000);
        g.flyers.vx[i] = plat::randomReal(-3.0, 3.0);
        g.flyers.vy[i] = plat::randomReal(-3.0, 3.0);
        g.flyers.phase[i] = plat::randomReal(0.0, 360.0);
        g.flyers.health[i] = 100.0f;
        g.flyers.kind[i] = i;
    }
}

void updateFlyers(GameState& g) {
    const int32_t last = lastSlot(g);
    const double W = g.W, H = g.H;
    // The sway is the same for every flyer this frame.
    const double sway = plat::sinDeg(g.animClock / 15) * 50.0;
    const double centreX = g.W / 2;
    for (int32_t i = 0; i <= last; ++i) {
        g.flyers.deathTime[i] = add(g.flyers.deathTime[i], 1.0);
        if (g.flyers.alive[i] == 1) {
            g.flyers.kind[i] = g.stage - 1;
            // Strict edge tests on where the last frame left it, in this order.
            if (g.flyers.x[i] > W) {
                g.flyers.x[i] = static_cast<float>(g.W - 1);
                g.flyers.vx[i] = -g.flyers.vx[i];
            }
            if (g.flyers.x[i] < 0.0f) {
                g.flyers.x[i] = 1.0f;
                g.flyers.vx[i] = -g.flyers.vx[i];
            }
            if (g.flyers.y[i] > H) {
                g.flyers.y[i] = static_cast<float>(g.H - 1);
                g.flyers.vy[i] = -g.flyers.vy[i];
            }
            if (g.flyers.y[i] < -410.0f) {
                g.flyers.y[i] = -409.0f;
                g.flyers.vy[i] = -g.flyers.vy[i];
            }
            // Pulled toward (W/2, 200), the direction swayed with the frame clock.
            const double a = plat::atan2Deg(static_cast<double>(g.flyers.y[i]) - 200.0,
                                            static_cast<double>(g.flyers.x[i]) - centreX) +
                             sway;
            g.flyers.vx[i] = add(g.flyers.vx[i], -(plat::cosDeg(a) * kPull));
            g.flyers.vy[i] = add(g.flyers.vy[i], -(plat::sinDeg(a) * kPull));
            // A kill counts at once; the rest of this frame's update still runs.
            if (!(g.flyers.health[i] > 0.0f)) {
                g.flyers.alive[i] = 0;
                g.flyers.deathTime[i] = 0.0f;
                g.stageKills += 1;
            }
            contactStep(g, i);
            g.flyers.vx[i] = static_cast<float>(static_cast<double>(g.flyers.vx[i]) * kDrag);
            g.flyers.vy[i] = static_cast<float>(static_cast<double>(g.flyers.vy[i]) * kDrag);
            g.flyers.x[i] = add(g.flyers.x[i], g.flyers.vx[i]);
            g.flyers.y[i] = add(g.flyers.y[i], g.flyers.vy[i]);
            if (g.flyers.phase[i] > kPhaseWrap) g.flyers.phase[i] = 0.0f;
            const double vx = g.flyers.vx[i], vy = g.flyers.vy[i];
            g.flyers.phase[i] = add(g.flyers.phase[i], std::sqrt(vx * vx + vy * vy));
        }
        // Living or dead, every slot sinks with the scene.
        g.flyers.y[i] = add(g.flyers.y[i], g.scrollSpeed);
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
