// Vine tips and branching: the tip fill, tip speed, branching pass and tip pass.
#include "game/tips.h"

#include <cmath>

#include "platform/interface/degmath.h"
#include "platform/interface/input.h"
#include "platform/interface/random.h"

namespace orvane {

namespace {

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
        g.tipHeading[i] = 90.0f;
        if (i > g.extraTips) g.tipFree[i] = 1;
        if (i == 0) {
            g.tipX[0] = static_cast<float>(g.W / 2);
            g.tipY[0] = static_cast<float>(g.H);
            g.tipWobblePhase[0] = plat::randomReal(0.0, 360.0);
        }
    }
}

void setTipSpeed(GameState& g) { g.tipSpeed = plat::leftButtonHeld() ? 3 : 2; }

void branchTips(GameState& g) {
    const int32_t limit = g.segmentLimit;
    const int32_t allowance = g.tipAllowance;
    const int32_t tipLimit = g.tipLimit;
    const double highest = g.H - 100.0;
    const float* const segX = g.segX.data();
    const float* const segY = g.segY.data();
    const float* const segSize = g.segSize.data();
    const int32_t* const segDetached = g.segDetached.data();
    int32_t extra = g.extraTips;

    for (int32_t j = 0; j <= limit; ++j) {
        // The draw comes first so every slot consumes one number every frame. Misses are
        // skipped in a loop of their own, which lets the generator stay in registers.
        while (plat::randomInt(1, 900) != 10) {
            if (++j > limit) break;
        }
        if (j > limit) break;
        if (!(extra < allowance)) continue;
        if (!(segY[j] < highest)) continue;
        if (segDetached[j] != 0) continue;
        if (!(segSize[j] > 5.0f)) continue;
        ++extra;
        const int32_t k = plat::randomInt(1, tipLimit);
        if (g.tipFree[k] == 1) {
            // The heading is left as the slot's last tip had it.
            g.tipFree[k] = 0;
            g.tipX[k] = segX[j];
            g.tipY[k] = segY[j];
            g.tipWobblePhase[k] = plat::randomReal(0.0, 360.0);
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
    const double lowest = g.H + 100.0;

    for (int32_t i = 0; i <= tipLimit; ++i) {
        if (g.tipFree[i] != 0) continue;

        // Lay a segment where the tip stands.
        const int32_t w = g.segmentCursor;
        g.segX[w] = g.tipX[i];
        g.segY[w] = g.tipY[i];
        g.segSize[w] = 0.0f;
        g.segParent[w] = i;
        g.segDetached[w] = 0;
        if (plat::randomInt(1, 30) == 10) {
            g.segHasLeaf[w] = 1;
            g.leafTilt[w] = plat::randomReal(-15.0, 15.0);
            g.leafSide[w] = plat::randomInt(0, 1) == 1 ? 1.0f : -1.0f;
        } else {
            g.segHasLeaf[w] = 0;
        }
        g.segAge[w] = 0.0f;

        // Aim from the pointer toward the tip, swayed by up to 50 degrees.
        const float target = static_cast<float>(
            plat::atan2Deg(g.tipY[i] - py, g.tipX[i] - px) +
            50.0 * plat::sinDeg(swayClock + static_cast<double>(g.tipWobblePhase[i])));
        const double cosT = plat::cosDeg(target);
        const double sinT = plat::sinDeg(target);

        // Turn at most one degree; any tie turns down. The heading is never wrapped.
        const double h = g.tipHeading[i];
        const double up = headingDistance(h + 1.0, cosT, sinT);
        const double stay = headingDistance(h, cosT, sinT);
        const double down = headingDistance(h - 1.0, cosT, sinT);
        if (up < stay && up < down) {
            g.tipHeading[i] = static_cast<float>(h + 1.0);
        } else if (stay < up && stay < down) {
            g.tipHeading[i] = target;
        } else {
            g.tipHeading[i] = static_cast<float>(h - 1.0);
        }

        // Move against the heading, then with the scene.
        const double heading = g.tipHeading[i];
        g.tipX[i] = static_cast<float>(g.tipX[i] - plat::cosDeg(heading) * speed);
        g.tipY[i] = static_cast<float>(g.tipY[i] - plat::sinDeg(heading) * speed + scroll);
        g.segAngle[w] = static_cast<float>(
            plat::atan2Deg(static_cast<double>(g.segY[w]) - g.tipY[i], static_cast<double>(g.segX[w]) - g.tipX[i]));

        if (plat::randomInt(1, 100) == 10 && g.extraTips > g.tipFloor) {
            g.tipFree[i] = 1;
            --g.extraTips;
        }
        if (g.tipY[i] > lowest && g.extraTips > g.tipFloor) {
            g.tipFree[i] = 1;
            --g.extraTips;
        }

        // Slot 0 keeps the first segment ever laid; the ring cycles over 1..segmentLimit.
        ++g.segmentCursor;
        if (g.segmentCursor >= segmentLimit + 1) g.segmentCursor = 1;
    }
}

}  // namespace orvane
