#pragma once
// What the word-length and test-signal dialogs accept: the values the analysis can handle.
// The dialogs ask again for a refused value; a headless run refuses it with a message.
#include <cstdint>

namespace zel {

// A word length the analysis can handle, and the default used when the stored one is 0.
struct WordLengthRule {
    std::int16_t smallest;
    std::int16_t largest;
    std::int16_t fallback;
    bool accepts(std::int16_t bits) const { return bits >= smallest && bits <= largest; }
};

inline constexpr WordLengthRule kAdcBitsRule{1, 16, 12};
inline constexpr WordLengthRule kAluBitsRule{1, 32, 24};
// Sign, three integer digits and at most 12 fraction digits.
inline constexpr WordLengthRule kCoeffBitsRule{4, 16, 16};

// The test signal's samples are 16-bit values.
inline constexpr std::int16_t kLargestSample = 32767;

// Above 0 and at most the converter's largest value, the one the notice shows.
bool acceptsAmplitude(double amplitude, std::int16_t adcBits);

// Every measured frequency needs a place among the response values, and the number of points
// the result views are given must fit its 16-bit count.
bool acceptsSweepStep(double startHz, double endHz, double stepHz);

// The test signal's phase, ((f·2)·P·n)/fs, must stay a number at the highest frequency the
// sweep measures over the longest run: a huge sweep over a tiny sampling rate would make it
// infinite, and the analysis could not go on.
bool acceptsSweepAtSampleRate(double startHz, double endHz, double sampleRateHz);

// A sweep measures upward from a start of at least 0 Hz and no higher than half the sampling
// rate: above it the samples of the test signal are those of a lower frequency, below 0 Hz
// those of the mirrored one (beyond -fs/2 of an alias), which the graph cannot draw. A rate
// not above 0 bounds nothing (there is no specification to measure yet).
bool acceptsSweepRange(double startHz, double endHz, double sampleRateHz);

// Round(2^(bits - 1)), the largest amplitude the converter allows and the amplitude's
// default; 2^15 does not fit the 16-bit test samples, so from 16 bits on the largest
// amplitude they can hold stands in for it.
std::int16_t largestAmplitude(std::int16_t bits);

// The sweep runs over whole hertz: a fractional start moves up to the next whole hertz.
double sweepStartFrom(double typedStartHz);

}  // namespace zel
