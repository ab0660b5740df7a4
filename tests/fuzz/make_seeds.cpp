// Writes small seed inputs for the loader fuzzers: PNGs of several colour types and a short Ogg Vorbis clip.
#include <png.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void writePng(const std::string& path, int w, int h, int colourType, int bitDepth) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::exit(1);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) std::exit(1);
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, bitDepth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        png_set_PLTE(png, info, palette, 4);
        png_byte alpha[2] = {0, 128};
        png_set_tRNS(png, info, alpha, 2, nullptr);
    }
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    const size_t rowBytes = (static_cast<size_t>(w) * channels * bitDepth + 7) / 8;
    std::vector<png_byte> row(rowBytes);
    for (int y = 0; y < h; ++y) {
        for (size_t i = 0; i < rowBytes; ++i) row[i] = static_cast<png_byte>((i * 37 + y * 11) & 0xff);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

void writeOgg(const std::string& path, int channels, long rate, double seconds) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::exit(1);
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.1f) != 0) std::exit(1);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    ogg_packet h1, h2, h3;
    vorbis_analysis_headerout(&vd, &vc, &h1, &h2, &h3);
    ogg_stream_packetin(&os, &h1);
    ogg_stream_packetin(&os, &h2);
    ogg_stream_packetin(&os, &h3);
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) {
        std::fwrite(og.header, 1, og.header_len, f);
        std::fwrite(og.body, 1, og.body_len, f);
    }
    const long frames = static_cast<long>(rate * seconds);
    long done = 0;
    bool eos = false;
    while (!eos) {
        const long n = std::min(1024L, frames - done);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buf[c][i] = 0.3f * static_cast<float>(std::sin((done + i) * 0.05 * (c + 1)));
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);
        }
        ogg_packet op;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    std::fwrite(og.header, 1, og.header_len, f);
                    std::fwrite(og.body, 1, og.body_len, f);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string png = argv[1], ogg = argv[2];
    writePng(png + "/rgba.png", 5, 4, PNG_COLOR_TYPE_RGBA, 8);
    writePng(png + "/rgb.png", 3, 3, PNG_COLOR_TYPE_RGB, 8);
    writePng(png + "/grey16.png", 4, 2, PNG_COLOR_TYPE_GRAY, 16);
    writePng(png + "/greyalpha.png", 2, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8);
    writePng(png + "/palette.png", 7, 3, PNG_COLOR_TYPE_PALETTE, 2);
    writeOgg(ogg + "/mono.ogg", 1, 22050, 0.05);
    writeOgg(ogg + "/stereo.ogg", 2, 44100, 0.03);
    return 0;
}
