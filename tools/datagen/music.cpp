// The music track: a plucked string and a bowed line over a slow A-minor progression, encoded as Ogg Vorbis.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "datagen.h"
#include "ogg_encode.h"
#include "raster.h"

namespace datagen {
namespace {

constexpr int sampleRate = 44100;
constexpr int64_t totalFrames = int64_t{141} * sampleRate;  // the game restarts the track every 141 s
constexpr double beat = 0.7;                                // seconds; 4 beats a bar
constexpr int bars = 48;                                    // then a final chord rings out
constexpr double bar = 4 * beat;

double midiHz(double m) { return 440.0 * std::pow(2.0, (m - 69) / 12); }

// Bass, fifth, then three upper voices: the guitar arpeggiates these, the melody leans on them.
struct Chord {
    std::array<int, 5> notes;
};
constexpr Chord Am{{45, 52, 57, 60, 64}}, F{{41, 48, 53, 57, 60}}, C{{48, 55, 60, 64, 67}}, G{{43, 50, 55, 59, 62}},
    Dm{{38, 45, 53, 57, 62}}, E{{40, 47, 52, 56, 59}}, Em{{40, 47, 52, 55, 59}};
const std::array<Chord, 8> verse{Am, F, C, G, Am, F, Dm, E};
const std::array<Chord, 8> bridge{F, G, Em, Am, Dm, G, C, E};

const Chord& chordOfBar(int b) {
    const int section = b / 8;
    return (section == 2 || section == 4) ? bridge[b % 8] : verse[b % 8];
}

// Biquad (RBJ cookbook), direct form I.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    static Biquad lowpass(double f, double q) {
        const double w = 2 * pi * f / sampleRate, al = std::sin(w) / (2 * q), cw = std::cos(w);
        return norm((1 - cw) / 2, 1 - cw, (1 - cw) / 2, 1 + al, -2 * cw, 1 - al);
    }
    static Biquad highpass(double f, double q) {
        const double w = 2 * pi * f / sampleRate, al = std::sin(w) / (2 * q), cw = std::cos(w);
        return norm((1 + cw) / 2, -(1 + cw), (1 + cw) / 2, 1 + al, -2 * cw, 1 - al);
    }
    static Biquad peak(double f, double q, double dB) {
        const double A = std::pow(10, dB / 40), w = 2 * pi * f / sampleRate, al = std::sin(w) / (2 * q),
                     cw = std::cos(w);
        return norm(1 + al * A, -2 * cw, 1 - al * A, 1 + al / A, -2 * cw, 1 - al / A);
    }
    static Biquad norm(double b0, double b1, double b2, double a0, double a1, double a2) {
        Biquad q;
        q.b0 = b0 / a0;
        q.b1 = b1 / a0;
        q.b2 = b2 / a0;
        q.a1 = a1 / a0;
        q.a2 = a2 / a0;
        return q;
    }
    double operator()(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// One plucked note (Karplus-Strong with an allpass for exact tuning), added into out.
void pluck(std::vector<float>& out, double start, double stop, double midi, double velocity, Rng& rng) {
    const double f = midiHz(midi);
    const double loop = sampleRate / f - 0.5;  // the two-point average adds half a sample
    int n = static_cast<int>(loop - 0.1);
    const double frac = loop - n;  // 0.1 .. 1.1, where the allpass stays well behaved
    const double apc = (1 - frac) / (1 + frac);
    std::vector<double> line(n);
    // A pick of noise, darkened for softer notes and combed for a plucking point a fifth along the string.
    double lp = 0;
    const double bright = 0.15 + 0.35 * velocity;
    std::vector<double> burst(n);
    for (int i = 0; i < n; ++i) {
        lp += bright * (rng.range(-1, 1) - lp);
        burst[i] = lp;
    }
    const int comb = std::max(1, n / 5);
    double mean = 0;
    for (int i = 0; i < n; ++i) {
        line[i] = burst[i] - (i >= comb ? burst[i - comb] : 0.0);
        mean += line[i];
    }
    mean /= n;
    for (double& v : line) v = (v - mean) * velocity;

    const double t60 = 3.6 - 1.6 * std::clamp((midi - 40) / 30, 0.0, 1.0);
    const double loss = std::pow(0.001, 1.0 / (f * t60));
    const int64_t s0 = static_cast<int64_t>(start * sampleRate);
    const int64_t s1 = std::min<int64_t>(static_cast<int64_t>(stop * sampleRate), totalFrames);
    const int64_t fadeLen = static_cast<int64_t>(0.25 * sampleRate);
    double prev = 0, apIn = 0, apOut = 0;
    int idx = 0;
    for (int64_t s = s0; s < s1; ++s) {
        const double y = line[idx];
        const double avg = 0.5 * (y + prev);
        prev = y;
        const double ap = apc * avg + apIn - apc * apOut;
        apIn = avg;
        apOut = ap;
        line[idx] = ap * loss;
        idx = idx + 1 == n ? 0 : idx + 1;
        const double fade = std::min(1.0, static_cast<double>(s1 - s) / fadeLen);
        out[s] += static_cast<float>(y * fade);
    }
}

// The guitar: the chord of each bar picked in eighths, bass first, letting the strings ring.
std::vector<float> guitar() {
    std::vector<float> out(totalFrames, 0.0f);
    Rng rng(0x6A17);
    static constexpr int pattern[8] = {0, 2, 3, 4, 1, 3, 2, 3};
    for (int b = 0; b < bars; ++b) {
        const Chord& ch = chordOfBar(b);
        const double t0 = b * bar;
        const bool last = b == bars - 1;
        for (int k = 0; k < 8; ++k) {
            // A rest on the last eighths of every fourth bar lets the phrase breathe.
            if (b % 4 == 3 && k >= 6) continue;
            const double t = t0 + k * beat / 2 + rng.range(0, 0.012);
            const double vel = (k == 0 ? 0.95 : k == 4 ? 0.75 : 0.55) * rng.range(0.85, 1.0);
            pluck(out, t, t0 + bar + (last ? 0 : 0.35), ch.notes[pattern[k]], vel, rng);
        }
    }
    // The closing chord, strummed slowly, rings to the end of the track.
    const double end = bars * bar;
    for (int k = 0; k < 5; ++k) pluck(out, end + k * 0.06, 141.0, Am.notes[k], 0.85 - 0.05 * k, rng);
    return out;
}

struct Note {
    double start, length;  // seconds
    int midi;
};

// The melody: long bowed notes on chord tones, stepping through the scale between them.
std::vector<Note> melody() {
    std::vector<Note> notes;
    Rng rng(0x51C0);
    static const std::vector<std::vector<double>> rhythms = {{4}, {2, 2}, {3, 1}, {2, 1, 1}, {1, 1, 2}, {1.5, 0.5, 2}};
    auto scale = [](int midi, bool leading) {
        // A natural minor, with G sharp when the harmony is E.
        static constexpr int steps[7] = {0, 2, 3, 5, 7, 8, 10};
        const int rel = ((midi - 57) % 12 + 12) % 12;
        for (int s : steps) {
            if (s == rel) return true;
        }
        return leading && rel == 11;
    };
    int prev = 69;
    for (int b = 8; b < bars; ++b) {
        const Chord& ch = chordOfBar(b);
        const bool leading = ch.notes[0] == 40 && ch.notes[3] == 56;
        const bool phraseEnd = b % 4 == 3;
        const bool high = b >= 32 && b < 40;
        const std::vector<double>& rh = phraseEnd ? rhythms[rng.next() % 2 == 0 ? 0 : 2]
                                                  : rhythms[1 + rng.next() % (rhythms.size() - 1)];
        double pos = 0;
        for (size_t i = 0; i < rh.size(); ++i) {
            int target;
            if (pos == 0 || rh[i] >= 2) {
                // Strong beat: the chord tone nearest a small random step from the last note.
                const int aim = prev + static_cast<int>(rng.range(-4, 5)) + (high ? 2 : 0);
                int best = 0, bestDist = 1000;
                for (int oct = 0; oct < 4; ++oct) {
                    for (int k = 2; k < 5; ++k) {
                        const int cand = ch.notes[k] + 12 * oct;
                        const int lo = high ? 69 : 64, hi = high ? 86 : 81;
                        if (cand < lo || cand > hi) continue;
                        if (std::abs(cand - aim) < bestDist) {
                            bestDist = std::abs(cand - aim);
                            best = cand;
                        }
                    }
                }
                target = best;
            } else {
                // Weak beat: one scale step up or down.
                const int dir = rng.next() % 2 ? 1 : -1;
                target = prev + dir;
                while (!scale(target, leading)) target += dir;
            }
            double len = rh[i] * beat;
            if (phraseEnd && i + 1 == rh.size()) len -= 0.35 * beat;  // breathe before the next phrase
            notes.push_back({b * bar + pos * beat, len, target});
            prev = target;
            pos += rh[i];
        }
    }
    // The violin closes on the tonic, held over the final chord and fading with it.
    notes.push_back({bars * bar, 4.2, 69});
    return notes;
}

// PolyBLEP correction that removes most of a naive sawtooth's aliasing.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// The violin: a band-limited saw with delayed vibrato, a bow envelope, a little bow noise
// and a body-like equaliser followed by a gentle low-pass.
std::vector<float> violin() {
    const std::vector<Note> notes = melody();
    std::vector<float> out(totalFrames, 0.0f);
    Rng rng(0xB0B);
    Biquad body1 = Biquad::peak(460, 1.2, 4), body2 = Biquad::peak(2900, 1.0, 5), hp = Biquad::highpass(180, 0.7);
    Biquad lp1 = Biquad::lowpass(4200, 0.6), lp2 = Biquad::lowpass(6000, 0.7);
    Biquad noiseBand = Biquad::peak(3000, 2, 12);
    double phase = 0, freq = midiHz(notes.front().midi), amp = 0, drift = 0;
    size_t ni = 0;
    for (int64_t s = 0; s < totalFrames; ++s) {
        const double t = static_cast<double>(s) / sampleRate;
        while (ni < notes.size() && t >= notes[ni].start + notes[ni].length) ++ni;
        double target = 0, sinceOnset = 0;
        if (ni < notes.size() && t >= notes[ni].start) {
            const Note& n = notes[ni];
            sinceOnset = t - n.start;
            const double x = sinceOnset / n.length;
            // Each bow stroke swells a little and eases off toward its end.
            target = 0.75 + 0.25 * std::sin(pi * std::min(1.0, x * 1.2));
            if (sinceOnset < 0.05) target *= 0.8;  // the bow change
            const double want = midiHz(n.midi);
            freq += (want - freq) * (sinceOnset < 0.06 ? 0.004 : 0.02);  // a short glide between notes
        }
        amp += (target - amp) * (target > amp ? 1.0 / (0.09 * sampleRate) : 1.0 / (0.14 * sampleRate));
        drift += (rng.range(-1, 1) * 0.002 - drift) * 0.0005;
        const double vibDepth = 0.012 * smoothstep(0.25, 0.7, sinceOnset);
        const double f = freq * (1 + vibDepth * std::sin(2 * pi * 5.4 * t) + drift);
        const double dt = f / sampleRate;
        phase += dt;
        if (phase >= 1) phase -= 1;
        const double saw = 2 * phase - 1 - polyBlep(phase, dt);
        const double noise = noiseBand(rng.range(-1, 1)) * 0.03;
        double y = (saw + noise) * amp;
        y = lp2(lp1(body2(body1(hp(y)))));
        out[s] = static_cast<float>(y);
    }
    return out;
}

// A small stereo room (parallel damped combs into allpasses), so the two instruments sit together.
class Room {
public:
    explicit Room(int spread) {
        for (int d : {1116, 1188, 1277, 1356, 1422, 1491}) combs_.push_back({std::vector<double>(d + spread), 0, 0});
        for (int d : {556, 441, 341}) alls_.push_back({std::vector<double>(d + spread), 0, 0});
    }
    double operator()(double x) {
        double sum = 0;
        for (Line& c : combs_) {
            const double y = c.buf[c.pos];
            c.store = y * 0.75 + c.store * 0.25;  // damping: high frequencies die sooner
            c.buf[c.pos] = x + c.store * 0.80;
            c.pos = (c.pos + 1) % c.buf.size();
            sum += y;
        }
        double y = sum / combs_.size();
        for (Line& a : alls_) {
            const double b = a.buf[a.pos];
            a.buf[a.pos] = y + b * 0.5;
            y = b - y * 0.5;
            a.pos = (a.pos + 1) % a.buf.size();
        }
        return y;
    }

private:
    struct Line {
        std::vector<double> buf;
        size_t pos;
        double store;
    };
    std::vector<Line> combs_, alls_;
};

std::vector<float> mix() {
    const std::vector<float> g = guitar();
    const std::vector<float> v = violin();
    std::vector<float> stereo(totalFrames * 2);
    Room roomL(0), roomR(23);
    Biquad dcL = Biquad::highpass(30, 0.7), dcR = Biquad::highpass(30, 0.7);
    const double fadeStart = 137.5;
    for (int64_t s = 0; s < totalFrames; ++s) {
        const double t = static_cast<double>(s) / sampleRate;
        const double gs = g[s] * 0.55, vs = v[s] * 0.12;  // the violin leads, a little above the guitar
        double l = gs * 0.62 + vs * 0.45, r = gs * 0.48 + vs * 0.60;
        const double send = gs * 0.5 + vs * 0.7;
        l += roomL(send) * 0.55;
        r += roomR(send) * 0.55;
        // The last seconds fade to silence, so the restart every 141 s comes in cleanly.
        const double fade = t > fadeStart ? std::pow(1 - (t - fadeStart) / (141.0 - fadeStart), 2) : 1.0;
        stereo[s * 2] = static_cast<float>(dcL(l) * fade);
        stereo[s * 2 + 1] = static_cast<float>(dcR(r) * fade);
    }
    // Peak at -3 dBFS: Vorbis can overshoot a little on decoding, and must never clip.
    float peak = 0;
    for (float x : stereo) peak = std::max(peak, std::abs(x));
    const float gain = peak > 0 ? 0.708f / peak : 1.0f;
    for (float& x : stereo) x *= gain;
    return stereo;
}

void encode(const std::vector<float>& stereo, const std::string& path) {
    const OggTrack track{2, sampleRate, 0.4f, 0x4F52564E, {{"TITLE", "Guitar and Violin"}, {"ARTIST", "Orvane"}}};
    const std::vector<uint8_t> bytes = encodeOgg(track, static_cast<int64_t>(stereo.size() / 2),
                                                 [&](int channel, int64_t frame) { return stereo[frame * 2 + channel]; });
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !written) throw std::runtime_error("failed writing " + path);
}

}  // namespace

void writeMusic(const std::string& path) { encode(mix(), path); }

}  // namespace datagen
