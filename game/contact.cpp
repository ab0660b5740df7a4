// Flyer contact with the vine.
#include "game/contact.h"

namespace orvane {

void contactStep(GameState&, int32_t) {}

}  // namespace orvane
