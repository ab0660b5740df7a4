// The real input layer's key queries, fed through SDL's event queue on its off-screen video driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/interface/input.h"
#include "platform/sdl/sdl_internal.h"

namespace {

class SdlKeys : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    void SetUp() override { plat::sdl::resetInput(nullptr, 0, 0); }

    // A key event as the window system delivers it. Pushed events leave SDL's record of
    // held keys alone, so a press followed by its release is a tap already over.
    static void push(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void tap(SDL_Keycode key) {
        push(SDL_KEYDOWN, key);
        push(SDL_KEYUP, key);
    }
};

TEST_F(SdlKeys, TapBetweenTwoQueriesCountsAsHeldAtTheNextQueryOnly) {
    ASSERT_FALSE(plat::keyHeld(plat::keyQ));
    tap(SDLK_q);
    EXPECT_TRUE(plat::keyHeld(plat::keyQ));
    EXPECT_FALSE(plat::keyHeld(plat::keyQ));
}

TEST_F(SdlKeys, TapTakenInByAnotherQueryStillReachesItsKey) {
    // A frame reads the pointer and the button before the loop test asks for the keys;
    // those queries take the events in first.
    tap(SDLK_ESCAPE);
    int32_t x = 0, y = 0;
    plat::pointerPosition(x, y);
    EXPECT_FALSE(plat::leftButtonHeld());
    EXPECT_FALSE(plat::closeRequested());
    EXPECT_FALSE(plat::keyHeld(plat::keyQ));
    EXPECT_TRUE(plat::keyHeld(plat::keyEscape));
    EXPECT_FALSE(plat::keyHeld(plat::keyEscape));
}

TEST_F(SdlKeys, EachTappedKeyCountsForItsOwnCodeOnly) {
    const struct {
        SDL_Keycode key;
        int32_t vk;
    } cases[] = {{SDLK_q, 'Q'}, {SDLK_ESCAPE, 27}, {SDLK_7, '7'}, {SDLK_F5, 116}, {SDLK_RSHIFT, 16}, {SDLK_LEFT, 37}};
    for (const auto& c : cases) {
        tap(c.key);
        for (const auto& other : cases) {
            if (other.vk != c.vk) {
                EXPECT_FALSE(plat::keyHeld(other.vk)) << SDL_GetKeyName(c.key) << " as " << other.vk;
            }
        }
        EXPECT_TRUE(plat::keyHeld(c.vk)) << SDL_GetKeyName(c.key);
        EXPECT_FALSE(plat::keyHeld(c.vk)) << SDL_GetKeyName(c.key);
    }
}

TEST_F(SdlKeys, TapBeforeTheDisplayOpensIsForgotten) {
    tap(SDLK_q);
    plat::sdl::resetInput(nullptr, 400, 300);
    EXPECT_FALSE(plat::keyHeld(plat::keyQ));
}

}  // namespace
