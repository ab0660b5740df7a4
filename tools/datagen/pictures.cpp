// The 24 pictures, each sized so that the pivot the game gives it lands where its drawing needs it.
#include <algorithm>
#include <cmath>

#include "datagen.h"
#include "game/data_files.h"
#include "glyphs.h"
#include "raster.h"

namespace datagen {
namespace {

namespace data = orvane::data;

// Pictures the game tints black carry their shape in alpha alone.
constexpr Rgb ink{0, 0, 0};
// Flyer pictures are near white so the amber tint (which multiplies) and the fade to black show.
constexpr Rgb paper{248, 248, 246};

Rgb grey(double v) { return {v, v, v}; }
Vec polar(Vec c, double r, double deg) { return {c.x + r * std::cos(rad(deg)), c.y + r * std::sin(rad(deg))}; }

void save(const Canvas& c, const std::string& dir, const std::string& name) {
    writePng(dir + "/" + name, c.width(), c.height(), c.toRgba8());
}

void paintStroke(Canvas& c, const Stroke& s, Rgb colour, double alpha = 1) {
    c.paint([&](Vec p) { return alpha * coverage(s.distance(p)); }, colour);
}

// A tapered ray: a thin triangle from radius r0 (half-width w) to a point at r1.
std::vector<Vec> ray(Vec c, double deg, double r0, double r1, double w) {
    const Vec dir{std::cos(rad(deg)), std::sin(rad(deg))};
    const Vec n{-dir.y, dir.x};
    const Vec base = c + dir * r0;
    return {base + n * w, c + dir * r1, base - n * w};
}

// Stem blob: a soft-edged oval centred on its pivot (30, 18), drawn stretched across the stem.
// At full size it is about 46 px across, so the leaves, set segSize (20) px out, sprout at its edge.
void blob(const std::string& dir) {
    Canvas c(60, 36, ink);
    c.paint([](Vec p) { return smoothstep(1.0, 0.8, length({(p.x - 30) / 23, (p.y - 18) / 16})); }, ink);
    save(c, dir, data::black3);
}

// Mote: a small soft-cornered square centred on (13, 12).
void mote(const std::string& dir) {
    Canvas c(26, 24, ink);
    c.paint(
        [](Vec p) {
            const double b = 8, r = 3;
            const double qx = std::abs(p.x - 13) - (b - r), qy = std::abs(p.y - 12) - (b - r);
            const double d = length({std::max(qx, 0.0), std::max(qy, 0.0)}) + std::min(std::max(qx, qy), 0.0) - r;
            return clamp01(0.5 - d / 1.4);
        },
        ink);
    save(c, dir, data::square);
}

// A rounded triangle with its centroid on the pivot (54, 76).
void triangle(const std::string& dir) {
    Canvas c(108, 112, ink);
    const Vec centroid{54, 76};
    std::vector<Vec> v;
    for (double deg : {-90.0, 30.0, 150.0}) v.push_back(polar(centroid, 52.0, deg));
    c.paint([&](Vec p) { return coverage(sdPolygon(p, v) - 4); }, ink);
    save(c, dir, data::triangle);
}

// Value noise for the backdrop's clouds.
double hash2(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + 1442695041u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFFFF) / 16777216.0;
}
double valueNoise(double x, double y) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const double fx = x - ix, fy = y - iy;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = hash2(ix, iy), b = hash2(ix + 1, iy), c = hash2(ix, iy + 1), d = hash2(ix + 1, iy + 1);
    return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
}
double fbm(double x, double y) {
    double sum = 0, amp = 0.5;
    for (int o = 0; o < 5; ++o) {
        sum += amp * valueNoise(x, y);
        x = x * 2.03 + 17.1;
        y = y * 2.03 + 5.7;
        amp *= 0.5;
    }
    return sum;
}

// Calm sky over warm paper: light everywhere so the black vine stands out, and soft
// enough to look right stretched to any window or screen shape.
void background(const std::string& dir) {
    const int w = 1024, h = 768;
    Canvas c(w, h, ink);
    Rng grain(0xB4C4);
    const Rgb top{196, 214, 229}, bottom{243, 234, 215};
    for (int y = 0; y < h; ++y) {
        const double t = smoothstep(-0.15, 1.05, (y + 0.5) / h);
        for (int x = 0; x < w; ++x) {
            const double u = (x + 0.5) / w, v = (y + 0.5) / h;
            Rgb col{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t};
            // Faint drifting clouds, stretched sideways, fading out toward the bottom.
            const double n = fbm(x / 260.0, y / 140.0);
            const double cloud = smoothstep(0.48, 0.78, n) * (1 - 0.8 * t);
            col = {col.r + (252 - col.r) * cloud * 0.55, col.g + (252 - col.g) * cloud * 0.55,
                   col.b + (250 - col.b) * cloud * 0.55};
            // A gentle vignette keeps the eye in the middle.
            const double dx = u - 0.5, dy = v - 0.5;
            const double shade = 1 - 0.07 * smoothstep(0.15, 0.55, dx * dx + dy * dy);
            // Triangular dither hides banding in the long gradient.
            const double dither = (grain.uniform() + grain.uniform() - 1) * 1.2;
            c.setOpaque(x, y, {col.r * shade + dither, col.g * shade + dither, col.b * shade + dither});
        }
    }
    save(c, dir, data::background);
}

// "Orvane" in stroked letters with a small vine flourish beneath, centred on (108, 54).
void title(const std::string& dir) {
    Canvas c(216, 108, ink);
    for (const Stroke& s : layoutText("Orvane", {108, 44}, 200, 60, 4.2)) paintStroke(c, s, ink);
    std::vector<Vec> vine;
    std::vector<double> radii;
    for (int i = 0; i <= 80; ++i) {
        const double x = 34 + 148.0 * i / 80;
        vine.push_back({x, 85 + 3.5 * std::sin((x - 108) / 24)});
        radii.push_back(0.6 + 1.4 * std::sin(pi * i / 80));
    }
    Stroke stem;
    stem.pts = vine;
    stem.radius = radii;
    stem.finish();
    paintStroke(c, stem, ink);
    // Little leaves, alternately above and below the line, leaning outward.
    const struct {
        double x, side;
    } leaves[] = {{58, -1}, {80, 1}, {136, 1}, {158, -1}};
    for (auto l : leaves) {
        const Vec base{l.x, 85 + 3.5 * std::sin((l.x - 108) / 24)};
        const double lean = l.x < 108 ? -1 : 1;
        const Vec tip = base + Vec{lean * 9, l.side * 10};
        const Stroke leaf = bezierStroke(base, base + Vec{lean * 1, l.side * 7}, tip, 16,
                                         [](double t) { return 0.5 + 3.2 * std::pow(std::sin(pi * t), 0.8); });
        paintStroke(c, leaf, ink);
    }
    save(c, dir, data::title);
}

// Leaf: the stalk ends at the pivot (30, 80) and the blade grows up and outward from it.
void leaf(const std::string& dir) {
    Canvas c(84, 86, ink);
    const Vec a{32, 70}, ctrl{37, 30}, tip{78, 5};
    auto width = [](double t) { return 21 * std::pow(std::sin(pi * t), 0.7) * (1 - 0.3 * t); };
    paintStroke(c, bezierStroke({30, 80.5}, {30.5, 75}, {32.5, 68}, 8, [](double t) { return 2.4 - 0.6 * t; }), ink);
    paintStroke(c, bezierStroke(a, ctrl, tip, 64, width), ink);
    // Veins let the backdrop through faintly, so the leaf reads as a leaf and not a blot.
    auto at = [&](double t) {
        const double u = 1 - t;
        return a * (u * u) + ctrl * (2 * u * t) + tip * (t * t);
    };
    const Stroke rib = bezierStroke(at(0.04), at(0.45), at(0.88), 32, [](double t) { return 0.9 - 0.5 * t; });
    c.cut([&](Vec p) { return 0.65 * coverage(rib.distance(p)); });
    for (int k = 1; k <= 5; ++k) {
        const double t = 0.13 * k;
        const Vec p = at(t), q = at(t + 0.01);
        Vec dirv = q - p;
        dirv = dirv * (1 / length(dirv));
        const Vec n{-dirv.y, dirv.x};
        for (double side : {-1.0, 1.0}) {
            const Vec end = p + (dirv * 0.75 + n * side) * (width(t) * 0.8);
            const Stroke vein = bezierStroke(p, p + dirv * (width(t) * 0.4) + n * (side * width(t) * 0.2), end, 10,
                                             [](double u) { return 0.7 - 0.35 * u; });
            c.cut([&](Vec x) { return 0.5 * coverage(vein.distance(x)); });
        }
    }
    save(c, dir, data::leaf2);
}

// The pointer sun: five rings centred on their pivots. Ring 1 is the solid core; the others
// fill in around it as kills mount, each with marks that show its spin.
void suns(const std::string& dir) {
    {
        Canvas c(66, 68, ink);
        const Vec o{33, 34};
        c.paint([&](Vec p) { return coverage(sdCircle(p, o, 16)); }, ink);
        for (int k = 0; k < 8; ++k) {
            const auto v = ray(o, k * 45.0 + 22.5, 12, 31.5, 5.5);
            c.paint([&](Vec p) { return coverage(sdPolygon(p, v)); }, ink);
        }
        c.cut([&](Vec p) { return coverage(sdRing(p, o, 10, 1.2)); });
        c.cut([&](Vec p) { return coverage(sdCircle(p, polar(o, 5, -60), 2.2)); });
        save(c, dir, data::sun[0]);
    }
    {
        Canvas c(140, 134, ink);
        const Vec o{70, 67};
        c.paint([&](Vec p) { return coverage(sdRing(p, o, 57.5, 1.6)); }, ink);
        for (int k = 0; k < 24; ++k) {
            const auto v = ray(o, k * 15.0, 55.5, k % 2 ? 62 : 65.5, k % 2 ? 2.4 : 3.4);
            c.paint([&](Vec p) { return coverage(sdPolygon(p, v)); }, ink);
        }
        save(c, dir, data::sun[1]);
    }
    {
        Canvas c(116, 120, ink);
        const Vec o{58, 60};
        c.paint([&](Vec p) { return coverage(sdRing(p, o, 36, 1.3)); }, ink);
        for (int k = 0; k < 12; ++k) {
            const Stroke dash = arcStroke(o, 45, 45, k * 30.0, k * 30.0 + 17, 3.2, 16);
            paintStroke(c, dash, ink);
            c.paint([&](Vec p) { return coverage(sdCircle(p, polar(o, 52.5, k * 30.0 + 24), 2.6)); }, ink);
        }
        save(c, dir, data::sun[2]);
    }
    {
        Canvas c(240, 250, ink);
        const Vec o{120, 125};
        c.paint([&](Vec p) { return coverage(sdRing(p, o, 80, 3)); }, ink);
        for (int k = 0; k < 24; ++k) {
            const Stroke tick = polylineStroke({polar(o, 66, k * 15.0), polar(o, 73, k * 15.0)}, 1.3);
            paintStroke(c, tick, ink);
        }
        for (int k = 0; k < 8; ++k) {
            const double a = k * 45.0;
            const Stroke arm = bezierStroke(polar(o, 81, a), polar(o, 101, a + 6), polar(o, 115, a + 34), 32,
                                            [](double t) { return 5.2 - 4.4 * t; });
            paintStroke(c, arm, ink);
        }
        save(c, dir, data::sun[3]);
    }
    {
        Canvas c(350, 334, ink);
        const Vec o{175, 167};
        c.paint([&](Vec p) { return coverage(sdRing(p, o, 122, 1.5)); }, ink);
        for (int k = 0; k < 32; ++k) {
            const bool longRay = k % 2 == 0;
            const auto v = ray(o, k * 11.25, 121, longRay ? 164 : 146, longRay ? 4.2 : 3.0);
            c.paint([&](Vec p) { return coverage(sdPolygon(p, v)); }, ink);
        }
        save(c, dir, data::sun[4]);
    }
}

// Lighting for the flyer parts: a soft rim and a brighter upper left.
Rgb litGrey(Vec p, Vec c, double r, double base) {
    const Vec n = (p - c) * (1 / r);
    const double light = clamp01(0.55 - 0.45 * n.x - 0.55 * n.y);
    const double rim = smoothstep(0.75, 1.0, length(n));
    return grey(std::clamp(base - 22 + 30 * light - 28 * rim, 0.0, 255.0));
}

// Kind 0 body: head, thorax and a banded abdomen, about the body's point (42, 40).
void body(const std::string& dir) {
    Canvas c(84, 80, paper);
    auto sd = [](Vec p) {
        const double head = sdCircle(p, {42, 15}, 9.5);
        const double thorax = sdEllipse(p, {42, 37}, 15, 13);
        const double abdomen = sdEllipse(p, {42, 59}, 11.5, 17);
        return smoothUnion(smoothUnion(head, thorax, 4), abdomen, 5);
    };
    for (double s : {-1.0, 1.0}) {
        const Stroke antenna = bezierStroke({42 + s * 4, 8}, {42 + s * 9, 1.5}, {42 + s * 18, 2.5}, 12,
                                            [](double t) { return 1.4 - 0.4 * t; });
        paintStroke(c, antenna, grey(205));
    }
    c.paint([&](Vec p) { return coverage(sd(p)); },
            [&](Vec p) {
                Rgb col = litGrey(p, {42, 40}, 34, 250);
                if (p.y > 47 && std::sin((p.y - 47) * 0.95) > 0.55) col = grey(col.r - 30);
                const double edge = smoothstep(-2.5, -0.5, sd(p));
                return grey(col.r - 40 * edge);
            });
    for (double s : {-1.0, 1.0}) c.paint([&](Vec p) { return coverage(sdCircle(p, {42 + s * 4.5, 13}, 2.4)); }, grey(80));
    save(c, dir, data::body);
}

// Body of kinds 1 to 4: a lit orb with a fine inner ring, centred on (42, 40).
void body2(const std::string& dir) {
    Canvas c(84, 80, paper);
    const Vec o{42, 40};
    c.paint([&](Vec p) { return coverage(sdCircle(p, o, 26)); }, [&](Vec p) { return litGrey(p, o, 26, 248); });
    c.paint([&](Vec p) { return 0.8 * coverage(sdRing(p, o, 17, 1.2)); }, grey(190));
    for (int k = 0; k < 6; ++k) {
        c.paint([&](Vec p) { return coverage(sdCircle(p, polar(o, 10, k * 60.0 + 30), 1.8)); }, grey(185));
    }
    c.paint([&](Vec p) { return 0.9 * coverage(sdCircle(p, {35, 32}, 4.5)); }, grey(255));
    save(c, dir, data::body2);
}

// Kind 0 wing: a veined petal starting 20 px right of the body's point (pivot (-20, 56)).
void wing(const std::string& dir) {
    Canvas c(150, 112, paper);
    const Vec a{1, 57}, ctrl{70, 38}, tip{146, 55};
    auto width = [](double t) { return 2.5 + 27 * std::pow(std::sin(pi * std::pow(t, 0.75)), 0.8); };
    const Stroke blade = bezierStroke(a, ctrl, tip, 64, width);
    c.paint([&](Vec p) { return 0.94 * coverage(blade.distance(p)); },
            [&](Vec p) { return grey(250 - 38 * smoothstep(-3.0, -0.5, blade.distance(p))); });
    for (double bend : {-22.0, 0.0, 22.0}) {
        const Stroke vein = bezierStroke(a + Vec{3, 0}, ctrl + Vec{0, bend * 0.6}, tip + Vec{-14, bend}, 24,
                                         [](double t) { return 1.1 - 0.6 * t; });
        // Veins stay inside the blade, clear of its rim.
        c.paint([&](Vec p) { return 0.9 * coverage(vein.distance(p)) * coverage(blade.distance(p) + 3); }, grey(200));
    }
    save(c, dir, data::wing);
}

// A light streak that thins and fades toward its end, with a slightly darker rim.
void paintStreamer(Canvas& c, const Stroke& s, double fade, double base) {
    c.paint(
        [&](Vec p) {
            double t = 0;
            const double d = s.distance(p, &t);
            return coverage(d) * (1 - fade * t);
        },
        [&](Vec p) { return grey(base - 30 * smoothstep(-2.0, 0.0, s.distance(p))); });
}

// Kind 1 wisp: a tapering, fading streak running down-right from 20 px beyond its pivot (-20, -20).
void wisp(const std::string& dir) {
    Canvas c(110, 110, paper);
    const Stroke s = bezierStroke({5, 5}, {62, 18}, {104, 104}, 48, [](double t) { return 0.6 + 5 * std::pow(1 - t, 0.8); });
    paintStreamer(c, s, 0.6, 252);
    save(c, dir, data::wisp);
}

// Kind 2 pendant: a bead hanging on a thread from its pivot (23, 0).
void pendant(const std::string& dir) {
    Canvas c(46, 72, paper);
    paintStroke(c, polylineStroke({{23, 0.5}, {23, 34}}, 1.1), grey(225));
    auto sd = [](Vec p) { return smoothUnion(sdCircle(p, {23, 52}, 13), sdSegment(p, {23, 33}, {23, 46}, 2.5), 9); };
    c.paint([&](Vec p) { return coverage(sd(p)); }, [](Vec p) { return litGrey(p, {23, 50}, 16, 250); });
    c.paint([&](Vec p) { return coverage(sdCircle(p, {23, 31.5}, 3.2)); }, grey(215));
    c.paint([&](Vec p) { return 0.85 * coverage(sdCircle(p, {18.5, 47}, 3.2)); }, grey(255));
    save(c, dir, data::pendant);
}

// Kind 3 ring: centred on its pivot (18, 18), with a bead on the inside of its lower edge,
// the side the game turns away from the flyer.
void ring(const std::string& dir) {
    Canvas c(36, 36, paper);
    const Vec o{18, 18};
    c.paint([&](Vec p) { return coverage(sdRing(p, o, 12.5, 3.3)); }, [&](Vec p) { return litGrey(p, o, 16, 250); });
    c.paint([&](Vec p) { return coverage(sdCircle(p, {18, 25.6}, 2.4)); }, grey(230));
    save(c, dir, data::ring);
}

// Kind 4 wing: a long barbed feather that begins 24 px right of the body's point (pivot (-24, 83)).
void wing4(const std::string& dir) {
    Canvas c(190, 166, paper);
    const Vec a{1, 83}, ctrl{95, 79}, tip{186, 50};
    const Stroke vane =
        bezierStroke(a, ctrl, tip, 72, [](double t) { return 1.5 + 22 * std::pow(std::sin(pi * std::pow(t, 0.8)), 0.7); });
    const Stroke shaft = bezierStroke(a, ctrl, tip, 72, [](double t) { return 2.4 - 1.8 * t; });
    c.paint(
        [&](Vec p) { return coverage(vane.distance(p)); },
        [&](Vec p) {
            double t = 0;
            const double dShaft = shaft.distance(p, &t) + 2;
            const double barbs = 0.5 + 0.5 * std::sin(t * vane.totalLength * 0.85 - dShaft * 0.9);
            const double edge = smoothstep(-3.0, -0.5, vane.distance(p));
            return grey(250 - 22 * barbs * smoothstep(1.0, 4.0, dShaft) - 30 * edge);
        });
    paintStroke(c, shaft, grey(195));
    save(c, dir, data::wing4);
}

// Kind 4 tail piece: a wavy streamer hanging from 20 px below its pivot (9, -20).
void tail(const std::string& dir) {
    Canvas c(18, 130, paper);
    Stroke s;
    for (int i = 0; i <= 64; ++i) {
        const double t = i / 64.0;
        s.pts.push_back({9 + 2.2 * std::sin(t * 6.5), 1 + 127 * t});
        s.radius.push_back(0.8 + 6.6 * std::pow(1 - t, 0.7));
    }
    s.finish();
    Stroke spine = s;
    for (double& r : spine.radius) r = 0.9;
    spine.finish();
    paintStreamer(c, s, 0.5, 250);
    paintStroke(c, spine, grey(212), 0.8);
    save(c, dir, data::tail);
}

// Stage banners: the stage number in a thin ring, 84 px square, placed by its top-left corner.
void banners(const std::string& dir) {
    for (int n = 1; n <= 5; ++n) {
        Canvas c(84, 84, ink);
        const Vec o{42, 42};
        c.paint([&](Vec p) { return coverage(sdRing(p, o, 38.5, 2.2)); }, ink);
        c.paint([&](Vec p) { return 0.6 * coverage(sdRing(p, o, 33, 0.8)); }, ink);
        for (const Stroke& s : layoutText(std::to_string(n), o, 44, 44, 3.6)) paintStroke(c, s, ink);
        save(c, dir, data::banner[n - 1]);
    }
}

}  // namespace

void writePictures(const std::string& dir) {
    blob(dir);
    mote(dir);
    triangle(dir);
    background(dir);
    title(dir);
    leaf(dir);
    suns(dir);
    wing(dir);
    wisp(dir);
    pendant(dir);
    ring(dir);
    body2(dir);
    body(dir);
    wing4(dir);
    tail(dir);
    banners(dir);
}

}  // namespace datagen
