// Loading pictures for the real platform: decoded on a worker, given a texture when first drawn.
#include <memory>

#include "platform/common/png_decode.h"
#include "platform/interface/draw.h"
#include "platform/sdl/sdl_internal.h"

namespace plat {

Image* loadImage(const std::string& path) {
    // Pictures live until the process ends, like every resource of the game.
    auto* img = new Image;
    img->path = path;
    sdl::registerImage(img);
    // Decoded on a worker: nothing reads the pixels or the size before the display layer
    // has waited for every load, which it does before a window opens.
    sdl::loadInBackground([img] {
        DecodedImage decoded = decodePngFile(img->path);
        img->width = decoded.width;
        img->height = decoded.height;
        img->rgba = std::move(decoded.rgba);
    });
    return img;
}

}  // namespace plat
