/*
 * Supplies the integer samples for a simulation, either parsed from a text file or computed as a
 * sine. Both ways check against the converter's width and end in a refusal on the first thing that
 * does not fit, so a caller gets a complete sample list or an exception. File refusals carry the
 * path and the line number, which is why blank and comment lines are counted too.
 */
#include "headless/simulate_input.h"

#include <charconv>
#include <cstdlib>

#include "fixedpoint/signal_rules.h"
#include "fixedpoint/simulator.h"
#include "headless/bounded_file.h"
#include "headless/report_numbers.h"
#include "platform/program_error.h"

namespace zel {
namespace {

// 10^7 samples of at most six characters and their line ends, with room for comments.
constexpr std::size_t kLargestSampleFile = 256 << 20;

// The cap is 256 * 2^20 bytes, the same 256 MB the last message names; change both together.
constexpr BoundedRead kSampleRead{"--input", "файл отсчетов --input не открывается",
                                  "файл отсчетов --input не читается", kLargestSampleFile,
                                  "файл больше 256 МБ"};

[[noreturn]] void refuse(const std::string& what) {
    throw ProgramError{ErrorCategory::Refused, withoutControls(what)};
}

// Strips the carriage return as well, so files with CRLF line ends parse like the others. Text of
// blanks alone gives an empty view.
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The converter holds -2^(b-1)..2^(b-1); the top value is what a full-scale input clips to.
std::int32_t converterLimit(std::int16_t adcBits) {
    // With 12 bits the limit is 2048, with 16 bits 32768.
    return std::int32_t{1} << (adcBits - 1);
}

// A line repeated in a refusal, cut where a line that long is plainly no sample, and never
// inside a character of UTF-8.
std::string shown(std::string_view token) {
    constexpr std::size_t kShownLength = 40;
    if (token.size() <= kShownLength) {
        return "«" + std::string(token) + "»";
    }
    std::size_t cut = kShownLength;
    // Bytes of the form 10xxxxxx continue a character. If a two-byte character fills bytes 39 and
    // 40, token[40] is such a byte, so the cut moves back to 39 and the whole character is
    // dropped.
    while (cut > 0 && (static_cast<unsigned char>(token[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return "«" + std::string(token.substr(0, cut)) + "...»";
}

std::int32_t sampleOf(const std::string& place, std::string_view token, std::int16_t adcBits) {
    std::string_view digits = token;
    // std::from_chars takes a minus but no plus, so one leading plus is removed here. "+5" becomes
    // "5"; "+-5" keeps its plus and is refused, and so is a lone "+".
    if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-') {
        digits.remove_prefix(1);
    }
    // Parsed wider than a sample, so that 3000000000 is refused as outside the converter's word
    // and not as something other than an integer.
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end check refuses trailing text: "12.5" and "12 13" both stop after 12.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        refuse(place + shown(token) + " не целое число");
    }
    const std::int32_t limit = converterLimit(adcBits);
    if (std::llabs(value) > limit) {
        refuse(place + shown(token) + " вне слова АЦП: нужно |x| <= " + std::to_string(limit) +
               " при разрядности АЦП " + std::to_string(adcBits));
    }
    return static_cast<std::int32_t>(value);
}

std::vector<std::int32_t> sineSamples(const SineSignal& sine, const Specification& spec,
                                      const Realisation& real) {
    const double nyquistHz = spec.sampleRateHz / 2;
    // Written as a negated range so that a NaN frequency, for which both comparisons are false, is
    // refused too.
    if (!(sine.frequencyHz >= 0 && sine.frequencyHz <= nyquistHz)) {
        refuse("--signal: частота от 0 до " + shortNumber(nyquistHz) +
               " Гц (половина частоты дискретизации), задано " + shortNumber(sine.frequencyHz));
    }
    if (!acceptsAmplitude(sine.amplitude, real.adcBits)) {
        refuse("--signal: амплитуда больше 0 и не более " +
               std::to_string(largestAmplitude(real.adcBits)) + " при разрядности АЦП " +
               std::to_string(real.adcBits) + ", задано " + shortNumber(sine.amplitude));
    }
    std::vector<std::int32_t> samples;
    samples.reserve(static_cast<std::size_t>(sine.count));
    // The sine is numbered from 1, so its first sample is the one for n = 1, not n = 0.
    for (std::int32_t n = 1; n <= sine.count; ++n) {
        samples.push_back(sweepSample(n, sine.amplitude, spec.sampleRateHz, sine.frequencyHz));
    }
    return samples;
}

}  // namespace

std::vector<std::int32_t> parseSampleText(const std::string& path, std::string_view text,
                                          std::int16_t adcBits) {
    std::vector<std::int32_t> samples;
    int line = 0;
    for (std::size_t start = 0; start < text.size();) {
        // Without a final newline find gives npos, and the minimum turns that into the end of the
        // text. The next start then lies past the end and stops the loop.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view content = text.substr(start, end - start);
        start = end + 1;
        ++line;
        // A comment may follow a sample on its line: "12 # peak" leaves "12". Without a '#' the
        // count is npos and the whole line is kept.
        content = trimmed(content.substr(0, content.find('#')));
        if (content.empty()) {
            continue;
        }
        const std::string place = "--input: " + path + ":" + std::to_string(line) + ": ";
        // Tested before the push, so exactly kMaxSimulatedSamples samples are accepted and the
        // refusal names the line of the first one too many.
        if (samples.size() == static_cast<std::size_t>(kMaxSimulatedSamples)) {
            refuse(place + "отсчетов больше " + std::to_string(kMaxSimulatedSamples));
        }
        samples.push_back(sampleOf(place, content, adcBits));
    }
    if (samples.empty()) {
        refuse("--input: " + path + ": нет ни одного отсчета (целое число на строке)");
    }
    return samples;
}

std::vector<std::int32_t> simulatedSamples(const DesignOptions& options, const Specification& spec,
                                           const Realisation& real) {
    // A sine takes precedence; the input path is then not read.
    if (options.sine) {
        return sineSamples(*options.sine, spec, real);
    }
    return parseSampleText(options.inputPath, readBoundedFile(options.inputPath, kSampleRead),
                           real.adcBits);
}

}  // namespace zel
