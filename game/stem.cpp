// Stem segments and leaves: the ring's start-up fill and the per-frame segment pass.
#include "game/stem.h"

#include "game/real32.h"
#include "platform/interface/degmath.h"
#include "platform/interface/draw.h"

namespace orvane {

namespace {
// The active box, every bound strict: a segment outside it is frozen and its blob not drawn.
constexpr int32_t kBoxMargin = 100;  // beyond the left, right and bottom edges
constexpr float kBoxTop = -300.0f;
constexpr double kGrowth = 0.1;      // age and thickness gained a frame
constexpr float kFullSize = 20.0f;   // thickness stops growing here
constexpr float kBlobSize = 0.5f;    // the blob shows once thicker than this
constexpr float kLeafAge = 5.0f;     // a leaf shows once older than this
constexpr float kLeafSize = 2.0f;    // and thicker than this,
constexpr double kLeafFadeIn = 0.2;  // gaining this much alpha for each unit of age past kLeafAge
constexpr double kLeafSway = 10.0;   // degrees either way
constexpr double kAcross = 90.0;     // from the stem's direction to the blob's and leaf's width
}  // namespace

void fillSegments(GameState& g) {
    // Unlaid slots sit on the bottom bound of the active box, so they stay frozen and unseen.
    const float x = g.tips.x[0];
    const float y = static_cast<float>(g.H + kBoxMargin);
    for (int32_t i = 0; i <= g.segmentLimit; ++i) {
        g.segments.x[i] = x;
        g.segments.y[i] = y;
    }
}

void updateSegments(GameState& g) {
    const int32_t limit = g.segmentLimit;
    // Whole-pixel bounds are exact in 32 bits, so the box test needs no widening.
    const float left = static_cast<float>(-kBoxMargin), right = static_cast<float>(g.W + kBoxMargin),
                top = kBoxTop, bottom = static_cast<float>(g.H + kBoxMargin);
    const double scroll = g.scrollSpeed;
    const int32_t swayClock = g.animClock / 10;
    const plat::Image* blob = g.images.black3;
    const plat::Image* leaf = g.images.leaf2;

    float* const segX = g.segments.x.data();
    float* const segY = g.segments.y.data();
    const float* const segAngle = g.segments.angle.data();
    float* const segAge = g.segments.age.data();
    float* const segSize = g.segments.size.data();
    const int32_t* const segParent = g.segments.parent.data();
    int32_t* const segDetached = g.segments.detached.data();
    const int32_t* const segHasLeaf = g.segments.hasLeaf.data();
    const float* const leafSide = g.segments.leafSide.data();
    const float* const leafTilt = g.segments.leafTilt.data();
    const int32_t* const tipFree = g.tips.free.data();

    for (int32_t i = 0; i <= limit; ++i) {
        const float x = segX[i];
        const float y = segY[i];
        if (x > left && x < right && y > top && y < bottom) {
            const float newY = static_cast<float>(y + scroll);
            segY[i] = newY;
            if (tipFree[segParent[i]] == 1) segDetached[i] = 1;
            addTo(segAge[i], kGrowth);
            float size = segSize[i];
            if (size < kFullSize && segDetached[i] == 0) {
                addTo(size, kGrowth);
                segSize[i] = size;
            }
            if (size > kBlobSize) {
                // The picture's width lies across the stem; its width is the stem's thickness.
                plat::setRotationScale(static_cast<float>(segAngle[i] - kAcross), static_cast<float>(size / 10.0 * 0.5),
                                       0.5f);
                plat::drawImage(blob, x, newY);
                plat::setRotationScale(0.0f, 1.0f, 1.0f);
            }
        }
        // Leaves are drawn even where the segment is frozen.
        if (segHasLeaf[i] == 1 && segAge[i] > kLeafAge && segSize[i] > kLeafSize) {
            const double angle = segAngle[i] - kAcross;
            const double tilt = leafTilt[i];
            const double side = leafSide[i];
            const double size = segSize[i];
            // Past 1 the drawing layer clamps it.
            plat::setAlpha(static_cast<float>((segAge[i] - static_cast<double>(kLeafAge)) * kLeafFadeIn));
            plat::setRotationScale(static_cast<float>(angle + tilt + kLeafSway * plat::sinDeg(swayClock + 3.0 * tilt)),
                                   static_cast<float>(0.5 * side), 0.5f);
            plat::drawImage(leaf, static_cast<float>(segX[i] + plat::cosDeg(angle) * size * side),
                            static_cast<float>(segY[i] + plat::sinDeg(angle) * size * side));
            plat::setRotationScale(0.0f, 1.0f, 1.0f);
            plat::setAlpha(1.0f);
        }
    }
}

}  // namespace orvane
