// Drawing: images with pivots, the one current drawing state, and the draw list it feeds.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

enum class BlendMode : int32_t { mask = 0, alpha = 1 };

// A decoded picture. Pixels are RGBA, 8 bits a channel, rows top to bottom.
struct Image {
    std::string path;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;
    float pivotX = 0.0f;  // point in the picture's own pixels placed at the drawing point
    float pivotY = 0.0f;
    int32_t backendSlot = -1;  // owned by the backend (texture or atlas slot); -1 until first drawn
};

// The current drawing state. Values are kept as set; the renderer clamps colour
// to 0..255 and alpha to 0..1 when it draws, which several fades rely on.
struct DrawState {
    int32_t r = 255, g = 255, b = 255;
    float alpha = 1.0f;
    float rotation = 0.0f;  // degrees, positive turns clockwise on screen
    float scaleX = 1.0f;    // negative mirrors
    float scaleY = 1.0f;
    BlendMode blend = BlendMode::mask;
};

// One recorded draw: what was drawn, where, and the full state at that moment.
struct DrawCommand {
    const Image* image = nullptr;
    float x = 0.0f, y = 0.0f;  // drawing point, or the rectangle's top-left corner
    float w = 0.0f, h = 0.0f;  // rectangle size (stretched draws only)
    bool stretched = false;
    DrawState state;
};

// Loading needs no display; the backend makes its texture on first draw.
// Throws std::runtime_error naming the file when it cannot be read or decoded: at once,
// or (a backend that decodes on workers) at the latest when the display layer next lists
// modes or opens a display.
Image* loadImage(const std::string& path);
void setImagePivot(Image* image, float x, float y);

void setColour(int32_t r, int32_t g, int32_t b);
void setAlpha(float alpha);
void setRotation(float degrees);
void setScale(float sx, float sy);
void setRotationScale(float degrees, float sx, float sy);
void setBlendMode(BlendMode mode);
const DrawState& drawState();
void resetDrawState();  // what opening a display does

// Draw through the current state, pivot at (x, y).
void drawImage(const Image* image, float x, float y);
// Draw stretched over a rectangle; pivot, rotation and scale are not applied.
void drawImageRect(const Image* image, float x, float y, float w, float h);

// The draws since the last clearBackBuffer(), in order.
const std::vector<DrawCommand>& drawList();
void clearDrawList();
// Exchanges the draw list with another buffer (capacity included), without copying.
void swapDrawList(std::vector<DrawCommand>& other);

// Quad corners of a point draw, in screen pixels: the picture is scaled along
// its own axes, then rotated, about its pivot. Order: top-left, top-right,
// bottom-right, bottom-left of the picture.
struct Quad { float x[4]; float y[4]; };
Quad quadCorners(const DrawCommand& c);

}  // namespace plat
