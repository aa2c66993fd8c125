#pragma once
// The options of `zelmorin design`: parsed from the command line and checked with the same
// rules the dialogs and the design apply, so that a headless run refuses what they refuse.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/design_state.h"

namespace zel {

enum class ReportFormat { Text, Json, Csv, C };

struct SweepOption {
    double startHz;
    double endHz;
    double stepHz;
};

struct DesignOptions {
    std::uint8_t filterKind = 0;
    std::uint8_t approximationKind = 0;
    double sampleRateHz = 0;
    std::vector<double> passHz;  // one edge for lp and hp, low and high for bp and bs
    std::vector<double> stopHz;
    double stopAttenuationDb = 0;
    double passRippleDb = 0;
    std::optional<std::int16_t> adcBits;
    std::optional<std::int16_t> aluBits;
    std::optional<std::int16_t> coeffBits;
    std::optional<double> signalAmplitude;
    std::optional<SweepOption> sweep;
    ReportFormat format = ReportFormat::Text;
    std::string outputPath;  // empty: standard output
    std::string graphPath;   // empty: no picture
    std::string command;     // the command line as typed, for the reports
    bool helpWanted = false;
};

// A value or an option the command refuses: one line naming the option and what it allows.
struct UsageError {
    std::string message;
};

// The arguments after "design". Throws UsageError.
DesignOptions parseDesignOptions(const std::vector<std::string>& arguments);

// The specification of the options put into a fresh design. Throws UsageError when the
// number of edges does not fit the kind.
void applySpecification(const DesignOptions& options, DesignState& s);
// The word lengths and the test signal, with the dialogs' defaults for what was not given.
// Throws UsageError for a value the dialogs refuse.
void applyRealisation(const DesignOptions& options, DesignState& s);

// The sweep used when --sweep is not given: up to half the sampling rate in steps of a
// hundredth of it, from the first power of ten above the step, so that the graph can show it.
SweepOption defaultSweep(double sampleRateHz);

// What `zelmorin design --help` prints.
extern const char* const kDesignUsage;

}  // namespace zel
