// The five flyer drawing routines: a tinted, tilted body and the flapping parts of each kind.
#include "game/flyer_renderers.h"

#include <cmath>

#include "platform/interface/degmath.h"

namespace orvane {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Truncation toward zero that saturates instead of overflowing, so no input can trap.
int32_t truncInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int32_t>(v);
}

// What every kind does first: tint by time since death, scale, tilt, body at the point.
// Returns the tilt in double: only the body's rotation is rounded to 32 bits, each part
// rounds its own sum of tilt and angle once.
double beginFlyer(float deathTime, float x, float y, float vx, float s, const plat::Image* bodyImage) {
    const double dt = static_cast<double>(deathTime);
    // The layer clamps, so green goes negative before red does and both end at black.
    plat::setColour(truncInt(255.0 - dt), truncInt(186.0 - dt), 0);
    plat::setScale(s, s);
    const double tilt = static_cast<double>(vx) * 10.0;
    plat::setRotation(static_cast<float>(tilt));
    plat::drawImage(bodyImage, x, y);
    return tilt;
}

void endFlyer() {
    plat::setRotation(0.0f);
    plat::setScale(1.0f, 1.0f);
    plat::setColour(0, 0, 0);
}

// One part at the flyer's point; the pairs rely on scale-then-rotate to mirror about the axis.
void part(const plat::Image* image, float sx, float sy, double rotation, float x, float y) {
    plat::setScale(sx, sy);
    plat::setRotation(static_cast<float>(rotation));
    plat::drawImage(image, x, y);
}

float circleRadius(float partCount) {
    // 15 screen pixels of circumference per part.
    return static_cast<float>(partCount * 15.0 / kPi / 2.0);
}

}  // namespace

void drawWingFlyer(float deathTime, float x, float y, float vx, float phase, float flapRate,
                   const plat::Image* bodyImage, const plat::Image* partImage) {
    const double tilt = beginFlyer(deathTime, x, y, vx, 0.3f, bodyImage);
    const double t = static_cast<double>(phase) * static_cast<double>(flapRate);
    using plat::sinDeg;
    // Three wings a side, fanned 20 degrees apart; all unmirrored ones first.
    part(partImage, 0.3f, 0.3f, tilt + 30.0 * sinDeg(t), x, y);
    part(partImage, 0.3f, 0.3f, tilt + 30.0 * sinDeg(t + 20.0) + 20.0, x, y);
    part(partImage, 0.3f, 0.3f, tilt + 30.0 * sinDeg(t - 20.0) - 20.0, x, y);
    part(partImage, -0.3f, 0.3f, tilt - 30.0 * sinDeg(t), x, y);
    part(partImage, -0.3f, 0.3f, tilt - 30.0 * sinDeg(t + 20.0) - 20.0, x, y);
    part(partImage, -0.3f, 0.3f, tilt - 30.0 * sinDeg(t - 20.0) + 20.0, x, y);
    endFlyer();
}

void drawWispFlyer(float deathTime, float x, float y, float vx, float phase, float flapRate,
                   const plat::Image* bodyImage, const plat::Image* partImage) {
    const double tilt = beginFlyer(deathTime, x, y, vx, 0.5f, bodyImage);
    const double t = static_cast<double>(phase) * static_cast<double>(flapRate);
    for (int32_t i = 0; i <= 10; ++i) {
        const int32_t step = 5 * i;
        const double flap = 30.0 * plat::sinDeg(t + step);
        part(partImage, 0.5f, 0.5f, tilt + flap - step - 20.0, x, y);
        part(partImage, -0.5f, 0.5f, tilt - flap + step + 20.0, x, y);
    }
    endFlyer();
}

void drawPendantFlyer(float deathTime, float x, float y, float vx, float phase, float flapRate,
                      const plat::Image* bodyImage, const plat::Image* partImage, float partCount) {
    const double r = circleRadius(partCount);
    const double tilt = beginFlyer(deathTime, x, y, vx, 0.5f, bodyImage);
    const double t = static_cast<double>(phase) * static_cast<double>(flapRate);
    const double count = static_cast<double>(partCount);
    const int32_t last = truncInt(count - 1.0);
    // Only reached with a positive count, so the division below never sees 0.
    for (int32_t i = 0; i <= last; ++i) {
        const double a = i * (360.0 / count);
        plat::setScale(0.5f, 0.5f);
        plat::setRotation(static_cast<float>(tilt + 15.0 * plat::sinDeg(t + a)));
        plat::drawImage(partImage, static_cast<float>(x + r * plat::cosDeg(a)),
                        static_cast<float>(y + r * plat::sinDeg(a)));
    }
    endFlyer();
}

void drawRingFlyer(float deathTime, float x, float y, float vx, float phase, float flapRate,
                   const plat::Image* bodyImage, const plat::Image* partImage, float partCount,
                   int32_t pulseWaves) {
    const double r = circleRadius(partCount);
    beginFlyer(deathTime, x, y, vx, 0.5f, bodyImage);
    const double t = static_cast<double>(phase) * static_cast<double>(flapRate);
    const double count = static_cast<double>(partCount);
    const int32_t last = truncInt(count - 1.0);
    for (int32_t i = 0; i <= last; ++i) {
        plat::setScale(0.5f, 0.5f);
        // The breathing wave runs pulseWaves crests around the circle.
        const double pulse = static_cast<float>(
            0.5 * plat::sinDeg(t + (i / count) * 360.0 * pulseWaves) + 0.5);
        const double a = i * (360.0 / count);
        // Rings do not tilt with the body; each one's downward axis points outward.
        plat::setRotation(static_cast<float>(a - 90.0));
        const double c = plat::cosDeg(a);
        const double s = plat::sinDeg(a);
        plat::drawImage(partImage, static_cast<float>(x + r * c + r * c * pulse),
                        static_cast<float>(y + r * s + r * s * pulse));
    }
    endFlyer();
}

void drawTailFlyer(float deathTime, float x, float y, float vx, float phase, float flapRate,
                   const plat::Image* bodyImage, const plat::Image* partImage,
                   const plat::Image* tailImage) {
    const double tilt = beginFlyer(deathTime, x, y, vx, 0.5f, bodyImage);
    const double t = static_cast<double>(phase) * static_cast<double>(flapRate);
    // Wings grow outward while their base angle falls from 50 to 0.
    for (int32_t i = 0; i <= 10; ++i) {
        const float sx = static_cast<float>(0.5 * (i + 3) / 13.0);
        const float sy = static_cast<float>(0.5 * (i + 5) / 13.0);
        const int32_t step = 5 * i;
        const double flap = 30.0 * plat::sinDeg(t + step);
        part(partImage, sx, sy, tilt + flap - step + 50.0, x, y);
        part(partImage, -sx, sy, tilt - flap + step - 50.0, x, y);
    }
    // Tail pieces shrink and wag a little more each, 72 degrees of flap apart.
    for (int32_t i = 0; i <= 10; ++i) {
        const float sx = static_cast<float>(0.5 * (13 - i) / 13.0);
        const float sy = static_cast<float>(0.5 * (15 - i) / 15.0);
        const int32_t bend = 2 * i;
        const double wag = bend * plat::sinDeg(t + 72 * i);
        part(tailImage, sx, sy, tilt + wag - bend, x, y);
        part(tailImage, -sx, sy, tilt - wag + bend, x, y);
    }
    endFlyer();
}

}  // namespace orvane
