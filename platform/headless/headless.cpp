// The headless platform: no window or audio device; manual clock, scripted input, recorded draws.
#include "platform/headless/headless.h"

#include <map>
#include <memory>
#include <utility>

#include "platform/interface/clock.h"
#include "platform/interface/input.h"
#include "platform/interface/sound.h"
#include "platform/interface/video.h"

namespace plat {

struct Sound {
    std::string path;
};

namespace headless {
namespace {

// All headless platform state lives in this one object, reached through st(), so reset() can
// restore it in one place.
struct State {
    int64_t clock = 0;
    uint32_t systemClock = 0;
    int32_t pointerX = 0, pointerY = 0;
    bool leftButton = false;
    std::map<int32_t, bool> keys;
    bool closePending = false;
    int32_t closeQueries = 0;
    std::vector<DisplayMode> modes{{800, 600, 32, 60}, {1024, 768, 32, 60}, {1920, 1080, 32, 60}};
    OpenedDisplay display;
    bool pointerHidden = false;
    std::vector<DrawCommand> presented;
    int64_t presents = 0;
    std::vector<PlayRecord> plays;
    std::map<int32_t, float> volumes;
    int32_t channels = 0;
    int32_t fakeW = 64, fakeH = 64;
    std::vector<std::unique_ptr<Image>> images;
    size_t imagesBeforeReset = 0;  // images stay alive across resets: a game may still hold them
    std::vector<std::unique_ptr<Sound>> sounds;
};

// The state is built on the first call. The reserves let draws and plays be pushed in a frame
// without reallocating until those counts are passed.
State& st() {
    static State s = [] {
        State init;
        init.presented.reserve(1 << 17);
        init.plays.reserve(1 << 16);  // music restarts in long runs must not allocate in a frame
        return init;
    }();
    return s;
}

}  // namespace

// Every field returns to its start except the image and sound owners, since the game may still
// hold their pointers.
void reset() {
    State& s = st();
    s.clock = 0;
    s.systemClock = 0;
    s.pointerX = s.pointerY = 0;
    s.leftButton = false;
    s.keys.clear();
    s.closePending = false;
    s.closeQueries = 0;
    s.modes = {{800, 600, 32, 60}, {1024, 768, 32, 60}, {1920, 1080, 32, 60}};
    s.display = {};
    s.pointerHidden = false;
    s.presented.clear();
    s.presents = 0;
    s.plays.clear();
    s.volumes.clear();
    s.channels = 0;
    s.fakeW = s.fakeH = 64;
    // Example: with 5 images loaded, loadedImages() now lists from index 5 on.
    s.imagesBeforeReset = s.images.size();
    clearDrawList();
    resetDrawState();
}

void setClock(int64_t ms) { st().clock = ms; }
void advanceClock(int64_t ms) { st().clock += ms; }
void setSystemClock(uint32_t ms) { st().systemClock = ms; }
void setPointer(int32_t x, int32_t y) {
    st().pointerX = x;
    st().pointerY = y;
}
void setLeftButton(bool held) { st().leftButton = held; }
// A release stores false rather than erasing the key. keyHeld treats a missing key and a false one
// alike.
void setKey(int32_t virtualKey, bool held) { st().keys[virtualKey] = held; }
void requestClose() { st().closePending = true; }
int32_t closeQueries() { return st().closeQueries; }
void setDisplayModes(const std::vector<DisplayMode>& modes) { st().modes = modes; }
OpenedDisplay openedDisplay() { return st().display; }
bool pointerHidden() { return st().pointerHidden; }
const std::vector<DrawCommand>& presentedDraws() { return st().presented; }
int64_t presentCount() { return st().presents; }
const std::vector<PlayRecord>& plays() { return st().plays; }
// operator[] inserts 0 for a channel never set, so such a channel reads as 0.
float channelVolume(int32_t channel) { return st().volumes[channel]; }
void setFakeImageSize(int32_t width, int32_t height) {
    st().fakeW = width;
    st().fakeH = height;
}
std::vector<const Image*> loadedImages() {
    std::vector<const Image*> out;
    for (size_t k = st().imagesBeforeReset; k < st().images.size(); ++k) out.push_back(st().images[k].get());
    return out;
}

}  // namespace headless

using headless::st;

// No file is read. The picture gets the current fake size and no pixels, and State owns it, so the
// pointer outlives resets.
Image* loadImage(const std::string& path) {
    auto img = std::make_unique<Image>();
    img->path = path;
    img->width = st().fakeW;
    img->height = st().fakeH;
    Image* raw = img.get();
    st().images.push_back(std::move(img));
    return raw;
}

Sound* loadSound(const std::string& path) {
    auto snd = std::make_unique<Sound>();
    snd->path = path;
    Sound* raw = snd.get();
    st().sounds.push_back(std::move(snd));
    return raw;
}
// Channels are numbered 0, 1, 2 in call order, and reset() restarts the count at 0.
int32_t allocateChannel() { return st().channels++; }
void setChannelVolume(int32_t channel, float volume) { st().volumes[channel] = volume; }
void playSound(Sound* sound, int32_t channel) {
    // The record keeps the channel's volume and the manual clock at this moment, so later volume
    // changes leave it as it is.
    st().plays.push_back({sound, channel, st().volumes[channel], st().clock});
}

void selectDisplayDriver() {}
void setWindowTitle(const char*) {}
std::vector<DisplayMode> listDisplayModes() { return st().modes; }
// The request is recorded as open, the draw state returns to its defaults, the pointer is centred
// (800 x 600 gives 400, 300), and earlier draws are dropped.
void openDisplay(const DisplayRequest& request) {
    st().display = {request, true};
    resetDrawState();
    st().pointerX = request.width / 2;
    st().pointerY = request.height / 2;
    clearDrawList();
}
void hidePointer() { st().pointerHidden = true; }
void present() {
    // The frame's draws become the presented ones; the old buffer is cleared for the next frame.
    swapDrawList(st().presented);
    clearDrawList();
    ++st().presents;
}
void clearBackBuffer() { clearDrawList(); }

int64_t milliseconds() { return st().clock; }
// Fixed unless a test sets it, so a test's game is seeded the same in every run.
uint32_t systemMilliseconds() { return st().systemClock; }

void pointerPosition(int32_t& x, int32_t& y) {
    x = st().pointerX;
    y = st().pointerY;
}
bool leftButtonHeld() { return st().leftButton; }
bool keyHeld(int32_t virtualKey) {
    auto it = st().keys.find(virtualKey);
    return it != st().keys.end() && it->second;
}
// Every call counts toward closeQueries. A requested close is reported once, then cleared.
bool closeRequested() {
    ++st().closeQueries;
    bool pending = st().closePending;
    st().closePending = false;
    return pending;
}

}  // namespace plat
