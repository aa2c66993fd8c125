#pragma once
// The fixed-point cascade as a wavefront: section k + 1 works on sample n - k while section 1
// works on sample n, so all sections of one step are independent and share vector lanes.
// Lane k holds section k + 1. Every stored value is quantised exactly as the per-sample step
// does it (round halves to even, then saturate at the limit), in the same order of products
// and sums, so the results are the same bits whichever instruction set runs the lanes.
#include <cstdint>
#include <vector>

namespace zel {

struct RunInput;

// Sections padded to whole vectors of the widest lanes (8 doubles).
inline constexpr int kLaneCapacity = 24;
// Steps kept in the history ring: enough to roll every section back to the sample at which a
// run ended, for blocks of kWavefrontBlock steps. Blocks of 64 rather than 32 steps make the
// engine 2 to 8 % faster, of 128 rather than 64 another 5 %: fewer pauses of the steps for the
// work around them.
inline constexpr int kHistorySteps = 256;
inline constexpr int kWavefrontBlock = 128;
static_assert((kHistorySteps & (kHistorySteps - 1)) == 0, "the ring is indexed by masking");
static_assert(kHistorySteps >= kWavefrontBlock + kLaneCapacity, "a block and the wavefront's lag");

struct alignas(64) LaneRow {
    double lane[kLaneCapacity];
};

// The constants and the running state of the sections, one lane each; unused lanes are zero.
struct WavefrontCascade {
    int sectionCount = 0;
    LaneRow g{};    // scaling factor times normFactor
    LaneRow gB1{};  // g times the numerator's b1
    LaneRow a1{};   // the denominator's a1
    LaneRow gB2{};  // g times b2
    LaneRow a2{};
    LaneRow output{};  // the last output of each section
    LaneRow state1{};
    LaneRow state2{};
    LaneRow peak{};       // largest |output| of the run so far
    double limit = 0;     // the quantiser's saturation value L
    double reported = 0;  // an output whose magnitude reaches this is an overflow
    // No product or sum of a step can be infinite, so no value NaN (see stepsStayFinite):
    // the kernel may then saturate in fewer instructions.
    bool neverNaN = false;
    // Steps leave out saturation and are made again, saturating, when a value lay beyond the
    // limit; cleared then for the rest of the run.
    bool deferSaturation = true;
};

// The quantiser of a word of aluBits bits saturates at 32765 and at 2^(aluBits-1), then
// rounds: in the lanes, a round followed by a clamp at the rounded smaller limit. The overflow
// report fires at either limit, so at the smaller one.
void setAluWordLength(WavefrontCascade& c, std::int16_t aluBits);

// Whether the constants are small enough that, with inputs of 16 bits and stored values within
// the limit, no product or sum of a step can overflow to infinity (and so none be NaN).
bool stepsStayFinite(const WavefrontCascade& c);

// What every step left, by step number modulo kHistorySteps.
struct WavefrontHistory {
    LaneRow output[kHistorySteps];
    LaneRow state1[kHistorySteps];
    LaneRow state2[kHistorySteps];
    LaneRow peak[kHistorySteps];
    // The last section's output alone, side by side: what the settle rule reads of every sample.
    double lastOutput[kHistorySteps];
};

enum class LaneIsa { Baseline, Avx2, Avx512 };

// The overflow log of a run in lanes: for each section, the outputs that reached the reported
// magnitude and the samples of the first and the last (0 while none did), as whole numbers.
struct LaneOverflows {
    LaneRow count{};
    LaneRow firstSample{};
    LaneRow lastSample{};
};

// The outputs of samples first..last of every section (section k + 1's sample n at step n + k)
// that reach c.reported, added to `overflows`: a quantised output is one overflow exactly when
// it does. The history must still hold those steps.
void countOverflows(LaneIsa isa, const WavefrontCascade& c, const WavefrontHistory& h,
                    std::int32_t first, std::int32_t last, LaneOverflows& overflows);

// Runs steps firstStep..lastStep (1 = the first sample of a run into section 1); input[t] is
// section 1's input at step t. In steps before sectionCount, the sections that have not yet
// received the run's first sample keep their state. Returns whether any lane's peak
// has reached the reported magnitude (lanes beyond the run's end and waiting lanes included):
// from the steps in which an output first did, for the rest of the run.
// Between its steps the kernel computes samples of `ahead` (when given) where it pays: each
// step waits on the roundings of the step before, and the processor fills the wait with them.
bool advanceWavefront(LaneIsa isa, WavefrontCascade& c, WavefrontHistory& h, const double* input,
                      std::int32_t firstStep, std::int32_t lastStep, RunInput* ahead = nullptr);

// Whether this processor runs a kind of lanes; all it runs, narrowest first; the widest.
bool laneIsaAvailable(LaneIsa isa);
std::vector<LaneIsa> availableLaneIsas();
LaneIsa bestLaneIsa();
// The instruction set a kind of lanes is built for, as a user knows it ("AVX2").
const char* laneIsaName(LaneIsa isa);

// One implementation per instruction set, each built for it.
bool advanceWavefrontBaseline(WavefrontCascade& c, WavefrontHistory& h, const double* input,
                              std::int32_t firstStep, std::int32_t lastStep, RunInput* ahead);
bool advanceWavefrontAvx2(WavefrontCascade& c, WavefrontHistory& h, const double* input,
                          std::int32_t firstStep, std::int32_t lastStep, RunInput* ahead);
bool advanceWavefrontAvx512(WavefrontCascade& c, WavefrontHistory& h, const double* input,
                            std::int32_t firstStep, std::int32_t lastStep, RunInput* ahead);
void countOverflowsBaseline(const WavefrontCascade& c, const WavefrontHistory& h,
                            std::int32_t first, std::int32_t last, LaneOverflows& overflows);
void countOverflowsAvx2(const WavefrontCascade& c, const WavefrontHistory& h, std::int32_t first,
                        std::int32_t last, LaneOverflows& overflows);
void countOverflowsAvx512(const WavefrontCascade& c, const WavefrontHistory& h, std::int32_t first,
                          std::int32_t last, LaneOverflows& overflows);

}  // namespace zel
