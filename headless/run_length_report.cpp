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
            break;
    }
    return "rule";
}

bool runLengthWasGiven(std::string_view reasonName) {
    return reasonName == runLengthReasonName(RunLengthReason::Given);
}

std::string runLengthInWords(const RunLength& length) {
    const std::string need =
        "медленному полюсу (|p| = " + shortNumber(length.slowestPoleRadius) + ") нужно " +
        std::to_string(length.poleSamples) + ", нижней частоте развертки (" +
        shortNumber(length.lowestFrequencyHz) + " Гц) " + std::to_string(length.periodSamples);
    const std::string rule = "правило экранов дает " + std::to_string(length.ruleSamples);
    switch (length.reason) {
        case RunLengthReason::Lengthened:
            return "удлинено: " + rule + ", " + need +
                   (length.neededSamples > length.samples
                        ? "; больше предела " + std::to_string(kLongestCommandRun)
                        : "");
        case RunLengthReason::Given:
            return "задано --samples; " + rule + ", " + need;
        case RunLengthReason::Rule:
            break;
    }
    return "по правилу экранов; " + need;
}

std::string runLengthInAscii(const RunLength& length) {
    const std::string need =
        "the slowest pole (|p| = " + shortNumber(length.slowestPoleRadius) + ") needs " +
        std::to_string(length.poleSamples) + ", the lowest sweep frequency (" +
        shortNumber(length.lowestFrequencyHz) + " Hz) " + std::to_string(length.periodSamples);
    const std::string rule = "the screens' rule gives " + std::to_string(length.ruleSamples);
    switch (length.reason) {
        case RunLengthReason::Lengthened:
            return "lengthened: " + rule + ", " + need +
                   (length.neededSamples > length.samples
                        ? "; beyond the limit of " + std::to_string(kLongestCommandRun)
                        : "");
        case RunLengthReason::Given:
            return "given by --samples; " + rule + ", " + need;
        case RunLengthReason::Rule:
            break;
    }
    return "the screens' rule; " + need;
}

}  // namespace zel
