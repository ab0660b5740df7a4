// What the files of the SDL backend share with each other; the game never sees this.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/interface/draw.h"

struct SDL_Window;

namespace plat::sdl {

// Keeps standard error quiet while it lives: the system libraries that SDL loads
// write their own complaints there, and the game's one error line must stand alone.
class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_;
};

// Input: take in the window's pending events; forget held keys and buttons after a display
// opens, with the pointer where the window last saw it, or at (x, y), where the opening put it.
void pumpEvents();

// Display server: once its connection is gone, nothing of the window can be closed (closing
// would wait for the server forever), so the loss becomes the one-line runtime error at once.
// watchDisplayConnection takes over the window system's handler of a lost connection;
// forgetDisplay drops the window and context unclosed, and the close at a runtime error.
void watchDisplayConnection();
void forgetDisplay();
void resetInput(SDL_Window* window, int32_t pointerX, int32_t pointerY);

// Loading: pictures and sounds decode on workers. finishLoading waits for every load and
// throws the error of the first, in load order, that failed; finishLoadsDone does the same
// for the loads already over, up to the first still running.
void loadInBackground(std::function<void()> load);
void finishLoading();
void finishLoadsDone();

// Renderer (OpenGL): set up on the current context of a newly opened display.
void rendererInit(int32_t width, int32_t height, int32_t drawableWidth, int32_t drawableHeight);
void rendererDraw(const std::vector<DrawCommand>& commands);
void rendererClear();
// Every loaded picture, so that the atlas can take them all at the first draw.
void registerImage(Image* image);

// Figures of the last drawn frame, for benchmarks.
struct FrameStats {
    int32_t drawCalls = 0;
    int32_t quads = 0;
    int32_t atlasPages = 0;
};
FrameStats lastFrameStats();

// Benchmarks turn the 60 a second pacing off to see what a frame costs.
void setPresentPacing(bool on);

}  // namespace plat::sdl
