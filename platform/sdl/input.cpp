// Input of the real platform: SDL events into held keys (by Windows virtual-key code), pointer, button, close.
#include <SDL.h>

#include <cstring>

#include "platform/input.h"
#include "platform/sdl/sdl_internal.h"

namespace plat {
namespace {

struct InputState {
    bool keys[256] = {};
    bool left = false;
    int32_t x = 0, y = 0;
    bool close = false;
};
InputState in;

// The game asks for keys by their Windows virtual-key codes.
int32_t virtualKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return 112 + (k - SDLK_F1);
    switch (k) {
        case SDLK_ESCAPE: return 27;
        case SDLK_SPACE: return 32;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return 13;
        case SDLK_BACKSPACE: return 8;
        case SDLK_TAB: return 9;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return 16;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return 17;
        case SDLK_LALT:
        case SDLK_RALT: return 18;
        case SDLK_PAGEUP: return 33;
        case SDLK_PAGEDOWN: return 34;
        case SDLK_END: return 35;
        case SDLK_HOME: return 36;
        case SDLK_LEFT: return 37;
        case SDLK_UP: return 38;
        case SDLK_RIGHT: return 39;
        case SDLK_DOWN: return 40;
        case SDLK_INSERT: return 45;
        case SDLK_DELETE: return 46;
        default: return 0;
    }
}

}  // namespace

namespace sdl {

void pumpEvents() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT: in.close = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) in.close = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // Key releases that happen elsewhere never reach us.
                    std::memset(in.keys, 0, sizeof in.keys);
                    in.left = false;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const int32_t vk = virtualKey(e.key.keysym.sym);
                if (vk > 0 && vk < 256) in.keys[vk] = e.type == SDL_KEYDOWN;
                break;
            }
            case SDL_MOUSEMOTION:
                in.x = e.motion.x;
                in.y = e.motion.y;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) in.left = e.type == SDL_MOUSEBUTTONDOWN;
                in.x = e.button.x;
                in.y = e.button.y;
                break;
            default: break;
        }
    }
}

void resetInput(int32_t pointerX, int32_t pointerY) {
    pumpEvents();  // what came before the display opened does not count
    std::memset(in.keys, 0, sizeof in.keys);
    in.left = false;
    in.x = pointerX;
    in.y = pointerY;
}

}  // namespace sdl

void pointerPosition(int32_t& x, int32_t& y) {
    sdl::pumpEvents();
    x = in.x;
    y = in.y;
}

bool leftButtonHeld() {
    sdl::pumpEvents();
    return in.left;
}

bool keyHeld(int32_t vk) {
    sdl::pumpEvents();
    return vk > 0 && vk < 256 && in.keys[vk];
}

bool closeRequested() {
    sdl::pumpEvents();
    const bool pending = in.close;
    in.close = false;
    return pending;
}

}  // namespace plat
