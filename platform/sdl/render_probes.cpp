// The renderer's probes, built only into the benchmarks' copy of this back end.
#include "platform/sdl/render_probes.h"

#include <SDL.h>
#include <GL/glcorearb.h>

namespace plat::sdl {
namespace {

RenderProbe probe = RenderProbe::full;
std::vector<DrawCommand>* capture = nullptr;

template <class Fn>
Fn glFunction(const char* name) {
    return reinterpret_cast<Fn>(SDL_GL_GetProcAddress(name));
}

}  // namespace

void setRenderProbe(RenderProbe p) {
    probe = p;
    if (SDL_GL_GetCurrentContext() == nullptr) return;
    // One pixel of scissor keeps the vertex work and drops nearly all of the fill.
    if (p == RenderProbe::noFill) {
        glFunction<PFNGLENABLEPROC>("glEnable")(GL_SCISSOR_TEST);
        glFunction<PFNGLSCISSORPROC>("glScissor")(0, 0, 1, 1);
    } else {
        glFunction<PFNGLDISABLEPROC>("glDisable")(GL_SCISSOR_TEST);
    }
}

void captureNextDraws(std::vector<DrawCommand>* into) { capture = into; }

void probeFrame(const std::vector<DrawCommand>& commands) {
    if (capture == nullptr) return;
    *capture = commands;
    capture = nullptr;
}

bool probeSendsToGl() { return probe != RenderProbe::noSubmit; }

}  // namespace plat::sdl
