// Ogg Vorbis decoding from memory with libvorbisfile, after a page-level check of the whole stream.
#include "platform/common/ogg_decode.h"

#include "platform/common/file_read.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

namespace plat {
namespace {

// Every failure comes out as one std::runtime_error naming the sound, so callers catch a single
// type for open, check and decode errors.
[[noreturn]] void fail(const std::string& name, const std::string& reason) {
    throw std::runtime_error("cannot decode sound " + name + ": " + reason);
}

// libvorbisfile reads from memory through these callbacks.
struct MemorySource {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

// Copies only whole items of `size` bytes and returns how many it copied; a trailing part item
// stays unread, and once pos reaches the end it returns 0.
size_t memRead(void* ptr, size_t size, size_t count, void* source) {
    auto* src = static_cast<MemorySource*>(source);
    if (size == 0) return 0;
    const size_t left = src->size - src->pos;
    const size_t n = std::min(count, left / size);
    std::memcpy(ptr, src->data + src->pos, n * size);
    src->pos += n * size;
    return n;
}

// SEEK_SET counts from 0; a target before the start or past the end returns -1 and leaves pos as
// it was, while exactly the end is allowed.
int memSeek(void* source, ogg_int64_t offset, int whence) {
    auto* src = static_cast<MemorySource*>(source);
    int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<int64_t>(src->pos);
    else if (whence == SEEK_END) base = static_cast<int64_t>(src->size);
    const int64_t target = base + offset;
    if (target < 0 || target > static_cast<int64_t>(src->size)) return -1;
    src->pos = static_cast<size_t>(target);
    return 0;
}

long memTell(void* source) { return static_cast<long>(static_cast<MemorySource*>(source)->pos); }

// Known libvorbisfile codes get a readable reason; any other code is reported by its number.
std::string vorbisError(int code) {
    switch (code) {
        case OV_EREAD: return "read error";
        case OV_ENOTVORBIS: return "not a Vorbis stream";
        case OV_EVERSION: return "unsupported Vorbis version";
        case OV_EBADHEADER: return "damaged Vorbis header";
        case OV_EFAULT: return "internal decoder fault";
        case OV_HOLE: return "data missing or damaged in the middle of the stream";
        case OV_EBADLINK: return "damaged link in the stream";
        case OV_EINVAL: return "invalid stream";
        case OV_ENOSEEK: return "stream not seekable";
        default: return "decoder error " + std::to_string(code);
    }
}

// Walks every Ogg page: each must be whole with a good checksum, and every logical
// stream must close with an end-of-stream page. libvorbisfile alone would quietly
// drop a cut-off last page and report a shorter track.
void checkPages(const uint8_t* data, size_t size, const std::string& name) {
    // The four-byte capture pattern is checked first, so a file that is not Ogg fails before any
    // sync state is set up.
    if (size < 4 || std::memcmp(data, "OggS", 4) != 0) fail(name, "not an Ogg file");
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    std::string problem;
    // The whole file is handed to the sync layer in one copy, so the page loop below needs no
    // further reads.
    char* buf = ogg_sync_buffer(&sync, static_cast<long>(size));
    if (buf == nullptr) {
        ogg_sync_clear(&sync);
        fail(name, "out of memory");
    }
    std::memcpy(buf, data, size);
    ogg_sync_wrote(&sync, static_cast<long>(size));
    std::map<int, bool> ended;  // serial -> end-of-stream seen
    size_t consumed = 0;
    ogg_page page;
    for (;;) {
        // A return of 0 means no further whole page is in the buffer; a negative one means bytes
        // were skipped to find the next page, and `consumed`, counting only accepted pages, gives
        // where that stretch begins.
        const int r = ogg_sync_pageout(&sync, &page);
        if (r == 0) break;
        if (r < 0) {
            problem = "damaged Ogg page near byte " + std::to_string(consumed);
            break;
        }
        consumed += static_cast<size_t>(page.header_len + page.body_len);
        const int serial = ogg_page_serialno(&page);
        // Indexing the map adds a false entry for each new serial, so every stream seen is listed
        // for the end-of-stream check that follows the loop.
        if (ended[serial]) {
            problem = "page after the end of its stream near byte " + std::to_string(consumed);
            break;
        }
        if (ogg_page_eos(&page)) ended[serial] = true;
    }
    ogg_sync_clear(&sync);
    if (!problem.empty()) fail(name, problem);
    // Bytes left after the last whole page can only be a page cut short.
    if (consumed < size) fail(name, "file is truncated (last Ogg page incomplete)");
    for (const auto& [serial, eos] : ended)
        if (!eos) fail(name, "file is truncated (stream has no end-of-stream page)");
}


}  // namespace

// `src` points into `owned`, so `owned` must outlive `vf`; `open` tells the destructor whether
// `vf` needs clearing.
struct OggDecoder::Impl {
    std::vector<uint8_t> owned;
    MemorySource src{};
    OggVorbis_File vf{};
    bool open = false;
    std::string name;
    int32_t rate = 0;
    int32_t channels = 0;
    int64_t frames = 0;
    int64_t decoded = 0;
};

OggDecoder::OggDecoder(std::vector<uint8_t> data, const std::string& name) : impl_(new Impl) {
    Impl& d = *impl_;
    d.owned = std::move(data);
    d.name = name;
    // The bytes are moved into `owned` and checked before `src` points at them and before
    // libvorbisfile sees them.
    checkPages(d.owned.data(), d.owned.size(), name);
    d.src = MemorySource{d.owned.data(), d.owned.size(), 0};
    // No close callback: the memory belongs to Impl and is freed with it.
    const ov_callbacks cb{memRead, memSeek, nullptr, memTell};
    const int r = ov_open_callbacks(&d.src, &d.vf, nullptr, 0, cb);
    if (r < 0) fail(name, vorbisError(r));
    d.open = true;
    const long links = ov_streams(&d.vf);
    const vorbis_info* info = ov_info(&d.vf, 0);
    if (info == nullptr) fail(name, "no stream information");
    d.rate = static_cast<int32_t>(info->rate);
    d.channels = info->channels;
    if (d.channels < 1 || d.channels > 2) fail(name, std::to_string(d.channels) + " channels (only mono or stereo)");
    if (d.rate < 1000 || d.rate > 192000) fail(name, "unusable sample rate " + std::to_string(d.rate));
    // Each chained link must match link 0's rate and channel count, so one pair of values
    // describes the whole track.
    for (long i = 1; i < links; ++i) {
        const vorbis_info* li = ov_info(&d.vf, static_cast<int>(i));
        if (li == nullptr || li->rate != info->rate || li->channels != info->channels)
            fail(name, "chained streams differ in rate or channels");
    }
    // An index of -1 asks for the total across all links.
    const ogg_int64_t total = ov_pcm_total(&d.vf, -1);
    if (total < 0) fail(name, vorbisError(static_cast<int>(total)));
    d.frames = total;
}

OggDecoder::OggDecoder(const std::string& path) : OggDecoder(readWholeFile(path, "sound"), path) {}

OggDecoder::~OggDecoder() {
    if (impl_->open) ov_clear(&impl_->vf);
}

int32_t OggDecoder::rate() const { return impl_->rate; }
int32_t OggDecoder::channels() const { return impl_->channels; }
int64_t OggDecoder::frames() const { return impl_->frames; }
int64_t OggDecoder::framesDecoded() const { return impl_->decoded; }

// Asks for at most the frames still left; ov_read is told little-endian, 2-byte, signed samples
// and returns bytes, so for stereo 1000 frames are 4000 bytes, read in pieces of at most 64 KiB.
int64_t OggDecoder::decode(int16_t* out, int64_t maxFrames) {
    Impl& d = *impl_;
    const int64_t want = std::min(maxFrames, d.frames - d.decoded);
    int64_t got = 0;
    while (got < want) {
        const int64_t bytesLeft = (want - got) * d.channels * 2;
        const int chunk = static_cast<int>(std::min<int64_t>(bytesLeft, 1 << 16));
        int link = 0;
        const long n = ov_read(&d.vf, reinterpret_cast<char*>(out + got * d.channels), chunk, 0, 2, 1, &link);
        if (n < 0) fail(d.name, vorbisError(static_cast<int>(n)));
        if (n == 0) break;
        got += n / (2 * d.channels);
    }
    // The count is recorded before the length check, so a stream that ends early still reports the
    // frames it did write.
    d.decoded += got;
    if (got < want) fail(d.name, "stream ends before its stated length");
    return got;
}

namespace {

// Sizes the buffer for frames times channels samples and decodes the whole track in one call.
DecodedSound decodeAll(OggDecoder& dec) {
    DecodedSound s;
    s.rate = dec.rate();
    s.channels = dec.channels();
    s.frames = dec.frames();
    s.samples.resize(static_cast<size_t>(s.frames * s.channels));
    dec.decode(s.samples.data(), s.frames);
    return s;
}

}  // namespace

DecodedSound decodeOgg(const uint8_t* data, size_t size, const std::string& name) {
    // The caller's bytes are copied, so its buffer need not outlive the call.
    OggDecoder dec(std::vector<uint8_t>(data, data + size), name);
    return decodeAll(dec);
}

DecodedSound decodeOggFile(const std::string& path) {
    OggDecoder dec(path);
    return decodeAll(dec);
}

}  // namespace plat
