/*
 * Turns a packed cascade of either family, CMSIS-DSP's or the general biquad's, into the names and
 * numbers the reports print. The variant is resolved in here, so callers need not know which
 * family they hold. targetWords pairs the integers from storedWords with the scale from
 * targetFractionBits, and nothing is kept between calls.
 */
#include "headless/target_words.h"

#include <cmath>
#include <variant>

#include "headless/coefficient_words.h"
#include "headless/design_options.h"

namespace zel {
namespace {

constexpr std::array<std::string_view, 5> kStoredNames{"b0", "b1", "b2", "a1", "a2"};

// The five stored words of stage k; the q15 layout's second word, always 0, is left out.
std::array<std::int64_t, 5> storedWords(const TargetCascade& cascade, int stage) {
    std::array<std::int64_t, 5> words{};
    std::visit(
        [&](const auto& c) {
            // The layout is told by the words per stage: with 6, stage 1 starts at word 6 and its
            // b1 is word 8, past the padding. The cascade needs at least one stage, and stage must
            // be below stageCount, as neither is checked here.
            const std::size_t per = c.coefficients.size() / static_cast<std::size_t>(c.stageCount);
            const std::size_t first = per * static_cast<std::size_t>(stage);
            const std::size_t skip = per == 6 ? 1 : 0;
            words[0] = c.coefficients[first];
            for (std::size_t i = 1; i < 5; ++i) {
                words[i] = c.coefficients[first + i + skip];
            }
        },
        cascade.packed);
    return words;
}

}  // namespace

std::array<TargetWord, 5> targetWords(const TargetCascade& cascade, int stage) {
    const std::array<std::int64_t, 5> words = storedWords(cascade, stage);
    const int fraction = targetFractionBits(cascade);
    std::array<TargetWord, 5> named{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        named[i] = {kStoredNames[i], std::ldexp(static_cast<double>(words[i]), -fraction),
                    words[i]};
    }
    return named;
}

int targetFractionBits(const TargetCascade& cascade) {
    if (const auto* cmsis = std::get_if<CmsisCascade>(&cascade.packed)) {
        // A 16-bit word with postShift 1 leaves 14 fraction bits, so the word 8192 stands for 0.5.
        return cmsisWordBits(cmsis->variant) - 1 - cmsis->postShift;
    }
    return std::get<GeneralCascade>(cascade.packed).fractionBits;
}

std::optional<int> targetPostShift(const TargetCascade& cascade) {
    if (const auto* cmsis = std::get_if<CmsisCascade>(&cascade.packed)) {
        return cmsis->postShift;
    }
    return std::nullopt;
}

int reportedFractionBits(const Realisation& real, const std::optional<TargetCascade>& target) {
    return target ? targetFractionBits(*target) : fractionBits(real);
}

std::string_view narrowingName(NarrowingRounding rounding) {
    // Relies on the table listing floor first, then nearest.
    return kNarrowingNames[rounding == NarrowingRounding::Nearest ? 1 : 0];
}

std::string_view wordOverflowName(WordOverflow overflow) {
    return kWordOverflowNames[overflow == WordOverflow::Wrap ? 1 : 0];
}

}  // namespace zel
