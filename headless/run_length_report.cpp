/*
 * States why the run is as long as it is, as a fixed word for the machine-read formats and as a
 * sentence in Russian or in ASCII English. Both sentences come from one builder fed with a table
 * of phrases, so they differ in wording but not in figures or order.
 */
#include "headless/run_length_report.h"

#include "headless/report_numbers.h"

namespace zel {

std::string_view runLengthReasonName(RunLengthReason reason) {
    switch (reason) {
        case RunLengthReason::Lengthened:
            return "lengthened";
        case RunLengthReason::Given:
            return "given";
        case RunLengthReason::Rule:
            // Leaves the switch for the return below it, so a value outside the enumeration also
            // reads as the rule.
            break;
    }
    return "rule";
}

bool runLengthWasGiven(std::string_view reasonName) {
    // Compares with the very name the reports write, so writing and reading back cannot drift
    // apart; an empty or unknown word counts as not given.
    return reasonName == runLengthReasonName(RunLengthReason::Given);
}

namespace {

// The phrases of one language of the run-length statement.
struct RunLengthPhrases {
    std::string_view slowestPole;
    std::string_view needs;
    std::string_view lowestFrequency;
    std::string_view hertz;
    std::string_view ruleGives;
    std::string_view lengthened;
    std::string_view beyondLimit;
    std::string_view given;
    std::string_view byRule;
};

// The phrases are positional and of one type, so a swapped pair would still compile. Each carries
// its own spaces and punctuation, as the builder adds none inside the statement of needs.
constexpr RunLengthPhrases kRussian{"медленному полюсу (|p| = ",
                                    ") нужно ",
                                    ", нижней частоте развертки (",
                                    " Гц) ",
                                    "правило экранов дает ",
                                    "удлинено: ",
                                    "; больше предела ",
                                    "задано --samples; ",
                                    "по правилу экранов; "};
constexpr RunLengthPhrases kAscii{"the slowest pole (|p| = ",
                                  ") needs ",
                                  ", the lowest sweep frequency (",
                                  " Hz) ",
                                  "the screens' rule gives ",
                                  "lengthened: ",
                                  "; beyond the limit of ",
                                  "given by --samples; ",
                                  "the screens' rule; "};

std::string runLengthIn(const RunLengthPhrases& words, const RunLength& length) {
    // Reads, for example, "the slowest pole (|p| = 0.99) needs 2000, the lowest sweep frequency
    // (10 Hz) 4800".
    const std::string need =
        std::string(words.slowestPole) + shortNumber(length.slowestPoleRadius) +
        std::string(words.needs) + std::to_string(length.poleSamples) +
        std::string(words.lowestFrequency) + shortNumber(length.lowestFrequencyHz) +
        std::string(words.hertz) + std::to_string(length.periodSamples);
    const std::string rule = std::string(words.ruleGives) + std::to_string(length.ruleSamples);
    switch (length.reason) {
        case RunLengthReason::Lengthened:
            // A lengthened run can still be shorter than the cascade needs; only then is the limit
            // named.
            return std::string(words.lengthened) + rule + ", " + need +
                   (length.neededSamples > length.samples
                        ? std::string(words.beyondLimit) + std::to_string(kLongestCommandRun)
                        : "");
        case RunLengthReason::Given:
            return std::string(words.given) + rule + ", " + need;
        case RunLengthReason::Rule:
            break;
    }
    // Unlike the other two reasons, this one leaves out the figure the rule gives.
    return std::string(words.byRule) + need;
}

}  // namespace

std::string runLengthInWords(const RunLength& length) {
    return runLengthIn(kRussian, length);
}

std::string runLengthInAscii(const RunLength& length) {
    return runLengthIn(kAscii, length);
}

}  // namespace zel
