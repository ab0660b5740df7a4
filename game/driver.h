// The game driver: start-up, the loop test, one frame, and the whole run.
#pragma once
#include "game/game_state.h"

namespace orvane {

// Start-up steps: everything before the first loop test.
void startGame(GameState& g, DisplayChoice display);
// The loop test: Q, then Escape, then the close request.
bool loopShouldEnd();
// One pass of the frame loop, steps 1 to 22.
void runFrame(GameState& g);
// The whole run; ends the process with status 0.
[[noreturn]] void gameMain(DisplayChoice display);

// Steps the driver owns (exposed for tests).
void createTables(GameState& g);
void restartMusic(GameState& g);
void drawBackground(GameState& g);
void driftTitle(GameState& g);
void readPointer(GameState& g);
void advanceClockAndScroll(GameState& g);
void drawTitle(GameState& g);

}  // namespace orvane
