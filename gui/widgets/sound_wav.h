// WAV files read without the media back end: the sound's format, its
// samples and how long it plays. Plain C++, so it is tested on its own.
#pragma once

#include <string>

struct wav_sound {
    int rate = 0; // frames per second
    int channels = 0;
    int bits = 0; // per sample: 8, 16, 24, 32 or 64
    bool is_float = false;
    std::string samples;    // whole frames, as stored in the file
    double seconds() const; // how long the samples play
};

// Reads a RIFF WAVE file's bytes: PCM (8 to 32 bits) or IEEE float (32 or
// 64 bits), also in the extensible layout. A data chunk that the file cuts
// short plays as far as it goes. False for anything else.
bool read_wav(const std::string &bytes, wav_sound &out);
