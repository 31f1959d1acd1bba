// The WAV reader of SOUND PLAY: formats it takes, how long they play, and
// the files it refuses.
#include "gui/widgets/sound_wav.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <string>

namespace {

void put(std::string &s, uint32_t v, int n) {
    for (int i = 0; i < n; i++) s += char((v >> (8 * i)) & 0xff);
}

// A RIFF WAVE file: format tag, channels, rate, bits, samples; `declared`
// is the data chunk's stated size (by default the real one).
std::string wav(int tag, int channels, int rate, int bits, size_t data_bytes, long declared = -1,
                bool extensible = false) {
    std::string fmt;
    put(fmt, extensible ? 0xFFFE : uint32_t(tag), 2);
    put(fmt, uint32_t(channels), 2);
    put(fmt, uint32_t(rate), 4);
    put(fmt, uint32_t(rate * channels * bits / 8), 4);
    put(fmt, uint32_t(channels * bits / 8), 2);
    put(fmt, uint32_t(bits), 2);
    if (extensible) {
        put(fmt, 22, 2);
        put(fmt, uint32_t(bits), 2);
        put(fmt, 0, 4);
        put(fmt, uint32_t(tag), 2);
        fmt += std::string(14, '\x01');
    }
    std::string body = "WAVE";
    body += "fmt ";
    put(body, uint32_t(fmt.size()), 4);
    body += fmt;
    body += "junk"; // an odd-sized chunk, padded
    put(body, 1, 4);
    body += "x";
    body += '\0';
    body += "data";
    put(body, uint32_t(declared < 0 ? long(data_bytes) : declared), 4);
    body += std::string(data_bytes, '\0');
    std::string file = "RIFF";
    put(file, uint32_t(body.size()), 4);
    return file + body;
}

TEST(SoundWav, FormatsAndLengths) {
    struct row {
        int tag, channels, rate, bits;
        size_t bytes;
        bool extensible;
        double seconds;
    } rows[] = {
        {1, 1, 8000, 8, 8000, false, 1.0},
        {1, 2, 44100, 16, 44100 * 4 / 2, false, 0.5},
        {1, 2, 48000, 24, 48000 * 6, false, 1.0},
        {1, 1, 1000, 32, 4000 * 3, true, 3.0},
        {3, 1, 22050, 32, 22050 * 4 / 10, false, 0.1},
        {3, 2, 1000, 64, 16000, false, 1.0},
    };
    for (const row &r : rows) {
        wav_sound w;
        ASSERT_TRUE(read_wav(wav(r.tag, r.channels, r.rate, r.bits, r.bytes, -1, r.extensible), w)) << r.bits;
        EXPECT_EQ(w.rate, r.rate);
        EXPECT_EQ(w.channels, r.channels);
        EXPECT_EQ(w.bits, r.bits);
        EXPECT_EQ(w.is_float, r.tag == 3);
        EXPECT_EQ(w.samples.size(), r.bytes);
        EXPECT_NEAR(w.seconds(), r.seconds, 1e-9);
    }
}

TEST(SoundWav, ShortDataPlaysAsFarAsItGoes) {
    wav_sound w;
    // Declares a second of 16-bit mono but holds 1001 bytes: 500 whole frames.
    ASSERT_TRUE(read_wav(wav(1, 1, 1000, 16, 1001, 2000), w));
    EXPECT_EQ(w.samples.size(), 1000u);
    EXPECT_NEAR(w.seconds(), 0.5, 1e-9);
    ASSERT_TRUE(read_wav(wav(1, 1, 1000, 16, 0), w));
    EXPECT_EQ(w.seconds(), 0);
}

TEST(SoundWav, Refused) {
    wav_sound w;
    EXPECT_FALSE(read_wav("", w));
    EXPECT_FALSE(read_wav(std::string("RIFF\x04\0\0\0WAVX", 12), w));
    EXPECT_FALSE(read_wav(wav(2, 1, 8000, 4, 100), w));  // ADPCM
    EXPECT_FALSE(read_wav(wav(1, 1, 8000, 12, 100), w)); // odd sample size
    EXPECT_FALSE(read_wav(wav(1, 0, 8000, 16, 100), w)); // no channels
    EXPECT_FALSE(read_wav(wav(1, 1, 0, 16, 100), w));    // no rate
    EXPECT_FALSE(read_wav(wav(3, 1, 8000, 16, 100), w)); // 16-bit float
    std::string cut = wav(1, 1, 8000, 16, 100);
    EXPECT_FALSE(read_wav(cut.substr(0, 30), w)); // ends inside the format
    // A chunk size that points past the end stops the walk.
    const std::string huge("RIFF\0\0\0\0WAVEjunk\xff\xff\xff\xff", 20);
    EXPECT_FALSE(read_wav(huge, w));
}

} // namespace
