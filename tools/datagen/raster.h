// Small anti-aliased rasteriser for the generated pictures: distance-field shapes painted onto a float canvas.
#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace datagen {

struct Vec {
    double x = 0, y = 0;
};
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
inline Vec operator*(Vec a, double s) { return {a.x * s, a.y * s}; }
inline double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
inline double length(Vec a) { return std::sqrt(dot(a, a)); }

constexpr double pi = 3.14159265358979323846;
inline double rad(double deg) { return deg * pi / 180.0; }
inline double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline double smoothstep(double e0, double e1, double x) {
    const double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
// Coverage of a pixel whose centre lies at signed distance d (pixels, negative inside) from an edge.
inline double coverage(double d) { return clamp01(0.5 - d); }

struct Rgb {
    double r = 0, g = 0, b = 0;  // 0..255
};

// Premultiplied float RGBA. Transparent pixels are written with the bleed colour so that
// filtering at the edges of a tinted picture never drags in a foreign colour.
class Canvas {
public:
    Canvas(int w, int h, Rgb bleed);
    int width() const { return w_; }
    int height() const { return h_; }

    // Source-over compositing of colour c at the given coverage.
    void blend(int x, int y, Rgb c, double alpha);
    // Multiplies existing alpha (and colour) by (1 - amount): cuts shapes out of what is there.
    void erase(int x, int y, double amount);
    void setOpaque(int x, int y, Rgb c);
    double alphaAt(int x, int y) const { return a_[idx(x, y)]; }

    // Paints every pixel: alpha from cov(px, py) at the pixel centre, colour from col(px, py).
    void paint(const std::function<double(Vec)>& cov, const std::function<Rgb(Vec)>& col);
    void paint(const std::function<double(Vec)>& cov, Rgb c) {
        paint(cov, [c](Vec) { return c; });
    }
    void cut(const std::function<double(Vec)>& cov);

    // 8-bit RGBA rows, straight (not premultiplied) alpha.
    std::vector<uint8_t> toRgba8() const;

private:
    size_t idx(int x, int y) const { return static_cast<size_t>(y) * w_ + x; }
    int w_, h_;
    Rgb bleed_;
    std::vector<double> r_, g_, b_, a_;
};

// Signed distances (pixels; negative inside).
double sdCircle(Vec p, Vec c, double r);
double sdRing(Vec p, Vec c, double radius, double halfWidth);
double sdSegment(Vec p, Vec a, Vec b, double r);
double sdEllipse(Vec p, Vec c, double rx, double ry);
double sdPolygon(Vec p, const std::vector<Vec>& poly);
double smoothUnion(double a, double b, double k);

// A polyline with a radius per point: tapered strokes, petals, leaves and glyph strokes.
struct Stroke {
    std::vector<Vec> pts;
    std::vector<double> radius;
    // Signed distance to the swept shape; t (0..1 along the length) of the nearest point if asked.
    double distance(Vec p, double* tAlong = nullptr) const;
    double bboxMinX = 0, bboxMinY = 0, bboxMaxX = 0, bboxMaxY = 0;  // filled by finish()
    double totalLength = 0;
    std::vector<double> cumulative;
    void finish();
};

// Quadratic Bezier a-b(control)-c sampled into n segments, radius from the profile of t.
Stroke bezierStroke(Vec a, Vec b, Vec c, int n, const std::function<double(double)>& radius);
Stroke polylineStroke(const std::vector<Vec>& pts, double radius);
Stroke arcStroke(Vec c, double rx, double ry, double a0Deg, double a1Deg, double radius, int n = 48);

// Writes an 8-bit RGBA PNG (deterministic: no time or text chunks). Throws on failure.
void writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba);

// Small deterministic generator, so every run makes the same bytes.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint64_t next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 7;
        s_ ^= s_ << 17;
        return s_;
    }
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double range(double a, double b) { return a + (b - a) * uniform(); }

private:
    uint64_t s_;
};

}  // namespace datagen
