// Batched sprite renderer on OpenGL 3.3: pictures packed into atlas pages, vertices streamed through a ring of buffers.
#include <SDL.h>
#include <GL/glcorearb.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "platform/common/atlas.h"
#include "platform/common/opaque_bounds.h"
#include "platform/sdl/sdl_internal.h"
#ifdef ORVANE_RENDER_PROBES
#include "platform/sdl/render_probes.h"
#endif

namespace plat::sdl {
namespace {

// The GL entry points we use, fetched from the context at start-up.
#define ORVANE_GL_FUNCTIONS(X)                                                                           \
    X(PFNGLCLEARPROC, Clear) X(PFNGLCLEARCOLORPROC, ClearColor) X(PFNGLVIEWPORTPROC, Viewport)           \
    X(PFNGLENABLEPROC, Enable) X(PFNGLDISABLEPROC, Disable) X(PFNGLBLENDFUNCPROC, BlendFunc)             \
    X(PFNGLGENTEXTURESPROC, GenTextures) X(PFNGLBINDTEXTUREPROC, BindTexture)                           \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri) X(PFNGLTEXIMAGE2DPROC, TexImage2D)                         \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D) X(PFNGLPIXELSTOREIPROC, PixelStorei)                       \
    X(PFNGLGETINTEGERVPROC, GetIntegerv) X(PFNGLGENBUFFERSPROC, GenBuffers)                             \
    X(PFNGLBINDBUFFERPROC, BindBuffer) X(PFNGLBUFFERDATAPROC, BufferData)                               \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData) X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)               \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray) X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)   \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) X(PFNGLCREATESHADERPROC, CreateShader) \
    X(PFNGLSHADERSOURCEPROC, ShaderSource) X(PFNGLCOMPILESHADERPROC, CompileShader)                     \
    X(PFNGLGETSHADERIVPROC, GetShaderiv) X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                 \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram) X(PFNGLATTACHSHADERPROC, AttachShader)                     \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation) X(PFNGLLINKPROGRAMPROC, LinkProgram)             \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv) X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)             \
    X(PFNGLUSEPROGRAMPROC, UseProgram) X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)               \
    X(PFNGLUNIFORM1IPROC, Uniform1i) X(PFNGLUNIFORM2FPROC, Uniform2f)                                   \
    X(PFNGLDRAWELEMENTSPROC, DrawElements) X(PFNGLACTIVETEXTUREPROC, ActiveTexture)

struct Gl {
#define ORVANE_GL_MEMBER(type, name) type name = nullptr;
    ORVANE_GL_FUNCTIONS(ORVANE_GL_MEMBER)
#undef ORVANE_GL_MEMBER
};
Gl gl;

void loadGl() {
#define ORVANE_GL_LOAD(type, name)                                                                   \
    gl.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                             \
    if (gl.name == nullptr) throw std::runtime_error("the OpenGL driver lacks gl" #name);
    ORVANE_GL_FUNCTIONS(ORVANE_GL_LOAD)
#undef ORVANE_GL_LOAD
}

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColour;
layout(location = 3) in float aNearest;
uniform vec2 uScreen;
uniform vec2 uTexel;
out vec2 vUV;
out vec4 vColour;
flat out float vNearest;
void main() {
    vUV = aUV * uTexel;
    vColour = aColour;
    vNearest = aNearest;
    gl_Position = vec4(aPos.x * 2.0 / uScreen.x - 1.0, 1.0 - aPos.y * 2.0 / uScreen.y, 0.0, 1.0);
}
)";

// Textures filter linearly both ways: a texture whose two filters differ costs a software
// rasteriser (llvmpipe) a level-of-detail choice per pixel block, about a sixth of a heavy
// frame. A picture drawn at its size or larger must still show hard pixel edges: one drawn
// unturned at exactly its size gets texture coordinates shifted onto texel centres, which
// linear filtering then reads as nearest would; any other magnified draw goes through the
// "snap" program, which moves each sample to the centre of the texel nearest filtering would
// pick when the vertex asks for it. Plain draws keep the cheaper program: the snap costs about
// a tenth of a frame's fill. Vertices carry texture coordinates in texels; uTexel is one
// texel's size, and the fragments get the usual coordinates, straight as interpolated.
#define ORVANE_PICTURE_INPUTS                                        \
    "in vec2 vUV;\n"                                                 \
    "in vec4 vColour;\n"                                             \
    "flat in float vNearest;\n"                                      \
    "uniform sampler2D uTex;\n"                                      \
    "uniform vec2 uTexel;\n"                                         \
    "out vec4 oColour;\n"
#define ORVANE_SAMPLE_SNAPPED                                        \
    ORVANE_PICTURE_INPUTS                                            \
    "vec4 picture() {\n"                                             \
    "    vec2 t = vUV / uTexel;\n"                                   \
    "    t = mix(t, floor(t) + 0.5, vNearest);\n"                     \
    "    return texture(uTex, t * uTexel);\n"                        \
    "}\n"

// The colour tints the picture; the alpha is the picture's times the current one.
const char* kPlainFragmentShader = "#version 330 core\n" ORVANE_PICTURE_INPUTS R"(
void main() {
    oColour = texture(uTex, vUV) * vColour;
}
)";

const char* kSnapFragmentShader = "#version 330 core\n" ORVANE_SAMPLE_SNAPPED R"(
void main() {
    oColour = picture() * vColour;
}
)";

// Mask mode draws opaque wherever the picture is at least half covered.
const char* kMaskFragmentShader = "#version 330 core\n" ORVANE_SAMPLE_SNAPPED R"(
void main() {
    vec4 t = picture();
    if (t.a < 0.5) discard;
    oColour = vec4(t.rgb * vColour.rgb, 1.0);
}
)";

struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
    uint8_t nearest, unused[3];  // 255: drawn at its size or larger, sampled as nearest
};

constexpr int32_t kMaxQuads = 1 << 17;   // one frame's worth; more is drawn in several passes
// Vertex buffers get room at their first use, this much or what that frame asks for, and
// grow with the frames: start-up and light frames never make the driver allocate and clear
// room that no frame fills.
constexpr int32_t kFirstStreamQuads = 1 << 10;
// Each flush writes the next buffer of the ring, so a GPU still reading an earlier frame's
// vertices is never made to wait for, or race with, this frame's.
constexpr int32_t kStreamBuffers = 3;
constexpr int32_t kPageSize = 2048;
constexpr int32_t kPadding = 2;
// Bigger pictures (the backdrop) get a texture of their own, so the rest fit one atlas page
// and a frame stays a handful of draw calls whatever order its pictures come in.
constexpr int32_t kOwnTextureSide = 512;
constexpr int32_t kMaxBatches = 1 << 14;
constexpr int32_t kSnapTail = 64;  // plain quads that may follow a magnified one in its batch

// Where a picture lives, cut to its opaque bounds: most pictures have a transparent border,
// and on a software rasteriser blending those pixels for nothing is most of a frame's cost.
struct TextureEntry {
    GLuint texture = 0;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // the cut rectangle in the texture, in texels
    float wu0 = 0, wv0 = 0, wu1 = 1, wv1 = 1;  // the whole picture in the texture, in texels
    float fx0 = 0, fy0 = 0, fx1 = 1, fy1 = 1;  // the cut rectangle as shares of the picture
    float texelW = 1, texelH = 1;  // one texel in texture coordinates
    bool empty = false;  // nothing in the picture can show
};

struct Page {
    GLuint texture = 0;
    AtlasPacker packer{kPageSize, kPadding};  // as wide as a page; as tall as the texture
};

struct Batch {
    GLuint texture;
    float texelW, texelH;
    bool mask;
    bool snap;  // holds a magnified draw that needs the snap program
    int32_t lastSnapQuad;
    int32_t firstQuad;
    int32_t quads;
};

struct Renderer {
    bool ready = false;
    float width = 0, height = 0;
    enum { kPlain, kSnap, kMask, kPrograms };
    GLuint programs[kPrograms] = {};
    GLint texelUniforms[kPrograms] = {-1, -1, -1};
    struct Stream {
        GLuint vao = 0, vbo = 0;
        int32_t quads = 0;  // room in the buffer
    };
    Stream streams[kStreamBuffers];
    int32_t nextStream = 0;
    GLuint ibo = 0;
    int32_t indexQuads = 0;  // quads the index buffer covers
    int32_t pageSize = kPageSize;
    std::vector<Image*> registered;
    size_t placedUpTo = 0;  // registered pictures already given their place
    std::vector<TextureEntry> entries;
    std::vector<Page> pages;
    std::vector<Vertex> vertices;
    std::vector<Batch> batches;
    FrameStats stats;
    FrameStats building;
};
Renderer rd;

// Throws with the driver's log when compiling a shader or linking a program failed.
void requireSuccess(GLuint object, GLenum status, PFNGLGETSHADERIVPROC getStatus, PFNGLGETSHADERINFOLOGPROC getLog,
                    const char* failure) {
    GLint ok = 0;
    getStatus(object, status, &ok);
    if (ok) return;
    char log[1024] = {};
    getLog(object, sizeof log, nullptr, log);
    throw std::runtime_error(std::string(failure) + log);
}

GLuint compile(GLenum type, const char* source) {
    const GLuint s = gl.CreateShader(type);
    gl.ShaderSource(s, 1, &source, nullptr);
    gl.CompileShader(s);
    requireSuccess(s, GL_COMPILE_STATUS, gl.GetShaderiv, gl.GetShaderInfoLog, "cannot compile the sprite shader: ");
    return s;
}

// The sprite program with the given fragment shader, its uniforms set once.
GLuint linkProgram(const char* fragmentSource) {
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, compile(GL_VERTEX_SHADER, kVertexShader));
    gl.AttachShader(program, compile(GL_FRAGMENT_SHADER, fragmentSource));
    gl.LinkProgram(program);
    requireSuccess(program, GL_LINK_STATUS, gl.GetProgramiv, gl.GetProgramInfoLog, "cannot link the sprite shader: ");
    gl.UseProgram(program);
    gl.Uniform2f(gl.GetUniformLocation(program, "uScreen"), rd.width, rd.height);
    gl.Uniform1i(gl.GetUniformLocation(program, "uTex"), 0);
    return program;
}

GLuint newTexture(int32_t w, int32_t h, const uint8_t* pixels) {
    GLuint t = 0;
    gl.GenTextures(1, &t);
    gl.BindTexture(GL_TEXTURE_2D, t);
    // Drawn smaller: interpolated; drawn larger: hard pixel edges, by the shader. No mipmaps.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return t;
}

bool drawable(const Image& img) {
    return img.width > 0 && img.height > 0 &&
           img.rgba.size() >= static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4;
}

bool ownTexture(const Image& img) {
    return img.width > kOwnTextureSide || img.height > kOwnTextureSide || img.width + 2 * kPadding > rd.pageSize ||
           img.height + 2 * kPadding > rd.pageSize;
}

// The height of a new page for these pictures, packed in this order: as tall as they reach,
// rounded up to a power of two so that texel coordinates scale exactly as on a square page.
// A page no taller than its pictures spares the driver clearing megabytes at start-up.
int32_t pageHeightFor(const std::vector<Image*>& pictures, size_t from) {
    AtlasPacker trial(rd.pageSize, rd.pageSize, kPadding);
    int32_t x = 0, y = 0;
    for (size_t i = from; i < pictures.size(); ++i) {
        const Image& img = *pictures[i];
        if (img.backendSlot >= 0 || !drawable(img) || ownTexture(img)) continue;
        if (!trial.place(img.width, img.height, x, y)) break;
    }
    int32_t height = 1;
    while (height < trial.usedHeight()) height *= 2;
    return std::min(height, rd.pageSize);
}

// Gives a picture its place: a slot in an atlas page, or a texture of its own. A new page is
// made tall enough for `batch` from `from` on (the picture and those placed after it), or a
// whole page when there is no batch.
void place(Image& img, const std::vector<Image*>* batch = nullptr, size_t from = 0) {
    if (img.backendSlot >= 0 || !drawable(img)) return;
    TextureEntry e;
    float atlasX = 0, atlasY = 0;  // the picture's top-left in the texture, in texels
    float texW = 0, texH = 0;      // an atlas page's size in texels; 0 for a texture of its own
    if (ownTexture(img)) {
        GLint maxSide = 0;
        gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
        if (img.width > maxSide || img.height > maxSide)
            throw std::runtime_error("picture " + img.path + " is larger than the graphics card's textures (" +
                                     std::to_string(maxSide) + " pixels a side)");
        e.texture = newTexture(img.width, img.height, img.rgba.data());
    } else {
        int32_t x = 0, y = 0;
        Page* page = nullptr;
        for (Page& p : rd.pages)
            if (p.packer.place(img.width, img.height, x, y)) {
                page = &p;
                break;
            }
        if (page == nullptr) {
            Page p;
            const int32_t height = batch != nullptr ? pageHeightFor(*batch, from) : rd.pageSize;
            p.packer = AtlasPacker(rd.pageSize, height, kPadding);
            // Left undefined: only placed pictures are sampled, and their padding keeps
            // filtering inside what was written.
            p.texture = newTexture(rd.pageSize, height, nullptr);
            rd.pages.push_back(p);
            page = &rd.pages.back();
            page->packer.place(img.width, img.height, x, y);
        }
        std::vector<uint8_t> block;
        paddedBlock(img.rgba.data(), img.width, img.height, kPadding, block);
        gl.BindTexture(GL_TEXTURE_2D, page->texture);
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.TexSubImage2D(GL_TEXTURE_2D, 0, x - kPadding, y - kPadding, img.width + 2 * kPadding,
                         img.height + 2 * kPadding, GL_RGBA, GL_UNSIGNED_BYTE, block.data());
        e.texture = page->texture;
        atlasX = static_cast<float>(x);
        atlasY = static_cast<float>(y);
        texW = static_cast<float>(page->packer.width());
        texH = static_cast<float>(page->packer.height());
    }
    // A margin of one texel keeps every pixel that linear filtering could tint.
    const PixelRect cut = opaqueBounds(img.rgba.data(), img.width, img.height, 1);
    const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
    e.empty = cut.empty();
    e.fx0 = static_cast<float>(cut.x0) / w;
    e.fy0 = static_cast<float>(cut.y0) / h;
    e.fx1 = static_cast<float>(cut.x1) / w;
    e.fy1 = static_cast<float>(cut.y1) / h;
    e.texelW = 1.0f / (texW > 0 ? texW : w);
    e.texelH = 1.0f / (texH > 0 ? texH : h);
    e.wu0 = atlasX;
    e.wv0 = atlasY;
    e.wu1 = atlasX + w;
    e.wv1 = atlasY + h;
    e.u0 = atlasX + static_cast<float>(cut.x0);
    e.v0 = atlasY + static_cast<float>(cut.y0);
    e.u1 = atlasX + static_cast<float>(cut.x1);
    e.v1 = atlasY + static_cast<float>(cut.y1);
    img.backendSlot = static_cast<int32_t>(rd.entries.size());
    rd.entries.push_back(e);
}

// Every picture loaded so far, tallest first so the shelves fill well.
void placeRegistered() {
    if (rd.placedUpTo == rd.registered.size()) return;
    finishLoading();  // the pictures' pixels
    std::vector<Image*> pending;
    for (size_t i = rd.placedUpTo; i < rd.registered.size(); ++i) pending.push_back(rd.registered[i]);
    rd.placedUpTo = rd.registered.size();
    std::stable_sort(pending.begin(), pending.end(), [](const Image* a, const Image* b) {
        return a->height > b->height;
    });
    for (size_t i = 0; i < pending.size(); ++i) place(*pending[i], &pending, i);
}

// Whether a draw magnifies its picture, as GL chooses between its two filters: the texels
// crossed per screen pixel along the screen's x and y (the larger of the two) is below 1.
// The quad is affine, so this holds for the whole draw. Its top edge is the picture's
// width, its left edge the height; (a1, a2) map picture texels to screen pixels.
bool sampledNearest(const Quad& q, const Image& img) {
    const double w = img.width, h = img.height;
    const double a1x = (q.x[1] - q.x[0]) / w, a1y = (q.y[1] - q.y[0]) / w;
    const double a2x = (q.x[3] - q.x[0]) / h, a2y = (q.y[3] - q.y[0]) / h;
    const double det = a1x * a2y - a1y * a2x;
    // Texels per pixel along screen x: |(a2y, -a1y)| / |det|; along y: |(-a2x, a1x)| / |det|.
    const double rho2 = std::max(a2y * a2y + a1y * a1y, a2x * a2x + a1x * a1x);
    // Only plainly larger counts: a turned picture at its own size stays interpolated, as the
    // driver's own choice had it; the allowance covers the rounding of the corners.
    return rho2 < det * det * (1.0 - 1e-4);
}

// An unturned draw at exactly the picture's size, mirrored or not, samples with a fixed offset
// from texel centres; shifting its texture coordinates by that offset makes linear filtering
// read each pixel's texel alone, as nearest filtering would. Says whether the draw was such.
// `whole` is the picture's full quad, `cut` the quad sent, (us, vs) its texel corners.
bool shiftOntoTexelCentres(const Quad& whole, const Image& img, const Quad& cut, float us[4], float vs[4]) {
    const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
    const float along = whole.x[1] - whole.x[0], down = whole.y[3] - whole.y[0];
    if (whole.y[1] != whole.y[0] || whole.x[3] != whole.x[0] || std::fabs(along) != w || std::fabs(down) != h)
        return false;
    // Along each axis the texel coordinate at pixel p's centre is dir * p + c; floor(c) + 0.5
    // is where nearest filtering would read.
    const double dirU = along > 0 ? 1.0 : -1.0, dirV = down > 0 ? 1.0 : -1.0;
    const double cu = us[0] + dirU * (0.5 - static_cast<double>(cut.x[0]));
    const double cv = vs[0] + dirV * (0.5 - static_cast<double>(cut.y[0]));
    const float su = static_cast<float>(std::floor(cu) + 0.5 - cu), sv = static_cast<float>(std::floor(cv) + 0.5 - cv);
    for (int i = 0; i < 4; ++i) {
        us[i] += su;
        vs[i] += sv;
    }
    return true;
}

// Where a draw's picture lives, placing it on its first draw; nothing when no part of it can show.
const TextureEntry* placeOf(const DrawCommand& c) {
    if (c.image == nullptr) return nullptr;
    // The texture slot is the backend's own field of the picture.
    Image& img = const_cast<Image&>(*c.image);
    place(img);
    if (img.backendSlot < 0) return nullptr;
    const TextureEntry& e = rd.entries[static_cast<size_t>(img.backendSlot)];
    return e.empty ? nullptr : &e;
}

// A draw as it is sent: its corners on the screen, its corners in the texture (in texels),
// and whether it needs the snap program.
struct Sprite {
    Quad corners;
    float us[4], vs[4];
    bool snap;
};

// The whole quad cut to the picture's opaque bounds. The drawing is affine in the picture's own
// coordinates, so the cut rectangle's corners lie at the same shares along the whole quad's
// edges. Blended as (1-f)a + fb, a corner on the picture's own edge comes out exactly where it
// was, so the pixels along an uncut edge stay those the whole quad had.
Quad cutToOpaque(const Quad& whole, const TextureEntry& e) {
    const auto mix = [](float a, float b, float f) { return (1.0f - f) * a + f * b; };
    const float fx[4] = {e.fx0, e.fx1, e.fx1, e.fx0};
    const float fy[4] = {e.fy0, e.fy0, e.fy1, e.fy1};
    Quad q;
    for (int i = 0; i < 4; ++i) {
        q.x[i] = mix(mix(whole.x[0], whole.x[1], fx[i]), mix(whole.x[3], whole.x[2], fx[i]), fy[i]);
        q.y[i] = mix(mix(whole.y[0], whole.y[1], fx[i]), mix(whole.y[3], whole.y[2], fx[i]), fy[i]);
    }
    return q;
}

// The sprite of a draw, sampled as its size asks. Unturned at exactly its size: cut, with texel
// centres by the shift. Otherwise, if larger, the snap program on the whole quad: a
// nearest-filtered draw's texel boundaries then fall on exactly the pixels they always did. Such
// draws are few; the cut saves little there. Anything else: cut, filtered linearly.
Sprite spriteFor(const DrawCommand& c, const TextureEntry& e) {
    const Image& img = *c.image;
    const Quad whole = quadCorners(c);
    Sprite s{cutToOpaque(whole, e), {e.u0, e.u1, e.u1, e.u0}, {e.v0, e.v0, e.v1, e.v1}, false};
    if (shiftOntoTexelCentres(whole, img, s.corners, s.us, s.vs) || !sampledNearest(whole, img)) return s;
    return {whole, {e.wu0, e.wu1, e.wu1, e.wu0}, {e.wv0, e.wv0, e.wv1, e.wv1}, true};
}

// Whether any of the quad can land on the display; a quad that is not a number at all cannot.
bool onDisplay(const Quad& q) {
    const float minX = std::min({q.x[0], q.x[1], q.x[2], q.x[3]});
    const float maxX = std::max({q.x[0], q.x[1], q.x[2], q.x[3]});
    const float minY = std::min({q.y[0], q.y[1], q.y[2], q.y[3]});
    const float maxY = std::max({q.y[0], q.y[1], q.y[2], q.y[3]});
    return maxX > 0.0f && minX < rd.width && maxY > 0.0f && minY < rd.height;
}

// Counts the next quad into the last batch when it can share its draw call, else into a new one.
// Mask draws always take their own program, which snaps where the vertex asks. Plain draws
// shortly after a magnified one stay in its batch (their vertices ask for no snap), so a step
// that mixes the two, like the motes, costs one draw call and not one a draw.
void joinBatch(const TextureEntry& e, bool mask, bool snap) {
    const int32_t quadIndex = static_cast<int32_t>(rd.vertices.size() / 4);
    const Batch* last = rd.batches.empty() ? nullptr : &rd.batches.back();
    const bool join = last != nullptr && last->texture == e.texture && last->mask == mask &&
                      (mask || last->snap == snap || (last->snap && quadIndex - last->lastSnapQuad < kSnapTail));
    if (!join) rd.batches.push_back({e.texture, e.texelW, e.texelH, mask, snap, quadIndex, quadIndex, 0});
    if (snap) rd.batches.back().lastSnapQuad = quadIndex;
    ++rd.batches.back().quads;
}

// The buffers hold all that one flush may send: they are sent before another quad joins.
bool buffersFull() {
    return rd.vertices.size() / 4 >= static_cast<size_t>(kMaxQuads) || rd.batches.size() >= kMaxBatches;
}

uint8_t channel(int32_t c) { return static_cast<uint8_t>(std::clamp(c, 0, 255)); }

// The sprite's four corners, tinted by the state's colour and alpha, clamped as the renderer promises.
void writeVertices(const Sprite& s, const DrawState& state) {
    const float a = std::isnan(state.alpha) ? 0.0f : std::clamp(state.alpha, 0.0f, 1.0f);
    const uint8_t r = channel(state.r), g = channel(state.g), b = channel(state.b);
    const uint8_t a8 = static_cast<uint8_t>(std::lround(a * 255.0f));
    const uint8_t nearest = s.snap ? 255 : 0;
    for (int i = 0; i < 4; ++i)
        rd.vertices.push_back({s.corners.x[i], s.corners.y[i], s.us[i], s.vs[i], r, g, b, a8, nearest, {0, 0, 0}});
}

// Makes one of the sprite programs current, linking it the first time.
void useProgram(int which) {
    if (rd.programs[which] == 0) {
        const char* fragmentShaders[Renderer::kPrograms] = {kPlainFragmentShader, kSnapFragmentShader,
                                                            kMaskFragmentShader};
        rd.programs[which] = linkProgram(fragmentShaders[which]);
        rd.texelUniforms[which] = gl.GetUniformLocation(rd.programs[which], "uTexel");
    }
    gl.UseProgram(rd.programs[which]);
}

// Indexed quads: two triangles over corners 0-1-2 and 0-2-3 of each.
void growIndices(int32_t quads) {
    std::vector<GLuint> indices(static_cast<size_t>(quads) * 6);
    for (GLuint q = 0; q < static_cast<GLuint>(quads); ++q) {
        const GLuint b = q * 4;
        const GLuint quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        std::copy(quad, quad + 6, indices.begin() + q * 6);
    }
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, rd.ibo);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                  GL_STATIC_DRAW);
    rd.indexQuads = quads;
}

// Room for at least `quads` in the bound stream buffer, doubling: a few times in a run,
// never once the frames have reached their size.
void growStream(Renderer::Stream& stream, int32_t quads) {
    int32_t room = std::max(stream.quads, kFirstStreamQuads);
    while (room < quads) room *= 2;
    room = std::min(room, kMaxQuads);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(Vertex)) * room * 4, nullptr, GL_STREAM_DRAW);
    stream.quads = room;
    if (room > rd.indexQuads) growIndices(room);
}

void flush() {
    const int32_t quads = static_cast<int32_t>(rd.vertices.size() / 4);
    if (quads == 0) return;
#ifdef ORVANE_RENDER_PROBES
    if (!probeSendsToGl()) {
        rd.building.quads += quads;
        rd.vertices.clear();
        rd.batches.clear();
        return;
    }
#endif
    Renderer::Stream& stream = rd.streams[rd.nextStream];
    rd.nextStream = (rd.nextStream + 1) % kStreamBuffers;
    gl.BindVertexArray(stream.vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, stream.vbo);
    if (quads > stream.quads) growStream(stream, quads);
    // Only what the frame wrote is sent: the buffer keeps its storage from frame to frame.
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(rd.vertices.size() * sizeof(Vertex)),
                     rd.vertices.data());
    GLuint boundTexture = 0;
    int mask = -1, program = -1;
    for (const Batch& b : rd.batches) {
        if (static_cast<int>(b.mask) != mask) {
            mask = b.mask;
            if (b.mask) gl.Disable(GL_BLEND);
            else gl.Enable(GL_BLEND);
        }
        const int want = b.mask ? Renderer::kMask : b.snap ? Renderer::kSnap : Renderer::kPlain;
        if (want != program) {
            program = want;
            useProgram(program);
            boundTexture = 0;  // the texel size is each program's own uniform
        }
        if (b.texture != boundTexture) {
            gl.BindTexture(GL_TEXTURE_2D, b.texture);
            gl.Uniform2f(rd.texelUniforms[program], b.texelW, b.texelH);
            boundTexture = b.texture;
        }
        gl.DrawElements(GL_TRIANGLES, b.quads * 6, GL_UNSIGNED_INT,
                        reinterpret_cast<const void*>(static_cast<uintptr_t>(b.firstQuad) * 6 * sizeof(GLuint)));
        ++rd.building.drawCalls;
    }
    rd.building.quads += quads;
    rd.vertices.clear();
    rd.batches.clear();
}

}  // namespace

void registerImage(Image* image) { rd.registered.push_back(image); }

void rendererInit(int32_t width, int32_t height, int32_t drawableWidth, int32_t drawableHeight) {
    loadGl();
    // A new context has none of the old textures.
    for (Image* img : rd.registered) img->backendSlot = -1;
    rd.placedUpTo = 0;
    rd.entries.clear();
    rd.pages.clear();
    rd.width = static_cast<float>(width);
    rd.height = static_cast<float>(height);

    GLint maxSide = 0;
    gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    rd.pageSize = std::min<int32_t>(kPageSize, maxSide);

    // Mask mode's program waits for its first draw: the game never draws in that mode.
    for (GLuint& program : rd.programs) program = 0;
    useProgram(Renderer::kPlain);
    useProgram(Renderer::kSnap);
    gl.ActiveTexture(GL_TEXTURE0);

    // One vertex array per stream buffer, all sharing the index buffer.
    gl.GenBuffers(1, &rd.ibo);
    rd.indexQuads = 0;
    for (Renderer::Stream& stream : rd.streams) {
        gl.GenVertexArrays(1, &stream.vao);
        gl.BindVertexArray(stream.vao);
        gl.GenBuffers(1, &stream.vbo);
        gl.BindBuffer(GL_ARRAY_BUFFER, stream.vbo);
        stream.quads = 0;  // given room by the first flush that writes it
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, rd.ibo);
        const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
        gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, x)));
        gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, u)));
        gl.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), at(offsetof(Vertex, r)));
        gl.VertexAttribPointer(3, 1, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), at(offsetof(Vertex, nearest)));
        for (GLuint a = 0; a < 4; ++a) gl.EnableVertexAttribArray(a);
    }
    rd.nextStream = 0;

    gl.Viewport(0, 0, drawableWidth, drawableHeight);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);

    rd.vertices.reserve(static_cast<size_t>(kMaxQuads) * 4);
    rd.batches.reserve(kMaxBatches);
    rd.ready = true;
    // Pictures loaded before the display existed get their places now, so that
    // the frame loop does no packing or uploading of its own.
    placeRegistered();
}

void rendererDraw(const std::vector<DrawCommand>& commands) {
    if (!rd.ready) return;
    placeRegistered();  // nothing to do once every loaded picture has its place
    rd.building = FrameStats{};
#ifdef ORVANE_RENDER_PROBES
    probeFrame(commands);
#endif
    for (const DrawCommand& c : commands) {
        const TextureEntry* e = placeOf(c);
        if (e == nullptr) continue;
        const Sprite s = spriteFor(c, *e);
        if (!onDisplay(s.corners)) continue;
        if (buffersFull()) flush();
        joinBatch(*e, c.state.blend == BlendMode::mask, s.snap);
        writeVertices(s, c.state);
    }
    flush();
    rd.stats = rd.building;
    rd.stats.atlasPages = static_cast<int32_t>(rd.pages.size());
}

void rendererClear() {
    if (!rd.ready) return;
    gl.Clear(GL_COLOR_BUFFER_BIT);
}

FrameStats lastFrameStats() { return rd.stats; }

}  // namespace plat::sdl
