// Input of the real platform: held keys by Windows virtual-key code, pointer, left button, close request.
#include <SDL.h>

#include <algorithm>
#include <iterator>

#include "platform/interface/input.h"
#include "platform/sdl/sdl_internal.h"

namespace plat {
namespace {

// Pointer and close request as the events leave them. Keys and the button are
// read from SDL's own record of what is physically held, so a key held since
// before the display opened counts as held from the first frame on.
struct InputState {
    int32_t x = 0, y = 0;
    bool close = false;
    // Keys pressed since their last query: a tap shorter than a frame is released by
    // the time the game asks, and would otherwise never be seen.
    bool pressedSinceQuery[SDL_NUM_SCANCODES] = {};
};
InputState in;

// Windows virtual-key codes and the SDL keys that give them.
struct KeyPair {
    int32_t vk;
    SDL_Keycode key;
};
constexpr KeyPair kNamedKeys[] = {
    {27, SDLK_ESCAPE}, {32, SDLK_SPACE},   {13, SDLK_RETURN}, {13, SDLK_KP_ENTER}, {8, SDLK_BACKSPACE},
    {9, SDLK_TAB},     {16, SDLK_LSHIFT},  {16, SDLK_RSHIFT}, {17, SDLK_LCTRL},    {17, SDLK_RCTRL},
    {18, SDLK_LALT},   {18, SDLK_RALT},    {33, SDLK_PAGEUP}, {34, SDLK_PAGEDOWN}, {35, SDLK_END},
    {36, SDLK_HOME},   {37, SDLK_LEFT},    {38, SDLK_UP},     {39, SDLK_RIGHT},    {40, SDLK_DOWN},
    {45, SDLK_INSERT}, {46, SDLK_DELETE},
};

bool sdlKeyHeld(SDL_Keycode key) {
    const SDL_Scancode sc = SDL_GetScancodeFromKey(key);
    if (sc == SDL_SCANCODE_UNKNOWN) return false;
    const bool tapped = in.pressedSinceQuery[sc];
    in.pressedSinceQuery[sc] = false;
    return tapped || SDL_GetKeyboardState(nullptr)[sc] != 0;
}

bool virtualKeyHeld(int32_t vk) {
    // Letters and digits keep their layout's meaning, as virtual-key codes do.
    if (vk >= 'A' && vk <= 'Z') return sdlKeyHeld(SDLK_a + (vk - 'A'));
    if (vk >= '0' && vk <= '9') return sdlKeyHeld(SDLK_0 + (vk - '0'));
    if (vk >= 112 && vk <= 123) return sdlKeyHeld(SDLK_F1 + (vk - 112));
    for (const KeyPair& k : kNamedKeys)
        if (k.vk == vk && sdlKeyHeld(k.key)) return true;
    return false;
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
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat == 0 && e.key.keysym.scancode > SDL_SCANCODE_UNKNOWN &&
                    e.key.keysym.scancode < SDL_NUM_SCANCODES)
                    in.pressedSinceQuery[e.key.keysym.scancode] = true;
                break;
            case SDL_MOUSEMOTION:
                in.x = e.motion.x;
                in.y = e.motion.y;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                in.x = e.button.x;
                in.y = e.button.y;
                break;
            default: break;
        }
    }
}

void resetInput(SDL_Window* window, int32_t pointerX, int32_t pointerY) {
    pumpEvents();  // key taps from before the opening do not count
    // The events just taken in end with the opening's warp, or with a real move that came after
    // it; SDL keeps where the last one left the pointer. Putting the pointer at (x, y) regardless
    // would lose such a move for good, as a pointer that stays put sends nothing more.
    if (window && SDL_GetMouseFocus() == window) {
        int x = pointerX, y = pointerY;
        SDL_GetMouseState(&x, &y);
        in.x = x;
        in.y = y;
    } else {
        in.x = pointerX;
        in.y = pointerY;
    }
    std::fill(std::begin(in.pressedSinceQuery), std::end(in.pressedSinceQuery), false);
}

}  // namespace sdl

void pointerPosition(int32_t& x, int32_t& y) {
    sdl::pumpEvents();
    x = in.x;
    y = in.y;
}

bool leftButtonHeld() {
    sdl::pumpEvents();
    return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0;
}

bool keyHeld(int32_t vk) {
    sdl::pumpEvents();
    return virtualKeyHeld(vk);
}

bool closeRequested() {
    sdl::pumpEvents();
    const bool pending = in.close;
    in.close = false;
    return pending;
}

}  // namespace plat
