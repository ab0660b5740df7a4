// Ogg Vorbis decoding: shape and content of decoded tracks, and every way a file can be bad.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/common/ogg_decode.h"
#include "tests/platform/ogg_fixture.h"

namespace {

using plat::testing::encodeOgg;
using plat::testing::sineOgg;

// Takes the root mean square of one channel over frames from (inclusive) to to (exclusive) of
// interleaved samples. Sample i of channel c is at index i * channels + c, so right-channel frame
// 10 of a stereo track is index 21. The range must not be empty.
double rms(const std::vector<int16_t>& s, int channels, int channel, int64_t from, int64_t to) {
    double sum = 0;
    for (int64_t i = from; i < to; ++i) {
        const double v = s[static_cast<size_t>(i * channels + channel)];
        sum += v * v;
    }
    return std::sqrt(sum / static_cast<double>(to - from));
}

// Offsets of every page start ("OggS") in an encoded stream.
std::vector<size_t> pageStarts(const std::vector<uint8_t>& d) {
    std::vector<size_t> at;
    // Every byte offset is tried, so the pattern is counted wherever it appears. The bound i + 4
    // <= size keeps memcmp inside the buffer.
    for (size_t i = 0; i + 4 <= d.size(); ++i)
        if (std::memcmp(&d[i], "OggS", 4) == 0) at.push_back(i);
    return at;
}

// Returns the text of the runtime_error that decodeOgg throws, or an empty string when decoding
// succeeds. An empty string contains neither the file name nor a reason, so a file that decodes
// fails both checks in the caller.
std::string decodeError(const std::vector<uint8_t>& bytes, const std::string& name) {
    try {
        plat::decodeOgg(bytes.data(), bytes.size(), name);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(OggDecode, ShapeAndLevelOfMonoAndStereoTracks) {
    struct Case { int channels; int rate; int64_t frames; };
    // The cases mix mono and stereo and use three rates. The stereo length of 132317 frames is not
    // a whole number of seconds.
    for (const Case c : {Case{1, 22050, 22050}, Case{2, 44100, 3 * 44100 + 17}, Case{2, 48000, 5000}}) {
        SCOPED_TRACE(std::to_string(c.channels) + " ch " + std::to_string(c.rate));
        const std::vector<uint8_t> bytes = sineOgg(c.channels, c.rate, c.frames);
        const plat::DecodedSound s = plat::decodeOgg(bytes.data(), bytes.size(), "sine.ogg");
        EXPECT_EQ(s.rate, c.rate);
        EXPECT_EQ(s.channels, c.channels);
        EXPECT_EQ(s.frames, c.frames);
        // Asserting the size first stops rms from indexing past the end of the samples.
        ASSERT_EQ(s.samples.size(), static_cast<size_t>(c.frames * c.channels));
        // A sine of amplitude 0.5 has an RMS of 0.5/sqrt(2) full scale; lossy coding keeps it close.
        const double expected = 0.5 / std::sqrt(2.0) * 32767.0;
        // Only the middle half of the track is measured, away from both ends; for 22050 frames
        // that is frames 5512 to 16537. The target is about 11585, with a tolerance of about 579.
        for (int ch = 0; ch < c.channels; ++ch)
            EXPECT_NEAR(rms(s.samples, c.channels, ch, c.frames / 4, c.frames * 3 / 4), expected, expected * 0.05);
    }
}

TEST(OggDecode, ChannelsStayApartAndInOrder) {
    // Left carries a tone, right is silent: swapped or mixed channels would show.
    const int64_t frames = 44100;
    const std::vector<uint8_t> bytes = encodeOgg(2, 44100, frames, [](int ch, int64_t i) {
        return ch == 0 ? static_cast<float>(0.6 * std::sin(i * 0.05)) : 0.0f;
    });
    const plat::DecodedSound s = plat::decodeOgg(bytes.data(), bytes.size(), "left.ogg");
    // A 0.6 full-scale sine has an RMS of about 13902, so 10000 leaves room for coding loss. The
    // silent side may show only slight leakage. The first and last 1000 frames are skipped.
    EXPECT_GT(rms(s.samples, 2, 0, 1000, frames - 1000), 10000.0);
    EXPECT_LT(rms(s.samples, 2, 1, 1000, frames - 1000), 300.0);
}

TEST(OggDecode, ChunkedDecodingMatchesWholeDecoding) {
    const std::vector<uint8_t> bytes = sineOgg(2, 44100, 30000, 300.0);
    const plat::DecodedSound whole = plat::decodeOgg(bytes.data(), bytes.size(), "t.ogg");
    plat::OggDecoder dec(bytes, "t.ogg");
    ASSERT_EQ(dec.frames(), 30000);
    std::vector<int16_t> chunks(static_cast<size_t>(dec.frames() * 2));
    int64_t at = 0;
    // The calls decode 1, 4095 and 7000 frames, then the 18904 frames left of the 100000 asked
    // for, so at ends at 30000. Each call writes at sample offset at * 2.
    for (int64_t step : {1, 4095, 7000, 100000}) at += dec.decode(chunks.data() + at * 2, step);
    EXPECT_EQ(at, 30000);
    EXPECT_EQ(dec.framesDecoded(), 30000);
    EXPECT_EQ(dec.decode(chunks.data(), 10), 0);  // nothing left
    // Chunked and whole decoding must agree on every sample, not just on the level.
    EXPECT_EQ(chunks, whole.samples);
}

TEST(OggDecode, BadDataFailsWithTheNameAndReason) {
    // At least four page starts are needed so that pages[1], the middle page and the last page are
    // different pages.
    const std::vector<uint8_t> good = sineOgg(2, 44100, 2 * 44100);
    const std::vector<size_t> pages = pageStarts(good);
    ASSERT_GE(pages.size(), 4u);

    std::vector<uint8_t> flipped = good;
    // One byte 100 past the start of the middle page changes while the page keeps its old
    // checksum.
    flipped[pages[pages.size() / 2] + 100] ^= 0x5a;  // inside a page mid-stream: bad checksum

    // A valid Ogg stream that carries no Vorbis: one page with a made-up packet.
    std::vector<uint8_t> notVorbis;
    {
        ogg_stream_state os;
        ogg_stream_init(&os, 7);
        unsigned char text[] = "hello, this is not vorbis";
        // The packet is flagged as both first and last in the stream, with granule 0 and packet
        // number 0. sizeof counts the terminating NUL as one packet byte.
        ogg_packet p{text, static_cast<long>(sizeof text), 1, 1, 0, 0};
        ogg_stream_packetin(&os, &p);
        ogg_page og;
        // Flushing writes out every pending page, each appended as its header and then its body.
        while (ogg_stream_flush(&os, &og) != 0) {
            notVorbis.insert(notVorbis.end(), og.header, og.header + og.header_len);
            notVorbis.insert(notVorbis.end(), og.body, og.body + og.body_len);
        }
        ogg_stream_clear(&os);
    }

    struct Case { const char* what; std::vector<uint8_t> bytes; const char* reason; };
    // Each reason is matched as a substring of the message. The boundary cut drops the last page
    // whole, and "headers only" keeps just the first page.
    const std::vector<Case> cases = {
        {"empty", {}, "not an Ogg file"},
        {"a WAV header", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not an Ogg file"},
        {"Ogg without Vorbis", notVorbis, "Vorbis"},
        {"cut inside the last page", std::vector<uint8_t>(good.begin(), good.end() - 10), "truncated"},
        {"cut inside a middle page", std::vector<uint8_t>(good.begin(), good.begin() + pages[pages.size() / 2] + 50),
         "truncated"},
        {"cut at a page boundary", std::vector<uint8_t>(good.begin(), good.begin() + pages.back()), "truncated"},
        {"damaged page mid-stream", flipped, "damaged"},
        {"headers only", std::vector<uint8_t>(good.begin(), good.begin() + pages[1]), "truncated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string msg = decodeError(c.bytes, "music.ogg");
        EXPECT_NE(msg.find("music.ogg"), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.reason), std::string::npos) << msg;
    }
}

TEST(OggDecode, FilesDecodeAndMissingFilesAreNamed) {
    // mkdtemp rewrites the XXXXXX in place, so dir then holds the path of the new directory.
    char dir[] = "/tmp/oggtestXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/track.ogg";
    const std::vector<uint8_t> bytes = sineOgg(1, 44100, 4410);
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // decodeOggFile reads them.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    EXPECT_EQ(plat::decodeOggFile(path).frames, 4410);

    const std::string missing = std::string(dir) + "/nothing.ogg";
    try {
        plat::decodeOggFile(missing);
        ADD_FAILURE() << "a missing file decoded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
    // The file goes first because rmdir removes only an empty directory.
    std::remove(path.c_str());
    rmdir(dir);
}

}  // namespace
