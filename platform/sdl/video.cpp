// Display of the real platform: SDL window or full screen with an OpenGL context, paced presents.
#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/common/frame_pacer.h"
#include "platform/interface/draw.h"
#include "platform/interface/system.h"
#include "platform/interface/video.h"
#include "platform/sdl/sdl_internal.h"

namespace plat {
namespace {

struct Video {
    std::string title;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    int32_t width = 0, height = 0;
    bool vsync = false;
    int32_t quickSwaps = 0;  // presents that returned too fast for a vertical blank
    int64_t lastSwapNs = 0;
    FramePacer pacer{60.0};
    bool pacing = true;
    bool glLibrary = false;  // loaded ahead of the first window
};
Video v;

int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string sdlError() { return SDL_GetError(); }

int32_t storageBits(Uint32 format) {
    // Storage size, so 8 bits a channel counts as 32 whether or not a byte is unused.
    return SDL_BYTESPERPIXEL(format) * 8;
}

void closeDisplay() {
    if (v.context != nullptr) SDL_GL_DeleteContext(v.context);
    if (v.window != nullptr) SDL_DestroyWindow(v.window);
    v.context = nullptr;
    v.window = nullptr;
}

void quitAtExit() {
    // Gives the desktop its own mode back after a full-screen run.
    closeDisplay();
    SDL_Quit();
}

// A runtime error leaves the desktop as a normal exit does; the error's one line follows
// and must stand alone on standard error.
void quitAtRuntimeError() {
    sdl::QuietStderr quiet;
    quitAtExit();
}

// The display's mode of width x height at `depth` bits and `hertz`; hertz 0 takes the default
// rate: the desktop's own if the size offers it at that depth, else the first listed.
bool findMode(int32_t width, int32_t height, int32_t depth, int32_t hertz, SDL_DisplayMode& out) {
    SDL_DisplayMode desktop{};
    SDL_GetDesktopDisplayMode(0, &desktop);
    bool found = false;
    const int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(0, i, &m) != 0) continue;
        if (m.w != width || m.h != height || storageBits(m.format) != depth) continue;
        if (hertz != 0 && m.refresh_rate != hertz) continue;
        if (!found || (hertz == 0 && m.refresh_rate == desktop.refresh_rate)) {
            out = m;
            found = true;
        }
    }
    return found;
}

// The full-screen mode for a request, tried in order: the asked depth and rate, the asked depth
// at the default rate, 32 bits at the default rate. Each is looked for once: the mode list does
// not change while we look, so a second look at the last would find nothing the first did not.
bool findFullscreenMode(const DisplayRequest& r, SDL_DisplayMode& out) {
    return findMode(r.width, r.height, r.depth, r.hertz, out) || findMode(r.width, r.height, r.depth, 0, out) ||
           findMode(r.width, r.height, 32, 0, out);
}

}  // namespace

namespace sdl {

void setPresentPacing(bool on) {
    v.pacing = on;
    SDL_GL_SetSwapInterval(on && v.vsync ? 1 : 0);
}

QuietStderr::QuietStderr() : saved_(::dup(STDERR_FILENO)) {
    std::fflush(stderr);
    const int null = ::open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
}

QuietStderr::~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
}

}  // namespace sdl

void selectDisplayDriver() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return;
    // Our own fault handlers stay in charge of signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Only drivers that show something are tried: left to itself SDL would fall back
    // to an off-screen driver and the game would run unseen. A driver named in
    // SDL_VIDEODRIVER still wins over these hints.
    std::string reasons;
    bool up = false;
    for (const char* driver : {"x11", "wayland"}) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        int status = 0;
        {
            sdl::QuietStderr quiet;
            status = SDL_InitSubSystem(SDL_INIT_VIDEO);
        }
        if (status == 0) {
            up = true;
            break;
        }
        reasons += std::string(reasons.empty() ? "" : "; ") + driver + ": " + sdlError();
    }
    const char* current = up ? SDL_GetCurrentVideoDriver() : nullptr;
    const std::string driver = current != nullptr ? current : "";
    if (up && (driver == "offscreen" || driver == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        up = false;
        reasons = "only the " + driver + " driver is available";
    }
    if (!up) throw std::runtime_error("cannot reach a display server (is DISPLAY set?): " + reasons);
    std::atexit(quitAtExit);
    setRuntimeErrorHook(quitAtRuntimeError);
    if (driver == "x11") sdl::watchDisplayConnection();
}

namespace sdl {

void forgetDisplay() {
    setRuntimeErrorHook(nullptr);
    v.context = nullptr;
    v.window = nullptr;
}

}  // namespace sdl

void setWindowTitle(const char* title) {
    v.title = title;
    if (v.window != nullptr) SDL_SetWindowTitle(v.window, title);
}

std::vector<DisplayMode> listDisplayModes() {
    // A load that has already failed ends the game now. Otherwise, while the rest decode, the
    // main thread loads the OpenGL library, the slowest part of opening a window; then every
    // load must have succeeded before a mode is listed or a window opens.
    sdl::finishLoadsDone();
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && !v.glLibrary) v.glLibrary = SDL_GL_LoadLibrary(nullptr) == 0;
    sdl::finishLoading();
    std::vector<DisplayMode> modes;
    const int n = SDL_GetNumDisplayModes(0);
    // SDL sorts its list largest first. The full-screen program runs in the last
    // landscape mode of the list, so the list is given smallest first: that program
    // then gets the display's largest landscape mode, not its smallest.
    for (int i = n - 1; i >= 0; --i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(0, i, &m) != 0) continue;
        const int32_t depth = storageBits(m.format);
        if (depth < 16) continue;
        modes.push_back({m.w, m.h, depth, m.refresh_rate});
    }
    return modes;
}

void openDisplay(const DisplayRequest& request) {
    const int32_t width = request.width, height = request.height;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) selectDisplayDriver();
    sdl::finishLoading();  // no window for a game whose data cannot be loaded
    closeDisplay();
    if (width <= 0 || height <= 0)
        throw std::runtime_error("cannot open a display of " + std::to_string(width) + " x " + std::to_string(height));
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    v.window = SDL_CreateWindow(v.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (v.window == nullptr) throw std::runtime_error("cannot open a window: " + sdlError());
    int32_t refresh = 0;  // a window's presents are paced by the timer
    if (request.fullScreen) {
        SDL_DisplayMode mode{};
        if (!findFullscreenMode(request, mode))
            throw std::runtime_error("the display offers no " + std::to_string(width) + " x " +
                                     std::to_string(height) + " mode at 32-bit colour");
        if (SDL_SetWindowDisplayMode(v.window, &mode) != 0 ||
            SDL_SetWindowFullscreen(v.window, SDL_WINDOW_FULLSCREEN) != 0)
            throw std::runtime_error("cannot switch the full screen to " + std::to_string(width) + " x " +
                                     std::to_string(height) + ": " + sdlError());
        refresh = mode.refresh_rate;
    }
    SDL_ShowWindow(v.window);
    v.context = SDL_GL_CreateContext(v.window);
    if (v.context == nullptr) throw std::runtime_error("cannot create an OpenGL 3.3 context: " + sdlError());
    SDL_GL_MakeCurrent(v.window, v.context);
    // The vertical blank paces the full screen only when it comes 60 times a second;
    // otherwise, and in a window, the timer does.
    v.vsync = request.fullScreen && refresh >= 59 && refresh <= 61 && SDL_GL_SetSwapInterval(1) == 0;
    if (!v.vsync) SDL_GL_SetSwapInterval(0);
    v.quickSwaps = 0;
    v.width = width;
    v.height = height;
    v.pacer = FramePacer(60.0);

    int dw = width, dh = height;
    SDL_GL_GetDrawableSize(v.window, &dw, &dh);
    sdl::rendererInit(width, height, dw, dh);

    resetDrawState();
    clearDrawList();
    for (int i = 0; i < 2; ++i) {
        sdl::rendererClear();
        SDL_GL_SwapWindow(v.window);
    }
    sdl::rendererClear();
    SDL_RaiseWindow(v.window);
    SDL_WarpMouseInWindow(v.window, width / 2, height / 2);
    sdl::resetInput(v.window, width / 2, height / 2);
    v.lastSwapNs = nowNs();
}

void hidePointer() { SDL_ShowCursor(SDL_DISABLE); }

void present() {
    // An error met on another thread (the music decoder's) ends the game here, between frames.
    raisePendingError();
    if (v.window == nullptr) return;
    sdl::rendererDraw(drawList());
    if (!v.vsync && v.pacing) std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
                      std::chrono::nanoseconds(v.pacer.presentAt(nowNs()))));
    SDL_GL_SwapWindow(v.window);
    const int64_t now = nowNs();
    if (v.vsync) {
        // A driver may ignore the swap interval; then the timer takes over for good.
        v.quickSwaps = now - v.lastSwapNs < 8'000'000 ? v.quickSwaps + 1 : 0;
        if (v.quickSwaps >= 10) {
            v.vsync = false;
            SDL_GL_SetSwapInterval(0);
        }
    }
    v.lastSwapNs = now;
}

void clearBackBuffer() {
    sdl::rendererClear();
    clearDrawList();
}

}  // namespace plat
