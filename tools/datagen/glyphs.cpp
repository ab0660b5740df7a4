// The stroked letters: each glyph is a few pen lines (straight runs and elliptic arcs) in design units.
#include "glyphs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace datagen {
namespace {

// Design units: baseline at y = 0, y upward, capitals and digits 60 high, small letters 40.
using Line = std::vector<Vec>;

struct Glyph {
    double advance = 0;
    std::vector<Line> lines;
};

Line arc(double cx, double cy, double rx, double ry, double a0, double a1, int n = 40) {
    Line l;
    for (int i = 0; i <= n; ++i) {
        const double a = rad(a0 + (a1 - a0) * i / n);
        l.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return l;
}

// Appends `more` to a pen line, so a stroke can run on from a curve into a straight.
Line join(Line a, const Line& more) {
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

Glyph glyphFor(char c) {
    switch (c) {
        case 'O': return {50, {arc(25, 30, 25, 30, 0, 360, 72)}};
        case 'r': return {24, {{{0, 0}, {0, 40}}, arc(19, 23, 19, 16, 180, 75)}};
        case 'v': return {32, {{{0, 40}, {16, 0}, {32, 40}}}};
        case 'a': return {30, {arc(14, 20, 14, 20, 0, 360, 60), {{29, 0}, {29, 40}}}};
        case 'n': return {28, {{{0, 0}, {0, 40}}, join(arc(14, 24, 14, 16, 180, 0), {{28, 0}})}};
        case 'e': return {31, {{{1, 20}, {31, 20}}, arc(15.5, 20, 15.5, 20, 0, 320)}};
        case '1': return {24, {{{2, 46}, {15, 60}, {15, 0}}, {{3, 0}, {27, 0}}}};
        case '2':
            return {32, {join(arc(16, 44, 15, 16, 165, -35), {{0, 0}, {32, 0}})}};
        case '3': return {32, {join(arc(15, 45, 14, 15, 150, -90), arc(15, 15, 16, 15, 90, -150))}};
        case '4': return {34, {{{24, 0}, {24, 60}, {0, 18}, {34, 18}}}};
        case '5': return {32, {join({{29, 60}, {5, 60}, {3, 35}}, arc(15, 19, 16, 19, 131, -140))}};
        default: throw std::runtime_error(std::string("no stroked glyph for '") + c + "'");
    }
}

}  // namespace

std::vector<Stroke> layoutText(const std::string& text, Vec centre, double maxWidth, double maxHeight,
                               double penRadius) {
    constexpr double gap = 9;
    // Lay out at design size, measure, then fit the width and centre.
    std::vector<Line> lines;
    double x = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph g = glyphFor(text[i]);
        for (Line l : g.lines) {
            for (Vec& p : l) p.x += x;
            lines.push_back(std::move(l));
        }
        x += g.advance + gap;
    }
    double minX = std::numeric_limits<double>::max(), maxX = -minX, minY = minX, maxY = -minX;
    for (const Line& l : lines) {
        for (const Vec& p : l) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    // The pen adds its radius on every side; the scale fits the pen's centre line inside the rest.
    const double scale =
        std::min((maxWidth - 2 * penRadius) / (maxX - minX), (maxHeight - 2 * penRadius) / (maxY - minY));
    const double midX = (minX + maxX) / 2, midY = (minY + maxY) / 2;
    std::vector<Stroke> out;
    for (const Line& l : lines) {
        std::vector<Vec> pts;
        for (const Vec& p : l) pts.push_back({centre.x + (p.x - midX) * scale, centre.y - (p.y - midY) * scale});
        out.push_back(polylineStroke(pts, penRadius));
    }
    return out;
}

Box inkBox(const std::vector<Stroke>& strokes) {
    Box b{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
          std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
    for (const Stroke& s : strokes) {
        b.minX = std::min(b.minX, s.bboxMinX);
        b.minY = std::min(b.minY, s.bboxMinY);
        b.maxX = std::max(b.maxX, s.bboxMaxX);
        b.maxY = std::max(b.maxY, s.bboxMaxY);
    }
    return b;
}

}  // namespace datagen
