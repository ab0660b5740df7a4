// Loading pictures for the real platform: decoded at once, given a texture when first drawn.
#include <memory>

#include "platform/draw.h"
#include "platform/png_decode.h"
#include "platform/sdl/sdl_internal.h"

namespace plat {

Image* loadImage(const std::string& path) {
    DecodedImage decoded = decodePngFile(path);
    // Pictures live until the process ends, like every resource of the game.
    auto* img = new Image;
    img->path = path;
    img->width = decoded.width;
    img->height = decoded.height;
    img->rgba = std::move(decoded.rgba);
    sdl::registerImage(img);
    return img;
}

}  // namespace plat
