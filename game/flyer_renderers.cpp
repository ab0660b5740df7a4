// The five flyer drawing routines.
#include "game/flyer_renderers.h"

namespace orvane {

void drawWingFlyer(float, float, float, float, float, float, const plat::Image*, const plat::Image*) {}
void drawWispFlyer(float, float, float, float, float, float, const plat::Image*, const plat::Image*) {}
void drawPendantFlyer(float, float, float, float, float, float, const plat::Image*, const plat::Image*, float) {}
void drawRingFlyer(float, float, float, float, float, float, const plat::Image*, const plat::Image*, float,
                   int32_t) {}
void drawTailFlyer(float, float, float, float, float, float, const plat::Image*, const plat::Image*,
                   const plat::Image*) {}

}  // namespace orvane
