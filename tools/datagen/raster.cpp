// Distance-field shapes, the float canvas and the PNG writer of the data generator.
#include "raster.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace datagen {

// All four planes start at zero, so a new canvas is fully transparent with zero premultiplied
// colour.
Canvas::Canvas(int w, int h, Rgb bleed)
    : w_(w), h_(h), bleed_(bleed), r_(size_t(w) * h), g_(size_t(w) * h), b_(size_t(w) * h), a_(size_t(w) * h) {}

// Values are premultiplied, so each channel becomes c * alpha + old * (1 - alpha). For example,
// alpha 0.5 over an empty pixel stores r = 0.5 * c.r and a = 0.5, and toRgba8 divides that back to
// c.r.
void Canvas::blend(int x, int y, Rgb c, double alpha) {
    alpha = clamp01(alpha);
    if (alpha <= 0) return;
    const size_t i = idx(x, y);
    const double keep = 1 - alpha;
    r_[i] = c.r * alpha + r_[i] * keep;
    g_[i] = c.g * alpha + g_[i] * keep;
    b_[i] = c.b * alpha + b_[i] * keep;
    a_[i] = alpha + a_[i] * keep;
}

// All four planes are scaled by the same factor, so the colour after un-premultiplying stays the
// same and only the opacity drops. For example, amount 0.25 keeps 0.75 of each value.
void Canvas::erase(int x, int y, double amount) {
    const double keep = 1 - clamp01(amount);
    const size_t i = idx(x, y);
    r_[i] *= keep;
    g_[i] *= keep;
    b_[i] *= keep;
    a_[i] *= keep;
}

// Overwrites whatever is already there. With alpha 1, the premultiplied colour equals the straight
// colour.
void Canvas::setOpaque(int x, int y, Rgb c) {
    const size_t i = idx(x, y);
    r_[i] = c.r;
    g_[i] = c.g;
    b_[i] = c.b;
    a_[i] = 1;
}

// Samples at the pixel centre (x + 0.5, y + 0.5). col is only called where coverage is positive,
// and blend clamps coverage above 1.
void Canvas::paint(const std::function<double(Vec)>& cov, const std::function<Rgb(Vec)>& col) {
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            const Vec p{x + 0.5, y + 0.5};
            const double a = cov(p);
            if (a > 0) blend(x, y, col(p), a);
        }
    }
}

void Canvas::cut(const std::function<double(Vec)>& cov) {
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            const double a = cov({x + 0.5, y + 0.5});
            if (a > 0) erase(x, y, a);
        }
    }
}

// Alpha is quantised before dividing. Below about 0.5/255 it rounds to 0 and the bleed colour is
// used instead, which also keeps the division away from zero or tiny alpha.
std::vector<uint8_t> Canvas::toRgba8() const {
    std::vector<uint8_t> out(size_t(w_) * h_ * 4);
    // Rounds to the nearest integer after clamping to 0..255.
    auto q = [](double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); };
    for (size_t i = 0; i < a_.size(); ++i) {
        const uint8_t a8 = q(a_[i] * 255);
        Rgb c = bleed_;
        if (a8 > 0) c = {r_[i] / a_[i], g_[i] / a_[i], b_[i] / a_[i]};
        out[i * 4 + 0] = q(c.r);
        out[i * 4 + 1] = q(c.g);
        out[i * 4 + 2] = q(c.b);
        out[i * 4 + 3] = a8;
    }
    return out;
}

double sdCircle(Vec p, Vec c, double r) { return length(p - c) - r; }

// The distance to the centre circle minus the half width gives an annulus of total width 2 *
// halfWidth.
double sdRing(Vec p, Vec c, double radius, double halfWidth) {
    return std::abs(length(p - c) - radius) - halfWidth;
}

double sdSegment(Vec p, Vec a, Vec b, double r) {
    const Vec pa = p - a, ba = b - a;
    const double bb = dot(ba, ba);
    // h is the clamped projection of p onto the segment. A zero-length segment falls back to a
    // circle at a.
    const double h = bb > 0 ? clamp01(dot(pa, ba) / bb) : 0.0;
    return length(pa - ba * h) - r;
}

// First-order estimate f / |grad f|: exact enough within a pixel of the edge, where it matters.
double sdEllipse(Vec p, Vec c, double rx, double ry) {
    // Divides (k - 1) by |grad k| = |g| / k. For a circle with rx = ry = r, q = d/r and |g| =
    // |d|/r², so the result is exactly |d| - r.
    const Vec q{(p.x - c.x) / rx, (p.y - c.y) / ry};
    const double k = length(q);
    // The gradient vanishes at the centre, so the depth of the smaller semi-axis is returned
    // instead.
    if (k < 1e-9) return -std::min(rx, ry);
    const Vec g{q.x / rx, q.y / ry};
    return (k - 1) * k / length(g);
}

double sdPolygon(Vec p, const std::vector<Vec>& v) {
    double d = dot(p - v[0], p - v[0]);
    double s = 1;
    // j trails i, so the first pass handles the closing edge from the last vertex to the first. d
    // keeps the smallest squared distance to any edge.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vec e = v[j] - v[i], w = p - v[i];
        const Vec b = w - e * clamp01(dot(w, e) / dot(e, e));
        d = std::min(d, dot(b, b));
        // Each edge that straddles p's horizontal line, with p on the matching side, flips the
        // sign, so points inside end negative.
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

double smoothUnion(double a, double b, double k) {
    // If |a - b| >= k, h reaches 0 or 1 and the result is exactly min(a, b). For example, a = 0, b
    // = 10, k = 4 gives h = 1 and 0. At a == b the result is k/4 below both.
    const double h = clamp01(0.5 + 0.5 * (b - a) / k);
    return b + (a - b) * h - k * h * (1 - h);
}

// Must run after pts and radius are set and before distance. With no points the box stays
// inverted, so every query lands outside it.
void Stroke::finish() {
    cumulative.assign(pts.size(), 0.0);
    for (size_t i = 1; i < pts.size(); ++i) cumulative[i] = cumulative[i - 1] + length(pts[i] - pts[i - 1]);
    totalLength = cumulative.empty() ? 0 : cumulative.back();
    double maxR = 0;
    for (double r : radius) maxR = std::max(maxR, r);
    bboxMinX = bboxMinY = std::numeric_limits<double>::max();
    bboxMaxX = bboxMaxY = std::numeric_limits<double>::lowest();
    for (const Vec& p : pts) {
        bboxMinX = std::min(bboxMinX, p.x - maxR);
        bboxMinY = std::min(bboxMinY, p.y - maxR);
        bboxMaxX = std::max(bboxMaxX, p.x + maxR);
        bboxMaxY = std::max(bboxMaxY, p.y + maxR);
    }
}

double Stroke::distance(Vec p, double* tAlong) const {
    // Far from the box the exact value does not matter, only that it is outside.
    const double out = std::max({bboxMinX - p.x, p.x - bboxMaxX, bboxMinY - p.y, p.y - bboxMaxY});
    // Beyond 2 px, coverage() is already 0, so the box distance is enough.
    if (out > 2) {
        if (tAlong) *tAlong = 0;
        return out;
    }
    double best = std::numeric_limits<double>::max();
    double bestT = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const Vec a = pts[i], b = pts[i + 1];
        const Vec pa = p - a, ba = b - a;
        const double bb = dot(ba, ba);
        const double h = bb > 0 ? clamp01(dot(pa, ba) / bb) : 0.0;
        // radius needs one entry per point and is interpolated linearly along each segment.
        const double r = radius[i] + (radius[i + 1] - radius[i]) * h;
        const double d = length(pa - ba * h) - r;
        if (d < best) {
            best = d;
            // For example, segments of length 3 and 5 with the nearest point halfway along the
            // second give (3 + 2.5) / 8 = 0.6875.
            bestT = totalLength > 0 ? (cumulative[i] + h * std::sqrt(bb)) / totalLength : 0;
        }
    }
    if (tAlong) *tAlong = bestT;
    return best;
}

// Stores n + 1 samples of the quadratic Bernstein form at t = i/n.
Stroke bezierStroke(Vec a, Vec b, Vec c, int n, const std::function<double(double)>& radius) {
    Stroke s;
    for (int i = 0; i <= n; ++i) {
        const double t = static_cast<double>(i) / n, u = 1 - t;
        s.pts.push_back(a * (u * u) + b * (2 * u * t) + c * (t * t));
        s.radius.push_back(radius(t));
    }
    s.finish();
    return s;
}

Stroke polylineStroke(const std::vector<Vec>& pts, double radius) {
    Stroke s;
    s.pts = pts;
    s.radius.assign(pts.size(), radius);
    s.finish();
    return s;
}

Stroke arcStroke(Vec c, double rx, double ry, double a0Deg, double a1Deg, double radius, int n) {
    Stroke s;
    for (int i = 0; i <= n; ++i) {
        // Angles are interpolated in degrees, so a1Deg below a0Deg traces the arc backwards.
        const double a = rad(a0Deg + (a1Deg - a0Deg) * i / n);
        s.pts.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
        s.radius.push_back(radius);
    }
    s.finish();
    return s;
}

namespace {
// Swallows libpng warnings so nothing is printed.
void pngWarn(png_structp, png_const_charp) {}
}  // namespace

// rgba must hold w * h * 4 bytes. The rows point straight into it.
void writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        throw std::runtime_error("libpng could not start for " + path);
    }
    std::vector<png_bytep> rows(h);
    for (int y = 0; y < h; ++y) rows[y] = const_cast<png_bytep>(rgba.data() + size_t(y) * w * 4);
    bool ok = true;
    // libpng errors longjmp back here with ok false, so cleanup below runs on both paths.
    if (setjmp(png_jmpbuf(png))) {
        ok = false;
    } else {
        png_set_error_fn(png, nullptr, nullptr, pngWarn);
        png_init_io(png, f);
        // Level 9 costs ten times the time for a tenth less size on the noisy backdrop.
        png_set_compression_level(png, 6);
        png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    // fclose flushes buffered data, so its failure also counts as a failed write.
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed) throw std::runtime_error("failed writing " + path);
}

}  // namespace datagen
