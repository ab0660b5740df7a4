// Motes: eleven black specks that drift down with the scene at a share of its speed and twinkle.
#include "game/motes.h"

#include "game/real32.h"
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
    const double scroll = g.scrollSpeed;
    Mote& m = g.motes;
    for (int32_t i = 0; i <= limit; ++i) {
        const size_t s = static_cast<size_t>(i);
        // Bigger motes fall faster, as if nearer.
        addTo(m.y[s], scroll * m.scale[s]);
        addTo(m.phase[s], 1.0);
        if (static_cast<double>(m.y[s]) > bottom) {
            m.y[s] = static_cast<float>(-kMargin);
            m.x[s] = plat::randomReal(0.0, g.W);
        }
        plat::setScale(m.scale[s], m.scale[s]);
        plat::setAlpha(static_cast<float>((plat::sinDeg(m.phase[s]) + 1.0) / 2.0));
        plat::drawImage(g.images.square, m.x[s], m.y[s]);
        plat::setAlpha(1.0f);
        plat::setScale(1.0f, 1.0f);
    }
}

}  // namespace orvane
