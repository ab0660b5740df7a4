// Stem segments and leaves: the ring's fill and the segment pass.
#include "game/stem.h"

namespace orvane {

void fillSegments(GameState&) {}
void updateSegments(GameState&) {}

}  // namespace orvane
