// Vine tips and branching: the tip fill, tip speed, branching pass and tip pass.
#include "game/tips.h"

#include <cmath>

#include "platform/interface/degmath.h"
#include "platform/interface/input.h"
#include "platform/interface/random.h"

namespace orvane {

namespace {

// A chance of 1 in n: a draw from 1..n that comes up 10.
constexpr int32_t kChanceHit = 10;
constexpr int32_t kSproutChance = 900;  // for each segment, every frame: a new tip
constexpr int32_t kLeafChance = 30;     // for each laid segment: a leaf
constexpr int32_t kRetireChance = 100;  // for each active tip, every frame: its end

constexpr float kSproutThickness = 5.0f;  // only stem thicker than this sprouts
constexpr double kEdgeMargin = 100.0;     // tips sprout above H - this, and end once sunk below H + this
constexpr double kLeafTiltRange = 15.0;   // degrees either way
constexpr double kSwayDegrees = 50.0;     // the steering target sways this far either way
constexpr float kStartHeading = 90.0f;    // straight up the screen
constexpr int32_t kSlowSpeed = 2;         // pixels a frame
constexpr int32_t kFastSpeed = 3;         // with the left button held

bool chance(int32_t n) { return plat::randomInt(1, n) == kChanceHit; }

// Distance between the unit vectors of heading c and target t. The two
// differences are rounded to 32 bits before squaring, as the game always has.
double headingDistance(double c, double cosT, double sinT) {
    const float dc = static_cast<float>(plat::cosDeg(c) - cosT);
    const float ds = static_cast<float>(plat::sinDeg(c) - sinT);
    return std::sqrt(static_cast<double>(dc) * dc + static_cast<double>(ds) * ds);
}

}  // namespace

void fillTips(GameState& g) {
    for (int32_t i = 0; i <= g.tipLimit; ++i) {
        g.tips.heading[i] = kStartHeading;
        if (i > g.extraTips) g.tips.free[i] = 1;
        if (i == 0) {
            g.tips.x[0] = static_cast<float>(g.W / 2);
            g.tips.y[0] = static_cast<float>(g.H);
            g.tips.wobblePhase[0] = plat::randomReal(0.0, 360.0);
        }
    }
}

void setTipSpeed(GameState& g) { g.tipSpeed = plat::leftButtonHeld() ? kFastSpeed : kSlowSpeed; }

void branchTips(GameState& g) {
    const int32_t limit = g.segmentLimit;
    const int32_t allowance = g.tipAllowance;
    const int32_t tipLimit = g.tipLimit;
    const double highest = g.H - kEdgeMargin;
    const float* const segX = g.segments.x.data();
    const float* const segY = g.segments.y.data();
    const float* const segSize = g.segments.size.data();
    const int32_t* const segDetached = g.segments.detached.data();
    int32_t extra = g.extraTips;

    for (int32_t j = 0; j <= limit; ++j) {
        // The draw comes first so every slot consumes one number every frame. Misses are
        // skipped in a loop of their own, which lets the generator stay in registers.
        while (!chance(kSproutChance)) {
            if (++j > limit) break;
        }
        if (j > limit) break;
        if (!(extra < allowance)) continue;
        if (!(segY[j] < highest)) continue;
        if (segDetached[j] != 0) continue;
        if (!(segSize[j] > kSproutThickness)) continue;
        ++extra;
        const int32_t k = plat::randomInt(1, tipLimit);
        if (g.tips.free[k] == 1) {
            // The heading is left as the slot's last tip had it.
            g.tips.free[k] = 0;
            g.tips.x[k] = segX[j];
            g.tips.y[k] = segY[j];
            g.tips.wobblePhase[k] = plat::randomReal(0.0, 360.0);
        } else {
            --extra;  // the drawn slot is busy: this attempt is dropped
        }
    }
    g.extraTips = extra;
}

void advanceTips(GameState& g) {
    const int32_t tipLimit = g.tipLimit;
    const int32_t segmentLimit = g.segmentLimit;
    const int32_t swayClock = g.animClock / 15;
    const double speed = g.tipSpeed;
    const double scroll = g.scrollSpeed;
    const double px = g.pointerX, py = g.pointerY;
    const double lowest = g.H + kEdgeMargin;

    for (int32_t i = 0; i <= tipLimit; ++i) {
        if (g.tips.free[i] != 0) continue;

        // Lay a segment where the tip stands.
        const int32_t w = g.segmentCursor;
        g.segments.x[w] = g.tips.x[i];
        g.segments.y[w] = g.tips.y[i];
        g.segments.size[w] = 0.0f;
        g.segments.parent[w] = i;
        g.segments.detached[w] = 0;
        if (chance(kLeafChance)) {
            g.segments.hasLeaf[w] = 1;
            g.segments.leafTilt[w] = plat::randomReal(-kLeafTiltRange, kLeafTiltRange);
            g.segments.leafSide[w] = plat::randomInt(0, 1) == 1 ? 1.0f : -1.0f;
        } else {
            g.segments.hasLeaf[w] = 0;
        }
        g.segments.age[w] = 0.0f;

        // Aim from the pointer toward the tip, swayed either way.
        const float target = static_cast<float>(
            plat::atan2Deg(g.tips.y[i] - py, g.tips.x[i] - px) +
            kSwayDegrees * plat::sinDeg(swayClock + static_cast<double>(g.tips.wobblePhase[i])));
        const double cosT = plat::cosDeg(target);
        const double sinT = plat::sinDeg(target);

        // Turn at most one degree; any tie turns down. The heading is never wrapped.
        const double h = g.tips.heading[i];
        const double up = headingDistance(h + 1.0, cosT, sinT);
        const double stay = headingDistance(h, cosT, sinT);
        const double down = headingDistance(h - 1.0, cosT, sinT);
        if (up < stay && up < down) {
            g.tips.heading[i] = static_cast<float>(h + 1.0);
        } else if (stay < up && stay < down) {
            g.tips.heading[i] = target;
        } else {
            g.tips.heading[i] = static_cast<float>(h - 1.0);
        }

        // Move against the heading, then with the scene.
        const double heading = g.tips.heading[i];
        g.tips.x[i] = static_cast<float>(g.tips.x[i] - plat::cosDeg(heading) * speed);
        g.tips.y[i] = static_cast<float>(g.tips.y[i] - plat::sinDeg(heading) * speed + scroll);
        g.segments.angle[w] = static_cast<float>(plat::atan2Deg(static_cast<double>(g.segments.y[w]) - g.tips.y[i],
                                                                static_cast<double>(g.segments.x[w]) - g.tips.x[i]));

        if (chance(kRetireChance) && g.extraTips > g.tipFloor) {
            g.tips.free[i] = 1;
            --g.extraTips;
        }
        if (g.tips.y[i] > lowest && g.extraTips > g.tipFloor) {
            g.tips.free[i] = 1;
            --g.extraTips;
        }

        // Slot 0 keeps the first segment ever laid; the ring cycles over 1..segmentLimit.
        ++g.segmentCursor;
        if (g.segmentCursor >= segmentLimit + 1) g.segmentCursor = 1;
    }
}

}  // namespace orvane
