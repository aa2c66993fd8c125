// The closing tone as a real sine on ALSA's "default" PCM: 16-bit little-endian mono at
// 48000 Hz, written in blocks, underruns recovered, drained and closed before returning.
#include "platform/terminal/alsa_tone.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <numbers>
#include <vector>

namespace zel {
namespace {

constexpr unsigned kSampleRateHz = 48000;
constexpr unsigned kLatencyUs = 100000;
constexpr snd_pcm_uframes_t kBlockFrames = 4800;
// Half of full scale: loud enough, and never clipped.
constexpr double kAmplitude = 16383.0;
// A few milliseconds of fade at both ends, so that the tone starts and stops without a click.
constexpr snd_pcm_uframes_t kFadeFrames = kSampleRateHz / 200;

// ALSA reports its troubles on stderr, which is the text screen while the program runs;
// the caller learns of them through the return value alone.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsa() {
    snd_lib_error_set_handler(ignoreAlsaError);
}

double envelope(snd_pcm_uframes_t frame, snd_pcm_uframes_t total) {
    const snd_pcm_uframes_t fade = std::min(kFadeFrames, total / 2);
    const snd_pcm_uframes_t fromEdge = std::min(frame, total - 1 - frame);
    return fromEdge >= fade ? 1.0 : static_cast<double>(fromEdge) / static_cast<double>(fade);
}

std::vector<std::int16_t> sineFrames(int frequencyHz, snd_pcm_uframes_t total) {
    std::vector<std::int16_t> frames(total);
    const double step = 2.0 * std::numbers::pi * frequencyHz / kSampleRateHz;
    for (snd_pcm_uframes_t n = 0; n < total; ++n) {
        const double sample =
            kAmplitude * envelope(n, total) * std::sin(step * static_cast<double>(n));
        frames[n] = static_cast<std::int16_t>(std::lround(sample));
    }
    return frames;
}

// Opened without blocking, so that a device held by another program fails at once instead
// of hanging the program; writing then blocks as usual.
snd_pcm_t* openDefaultPcm() {
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
        return nullptr;
    }
    if (snd_pcm_nonblock(pcm, 0) < 0 ||
        snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                           kSampleRateHz, 1, kLatencyUs) < 0) {
        snd_pcm_close(pcm);
        return nullptr;
    }
    return pcm;
}

bool writeAll(snd_pcm_t* pcm, const std::vector<std::int16_t>& frames) {
    snd_pcm_uframes_t done = 0;
    while (done < frames.size()) {
        const snd_pcm_uframes_t block = std::min(kBlockFrames, frames.size() - done);
        const snd_pcm_sframes_t written = snd_pcm_writei(pcm, frames.data() + done, block);
        if (written >= 0) {
            done += static_cast<snd_pcm_uframes_t>(written);
        } else if (snd_pcm_recover(pcm, static_cast<int>(written), 1) < 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool playSine(int frequencyHz, int durationMs) {
    silenceAlsa();
    snd_pcm_t* pcm = openDefaultPcm();
    if (pcm == nullptr) {
        return false;
    }
    const auto total = static_cast<snd_pcm_uframes_t>(
        std::max(0LL, static_cast<long long>(durationMs) * kSampleRateHz / 1000));
    const bool played = writeAll(pcm, sineFrames(frequencyHz, total)) && snd_pcm_drain(pcm) >= 0;
    snd_pcm_close(pcm);
    return played;
}

}  // namespace zel
