// Ogg Vorbis encoding into memory with libvorbisenc: the data set's music and the decoder tests' tracks.
#pragma once
#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace datagen {

struct OggTrack {
    int channels = 2;
    int rate = 44100;
    float quality = 0.4f;  // libvorbisenc's variable bit rate quality, -0.1 to 1
    int serial = 0;        // the stream's serial number; a fixed one keeps the bytes the same every run
    std::vector<std::pair<std::string, std::string>> tags;  // comment tags, e.g. TITLE
};

// Encodes `frames` frames; sample(channel, frame) gives each value in -1..1.
inline std::vector<uint8_t> encodeOgg(const OggTrack& track, int64_t frames,
                                      const std::function<float(int, int64_t)>& sample) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, track.channels, track.rate, track.quality) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("vorbisenc refused the settings");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    for (const auto& [tag, value] : track.tags) vorbis_comment_add_tag(&vc, tag.c_str(), value.c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, track.serial);

    std::vector<uint8_t> out;
    auto put = [&](const ogg_page& og) {
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    };
    {
        ogg_packet header, comments, codebooks;
        vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
        ogg_stream_packetin(&os, &header);
        ogg_stream_packetin(&os, &comments);
        ogg_stream_packetin(&os, &codebooks);
        ogg_page og;
        while (ogg_stream_flush(&os, &og) != 0) put(og);
    }
    constexpr int chunk = 4096;
    bool eos = false, ended = true;
    for (int64_t at = 0; !eos;) {
        const int n = static_cast<int>(std::min<int64_t>(chunk, frames - at));
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, n);
            for (int c = 0; c < track.channels; ++c)
                for (int i = 0; i < n; ++i) buf[c][i] = sample(c, at + i);
            vorbis_analysis_wrote(&vd, n);
            at += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);  // end of stream
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                ogg_page og;
                while (!eos && ogg_stream_pageout(&os, &og) != 0) {
                    put(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        if (n <= 0 && !eos) {
            // Everything was flushed without an end-of-stream page; should not happen.
            ended = false;
            break;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    if (!ended) throw std::runtime_error("the Vorbis encoder ended without an end-of-stream page");
    return out;
}

}  // namespace datagen
