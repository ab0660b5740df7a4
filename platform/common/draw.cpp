// The current drawing state and the draw list shared by both backends.
#include "platform/interface/draw.h"

#include "platform/interface/degmath.h"

namespace plat {
namespace {

DrawState current;

// Room for the heaviest frame, so drawing never allocates in the frame loop.
std::vector<DrawCommand> makeList() {
    std::vector<DrawCommand> v;
    v.reserve(1 << 17);
    return v;
}
std::vector<DrawCommand> commands = makeList();

}  // namespace

void setImagePivot(Image* image, float x, float y) {
    image->pivotX = x;
    image->pivotY = y;
}

void setColour(int32_t r, int32_t g, int32_t b) {
    current.r = r;
    current.g = g;
    current.b = b;
}
void setAlpha(float alpha) { current.alpha = alpha; }
void setRotation(float degrees) { current.rotation = degrees; }
void setScale(float sx, float sy) {
    current.scaleX = sx;
    current.scaleY = sy;
}
void setRotationScale(float degrees, float sx, float sy) {
    current.rotation = degrees;
    current.scaleX = sx;
    current.scaleY = sy;
}
void setBlendMode(BlendMode mode) { current.blend = mode; }
const DrawState& drawState() { return current; }
void resetDrawState() { current = DrawState{}; }

// Commands are written in place: building one on the stack and copying it in stalls
// on store forwarding, and the vine alone draws 15,000 a frame.
void drawImage(const Image* image, float x, float y) {
    DrawCommand& c = commands.emplace_back();
    c.image = image;
    c.x = x;
    c.y = y;
    c.state = current;
}

void drawImageRect(const Image* image, float x, float y, float w, float h) {
    DrawCommand& c = commands.emplace_back();
    c.image = image;
    c.x = x;
    c.y = y;
    c.w = w;
    c.h = h;
    c.stretched = true;
    c.state = current;
}

const std::vector<DrawCommand>& drawList() { return commands; }
void clearDrawList() { commands.clear(); }
void swapDrawList(std::vector<DrawCommand>& other) { commands.swap(other); }

Quad quadCorners(const DrawCommand& c) {
    Quad q{};
    const Image& img = *c.image;
    if (c.stretched) {
        const float xs[4] = {c.x, c.x + c.w, c.x + c.w, c.x};
        const float ys[4] = {c.y, c.y, c.y + c.h, c.y + c.h};
        for (int i = 0; i < 4; ++i) {
            q.x[i] = xs[i];
            q.y[i] = ys[i];
        }
        return q;
    }
    const double px[4] = {-img.pivotX, img.width - img.pivotX, img.width - img.pivotX, -img.pivotX};
    const double py[4] = {-img.pivotY, -img.pivotY, img.height - img.pivotY, img.height - img.pivotY};
    const double cr = cosDeg(c.state.rotation);
    const double sr = sinDeg(c.state.rotation);
    const double sx = c.state.scaleX;
    const double sy = c.state.scaleY;
    for (int i = 0; i < 4; ++i) {
        q.x[i] = static_cast<float>(c.x + px[i] * sx * cr - py[i] * sy * sr);
        q.y[i] = static_cast<float>(c.y + px[i] * sx * sr + py[i] * sy * cr);
    }
    return q;
}

}  // namespace plat
