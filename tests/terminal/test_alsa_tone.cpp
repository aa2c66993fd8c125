/*
 * Plays tones through ALSA into a WAV file and measures what came out, and checks that a default
 * device that cannot be used gives false and a silent stderr. The fixture writes a configuration
 * into a temporary directory and points ALSA at it, which has to happen before each group of
 * playSine calls that needs a different one. readWav turns the captured file into samples;
 * zeroCrossingFrequency then gives the pitch in Hz, while powerAt only ranks frequencies against
 * each other over the same samples.
 */
#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "platform/terminal/alsa_tone.h"

namespace zel {
namespace {

namespace fs = std::filesystem;

struct Wav {
    int format = 0;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<std::int16_t> samples;
};

std::uint32_t littleEndian(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        // Works from the highest byte down, so the bytes 80 BB 00 00 become 0xBB80, which is
        // 48000. Without the cast to unsigned char, a byte of 0x80 or more could be negative and
        // overwrite the higher bits.
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

// RIFF/WAVE: "RIFF" size "WAVE", then chunks of a four-letter id, a 32-bit size and the
// data, padded to even length; "fmt " and "data" are the two we need.
std::optional<Wav> readWav(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as empty and ends here too. The length is tested first
    // because compare throws when its start lies beyond the string.
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        return std::nullopt;
    }
    Wav wav;
    bool haveData = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::size_t size = littleEndian(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        // A chunk that claims more data than the file holds rejects the whole file, which also
        // keeps the sample loop inside the string.
        if (body + size > bytes.size()) {
            return std::nullopt;
        }
        if (id == "fmt ") {
            wav.format = static_cast<int>(littleEndian(bytes, body, 2));
            wav.channels = static_cast<int>(littleEndian(bytes, body + 2, 2));
            wav.sampleRate = static_cast<int>(littleEndian(bytes, body + 4, 4));
            // Offset 14 skips the byte rate (4 bytes) and the block alignment (2 bytes) that
            // follow the sample rate.
            wav.bitsPerSample = static_cast<int>(littleEndian(bytes, body + 14, 2));
        } else if (id == "data") {
            // Reads 16-bit samples whatever the format chunk says, so the test checks
            // bitsPerSample separately. The cast restores the sign: 0xFFFF becomes -1. An odd last
            // byte is ignored.
            for (std::size_t i = 0; i + 1 < size; i += 2) {
                wav.samples.push_back(static_cast<std::int16_t>(littleEndian(bytes, body + i, 2)));
            }
            haveData = true;
        }
        // Steps over the padding byte of an odd chunk: 5 bytes of data at 20 put the next chunk at
        // 26, not 25.
        at = body + size + (size & 1);
    }
    return haveData ? std::optional<Wav>(wav) : std::nullopt;
}

// Power of one frequency in the signal (Goertzel), for comparing candidate frequencies.
double powerAt(const std::vector<std::int16_t>& samples, double frequencyHz, double rateHz) {
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequencyHz / rateHz);
    double previous = 0.0, beforePrevious = 0.0;
    for (const std::int16_t sample : samples) {
        const double current = sample + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    // The squared magnitude from the last two filter states. It is not divided by the length, so
    // it grows with the number of samples.
    return previous * previous + beforePrevious * beforePrevious -
           coefficient * previous * beforePrevious;
}

// A sine of f Hz changes sign 2f times a second.
double zeroCrossingFrequency(const std::vector<std::int16_t>& samples, double rateHz) {
    int changes = 0;
    int lastSign = 0;
    for (const std::int16_t sample : samples) {
        const int sign = (sample > 0) - (sample < 0);
        // Zero samples leave lastSign alone, so +, 0, - counts as one change and not as two or
        // none.
        if (sign != 0) {
            if (lastSign != 0 && sign != lastSign) {
                ++changes;
            }
            lastSign = sign;
        }
    }
    return changes / 2.0 / (static_cast<double>(samples.size()) / rateHz);
}

// Runs each case against an ALSA configuration of its own, in a temporary directory.
class AlsaToneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/zel-alsa-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // The variable and the cached configuration go before the directory does, so that a later
        // test in this process does not depend on a deleted file.
        unsetenv("ALSA_CONFIG_PATH");
        snd_config_update_free_global();
        fs::remove_all(dir_);
    }

    fs::path capture() const { return dir_ / "captured.wav"; }

    // ALSA reads its configuration once per process: drop what it read for the case before.
    void useConfiguration(const std::string& text) {
        const fs::path path = dir_ / "asound.conf";
        // The stream is a temporary: the file is complete and closed at the end of this statement,
        // before ALSA is sent to it.
        std::ofstream(path) << text;
        setenv("ALSA_CONFIG_PATH", path.c_str(), 1);
        snd_config_update_free_global();
    }
    void useCaptureToWav() {
        // The file plugin writes the sound to the WAV and passes it on to the null device, so no
        // sound card is needed.
        useConfiguration(
            "pcm.null { type null }\n"
            "pcm.!default { type file slave.pcm \"null\" file \"" +
            capture().string() + "\" format \"wav\" }\n");
    }

    // Runs `play` with fd 2 sent to a file; returns what was written there.
    template <typename Play>
    std::string stderrOf(Play play) {
        const fs::path path = dir_ / "stderr.txt";
        std::fflush(stderr);
        // Redirecting the descriptor, not a C++ stream, also catches what the ALSA library prints
        // itself. The flushes before each switch keep buffered text on the side where it was
        // written.
        const int saved = dup(2);
        const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, 2);
        close(file);
        play();
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

  private:
    fs::path dir_;
};

struct ToneCase {
    int frequencyHz;
    int durationMs;
};

TEST_F(AlsaToneTest, PlaysASineOfTheFrequencyAndLengthAsked) {
    for (const ToneCase c : {ToneCase{1000, 1000}, ToneCase{440, 250}}) {
        useCaptureToWav();
        EXPECT_TRUE(playSine(c.frequencyHz, c.durationMs)) << c.frequencyHz;
        const auto wav = readWav(capture());
        ASSERT_TRUE(wav.has_value()) << c.frequencyHz;
        EXPECT_EQ(wav->format, 1);
        EXPECT_EQ(wav->channels, 1);
        EXPECT_EQ(wav->sampleRate, 48000);
        EXPECT_EQ(wav->bitsPerSample, 16);

        // 48 frames a millisecond: 250 ms should give 12000, with one millisecond of tolerance.
        const double expectedFrames = 48.0 * c.durationMs;
        EXPECT_NEAR(static_cast<double>(wav->samples.size()), expectedFrames, 48.0)
            << c.frequencyHz;
        EXPECT_NEAR(zeroCrossingFrequency(wav->samples, 48000), c.frequencyHz,
                    0.01 * c.frequencyHz);

        const double atTone = powerAt(wav->samples, c.frequencyHz, 48000);
        // The near factors catch a wrong pitch, the multiples a distorted wave: a square wave has
        // a ninth of its fundamental's power at three times the frequency, far above the hundredth
        // allowed.
        for (const double other : {0.5, 0.9, 1.1, 2.0, 3.0}) {
            EXPECT_GT(atTone, 100.0 * powerAt(wav->samples, other * c.frequencyHz, 48000))
                << c.frequencyHz << " against " << other * c.frequencyHz;
        }

        int peak = 0;
        for (const std::int16_t s : wav->samples) {
            peak = std::max(peak, std::abs(int{s}));
        }
        EXPECT_GT(peak, 8000) << "audible";
        EXPECT_LT(peak, 32767) << "not clipped";
        EXPECT_LT(std::abs(int{wav->samples.front()}), 500) << "starts without a click";
        EXPECT_LT(std::abs(int{wav->samples.back()}), 500) << "stops without a click";
        // Removed so that the next round cannot pass on this round's recording.
        std::filesystem::remove(capture());
    }
}

TEST_F(AlsaToneTest, WithoutAUsableDefaultItReturnsFalseAndWritesNothingToStderr) {
    // No default at all, a default on a card number that should not exist, and a default whose
    // slave is undefined.
    const std::string configurations[] = {
        "pcm.null { type null }\n",
        "pcm.null { type null }\npcm.!default { type hw card 37 }\n",
        "pcm.!default { type plug slave.pcm \"nowhere\" }\n",
    };
    for (const auto& configuration : configurations) {
        useConfiguration(configuration);
        // Starts as true, so that only a result from playSine can make it false.
        bool played = true;
        EXPECT_EQ(stderrOf([&] { played = playSine(1000, 100); }), "") << configuration;
        EXPECT_FALSE(played) << configuration;
    }
}

}  // namespace
}  // namespace zel
