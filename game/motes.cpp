// Motes: eleven black specks that drift down with the scene at a share of its speed and twinkle.
#include "game/motes.h"

#include "platform/interface/degmath.h"
#include "platform/interface/draw.h"
#include "platform/interface/random.h"

namespace orvane {

namespace {
constexpr double kMargin = 100.0;  // motes live up to this far above and below the display
}

void fillMotes(GameState& g) {
    for (int32_t i = 0; i <= g.moteLimit; ++i) {
        const size_t s = static_cast<size_t>(i);
        g.motes.x[s] = plat::randomReal(0.0, g.W);
        g.motes.y[s] = plat::randomReal(-kMargin, g.H + kMargin);
        g.motes.phase[s] = plat::randomReal(0.0, 1000.0);
        g.motes.scale[s] = plat::randomReal(0.2, 1.2);
    }
}

void updateMotes(GameState& g) {
    const int32_t limit = g.moteLimit;
    const double bottom = g.H + kMargin;
    for (int32_t i = 0; i <= limit; ++i) {
        const size_t s = static_cast<size_t>(i);
        // Bigger motes fall faster, as if nearer.
        g.motes.y[s] = static_cast<float>(static_cast<double>(g.motes.y[s]) +
                                        static_cast<double>(g.scrollSpeed) * static_cast<double>(g.motes.scale[s]));
        g.motes.phase[s] = static_cast<float>(static_cast<double>(g.motes.phase[s]) + 1.0);
        if (static_cast<double>(g.motes.y[s]) > bottom) {
            g.motes.y[s] = static_cast<float>(-kMargin);
            g.motes.x[s] = plat::randomReal(0.0, g.W);
        }
        plat::setScale(g.motes.scale[s], g.motes.scale[s]);
        plat::setAlpha(static_cast<float>((plat::sinDeg(g.motes.phase[s]) + 1.0) / 2.0));
        plat::drawImage(g.images.square, g.motes.x[s], g.motes.y[s]);
        plat::setAlpha(1.0f);
        plat::setScale(1.0f, 1.0f);
    }
}

}  // namespace orvane
