// Probes into the renderer for the benchmarks' build of this back end (ORVANE_RENDER_PROBES); the programs carry none.
#pragma once
#include <vector>

#include "platform/interface/draw.h"

namespace plat::sdl {

// Where a frame's drawing time goes. noFill keeps every GL call but lets only one pixel
// through the scissor; noSubmit builds the vertices and sends nothing.
enum class RenderProbe { full, noFill, noSubmit };
void setRenderProbe(RenderProbe probe);
// The next frame drawn copies its draw list into `into` (once).
void captureNextDraws(std::vector<DrawCommand>* into);

// The renderer's side: told of each frame's draw list as it begins, and asked before each
// batch of vertices goes to GL.
void probeFrame(const std::vector<DrawCommand>& commands);
bool probeSendsToGl();

}  // namespace plat::sdl
