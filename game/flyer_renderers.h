// The five flyer drawing routines, one per kind.
#pragma once
#include <cstdint>

#include "platform/interface/draw.h"

namespace orvane {

// Tints by deathTime (red 255 minus it, green 186 minus it), tilts by vx times 10, draws three
// mirrored wing pairs, then resets colour, scale and rotation.
void drawWingFlyer(float deathTime, float x, float y, float vx, float phase, float flapRate,
                   const plat::Image* bodyImage, const plat::Image* partImage);
// Eleven mirrored pairs, each 5 degrees further along the flap and the fan.
void drawWispFlyer(float deathTime, float x, float y, float vx, float phase, float flapRate,
                   const plat::Image* bodyImage, const plat::Image* partImage);
// Spaces partCount parts on a circle of partCount*15/(2π) pixels, so 10 parts sit about 23.9 out;
// partCount must be positive.
void drawPendantFlyer(float deathTime, float x, float y, float vx, float phase, float flapRate,
                      const plat::Image* bodyImage, const plat::Image* partImage, float partCount);
// Parts swing between one and two radii, with pulseWaves crests around the circle, and ignore the
// body's tilt.
void drawRingFlyer(float deathTime, float x, float y, float vx, float phase, float flapRate,
                   const plat::Image* bodyImage, const plat::Image* partImage, float partCount,
                   int32_t pulseWaves);
// Eleven growing wing pairs, then eleven shrinking tail pairs that wag.
void drawTailFlyer(float deathTime, float x, float y, float vx, float phase, float flapRate,
                   const plat::Image* bodyImage, const plat::Image* partImage,
                   const plat::Image* tailImage);

}  // namespace orvane
