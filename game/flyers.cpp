// Flyers: fill, update and drawing passes.
#include "game/flyers.h"

#include "game/contact.h"
#include "game/flyer_renderers.h"

namespace orvane {

void fillFlyers(GameState&) {}
void updateFlyers(GameState&) {}
void drawFlyers(GameState&) {}

}  // namespace orvane
