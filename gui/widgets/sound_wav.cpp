// The RIFF WAVE reader of SOUND PLAY.
#include "gui/widgets/sound_wav.h"

#include <cstdint>

namespace {

// Builds the value from the highest byte down, so the file's byte order is read the same on any
// machine: the bytes 10 27 (hex) give 0x2710, 10000. There is no bounds check here; callers
// compare sizes first.
uint32_t le(const std::string &b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; i--) v = (v << 8) | static_cast<unsigned char>(b[at + size_t(i)]);
    return v;
}

} // namespace

double wav_sound::seconds() const {
    const size_t frame = size_t(channels) * size_t(bits / 8);
    // A sound that was never filled in has no frames to divide by, and plays for 0 seconds.
    if (rate <= 0 || frame == 0) return 0;
    return double(samples.size() / frame) / rate;
}

bool read_wav(const std::string &b, wav_sound &out) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return false;
    bool have_format = false;
    int tag = 0;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string id = b.substr(at, 4);
        const uint32_t size = le(b, at + 4, 4);
        const size_t body = at + 8;
        const size_t avail = b.size() - body;
        if (id == "fmt ") {
            if (size < 16 || avail < 16) return false;
            tag = int(le(b, body, 2));
            out.channels = int(le(b, body + 2, 2));
            // A rate above 2147483647 turns negative here and is refused by the range check on the
            // data chunk.
            out.rate = int(le(b, body + 4, 4));
            out.bits = int(le(b, body + 14, 2));
            // The extensible layout names the real format in its sub-format.
            if (tag == 0xFFFE) {
                if (size < 40 || avail < 40) return false;
                tag = int(le(b, body + 24, 2));
            }
            have_format = true;
        } else if (id == "data") {
            // The frame size comes from the format, so a data chunk ahead of it cannot be
            // measured.
            if (!have_format) return false;
            out.is_float = tag == 3;
            const bool pcm =
                tag == 1 && (out.bits == 8 || out.bits == 16 || out.bits == 24 || out.bits == 32);
            const bool flt = tag == 3 && (out.bits == 32 || out.bits == 64);
            if (!(pcm || flt) || out.channels < 1 || out.channels > 32 || out.rate < 1 || out.rate > 1000000)
                return false;
            size_t n = size < avail ? size : avail;
            const size_t frame = size_t(out.channels) * size_t(out.bits / 8);
            // Only whole frames are kept: 16-bit stereo has 4-byte frames, so 1003 bytes become
            // 1000.
            n -= n % frame;
            out.samples = b.substr(body, n);
            return true;
        }
        // Chunks are padded to an even size.
        const size_t next = body + size_t(size) + (size & 1);
        // Where size_t has 32 bits a huge chunk size can wrap around; without this the loop could
        // go back and never end.
        if (next <= at) return false;
        at = next;
    }
    return false;
}
