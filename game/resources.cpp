// Resources and display set-up: pictures, music, display modes and the opened display.
#include "game/resources.h"

#include <stdexcept>
#include <string>

#include "game/data_files.h"
#include "platform/interface/clock.h"
#include "platform/interface/console.h"
#include "platform/interface/draw.h"
#include "platform/interface/random.h"
#include "platform/interface/sound.h"
#include "platform/interface/system.h"
#include "platform/interface/video.h"

namespace orvane {

namespace {

// Every data file lies in the folder data beside the program.
std::string dataPath(const std::string& folder, const char* name) { return folder + "/data/" + name; }

plat::Image* load(const std::string& folder, const char* name) { return plat::loadImage(dataPath(folder, name)); }

}  // namespace

void loadResources(GameState& g) {
    plat::selectDisplayDriver();
    const std::string folder = plat::programFolder();
    GameImages& im = g.images;
    // Load order is fixed; every picture is loaded before any display exists.
    im.black3 = load(folder, data::black3);
    im.square = load(folder, data::square);
    im.triangle = load(folder, data::triangle);
    im.background = load(folder, data::background);
    im.title = load(folder, data::title);
    im.leaf2 = load(folder, data::leaf2);
    for (int i = 0; i < 5; ++i) im.sun[i] = load(folder, data::sun[i]);
    im.wing = load(folder, data::wing);
    im.wisp = load(folder, data::wisp);
    im.pendant = load(folder, data::pendant);
    im.ring = load(folder, data::ring);
    im.body2 = load(folder, data::body2);
    im.body = load(folder, data::body);
    im.wing4 = load(folder, data::wing4);
    im.tail = load(folder, data::tail);
    for (int i = 0; i < 5; ++i) im.banner[i] = load(folder, data::banner[i]);

    plat::setImagePivot(im.black3, 30, 18);
    plat::setImagePivot(im.square, 13, 12);
    plat::setImagePivot(im.triangle, 54, 76);
    plat::setImagePivot(im.title, 108, 54);
    plat::setImagePivot(im.leaf2, 30, 80);
    plat::setImagePivot(im.sun[0], 33, 34);
    plat::setImagePivot(im.sun[1], 70, 67);
    plat::setImagePivot(im.sun[2], 58, 60);
    plat::setImagePivot(im.sun[3], 120, 125);
    plat::setImagePivot(im.sun[4], 175, 167);
    plat::setImagePivot(im.wing, -20, 56);
    plat::setImagePivot(im.wisp, -20, -20);
    plat::setImagePivot(im.pendant, 23, 0);
    plat::setImagePivot(im.ring, 18, 18);
    plat::setImagePivot(im.body2, 42, 40);
    plat::setImagePivot(im.body, 42, 40);
    plat::setImagePivot(im.wing4, -24, 83);
    plat::setImagePivot(im.tail, 9, -20);

    g.music = plat::loadSound(dataPath(folder, data::music));
    g.musicChannel = plat::allocateChannel();
    plat::setChannelVolume(g.musicChannel, 0.75f);
}

void setUpDisplay(GameState& g) {
    const std::vector<plat::DisplayMode> modes = plat::listDisplayModes();
    for (const plat::DisplayMode& m : modes) {
        plat::printLine(std::to_string(m.width) + "," + std::to_string(m.height) + "," +
                        std::to_string(m.depth) + "," + std::to_string(m.hertz));
        switch (g.display) {
            case DisplayChoice::window800x600:
                g.W = 800;
                g.H = 600;
                break;
            case DisplayChoice::window1024x768:
                g.W = 1024;
                g.H = 768;
                break;
            case DisplayChoice::desktop:
                if (m.width > m.height) {
                    g.W = m.width;
                    g.H = m.height;
                }
                break;
        }
    }
    if (g.display != DisplayChoice::desktop && modes.empty()) {
        // The windowed programs do not depend on the list for their size.
        g.W = g.display == DisplayChoice::window800x600 ? 800 : 1024;
        g.H = g.display == DisplayChoice::window800x600 ? 600 : 768;
    }
    if (g.W <= 0 || g.H <= 0)
        throw std::runtime_error("no display mode wider than tall to run the full screen in");
    if (g.H > 1000) g.segmentLimit = 12000;

    // The full screen asks for 1 bit a pixel, which no display offers: it runs at 32 bits and
    // the display's default rate.
    const bool fullScreen = g.display == DisplayChoice::desktop;
    plat::openDisplay({.width = g.W, .height = g.H, .fullScreen = fullScreen, .depth = fullScreen ? 1 : 0, .hertz = 60});
    // Opening resets the blend mode, so alpha blending is selected after it.
    plat::setBlendMode(plat::BlendMode::alpha);
    plat::hidePointer();
    // Seeded from the system's count, not the game's clock: the game's clock starts with the
    // program, so it would give about the same seed, and the same game, in every run.
    plat::seedRandom(plat::systemMilliseconds());
}

}  // namespace orvane
