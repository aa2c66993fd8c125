#pragma once
// What sets the filter kinds apart, in one table: the band edges each kind asks for, with every
// name an edge goes by, in the order the dialog asks them and in the order they must stand, the
// pass and stop bands between them, the band centre, and the test signal and length of the
// reference run.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "model/design_state.h"

namespace zel {

// One band edge of a kind and the names it goes by.
struct KindEdge {
    double Specification::*field;
    double SettingsRecord::*remembered;  // the dialog's default for it
    std::string_view option;             // the command's option giving it: "--pass" or "--stop"
    bool low;                            // the lower edge of its band (a ...LowHz field)
    std::string_view key;                // the JSON and CSV reports' key
    std::string_view label;              // the text and C reports' label: the dialog's words
    std::string_view prompt;             // the dialog row before the default
    std::string_view closing;            // the dialog row after the default
};

// A pass or stop band between two edges, each end included; an end without an edge (nullptr)
// is open: the band reaches down to 0 or up to half the sampling rate and beyond.
struct KindBand {
    bool pass;
    double Specification::*low;
    double Specification::*high;
};

// The band whose middle is the centre (model/band_centre.h), and whether a cascade read from a
// file takes the geometric mean of its edges instead.
struct CentreRule {
    double Specification::*low;  // nullptr, with high: a kind without a band centre
    double Specification::*high;
    bool geometricWhenRead;
};

// The reference run's input, a signal the kind's pass band passes.
enum class TestWave : std::uint8_t {
    Constant,        // the amplitude A, at 0 Hz
    HalfRateCosine,  // A cos(nP), at half the sampling rate
    CentreSine,      // A sin(2P n fc / fs), at the band centre fc
};

// The reference run's length: periods = base * factor / width, the base being the band centre
// or the sampling rate and the width upper - lower (or the upper edge alone); then
// samples = rate / periodEdge * periods.
struct RunLengthRule {
    bool fromCentre;
    double factor;
    double Specification::*upper;
    double Specification::*lower;  // nullptr: the width is the upper edge
    double Specification::*periodEdge;
};

struct KindRules {
    // The kind's name in the commands' options and reports: "lp", "hp", "bp", "bs".
    std::string_view name;
    // The kind's name in the kind menu and the commands' messages: "ФНЧ", "ФВЧ", "ПФ", "ЗФ".
    std::string_view caption;
    // As the dialog asks them and the reports list them.
    std::span<const KindEdge> edges;
    // Positions in `edges` from the lowest frequency to the highest, the order the edges must
    // stand in.
    std::span<const std::size_t> ascending;
    // Lowest first.
    std::span<const KindBand> bands;
    CentreRule centre;
    TestWave testWave;
    RunLengthRule runLength;
};

const KindRules& kindRules(FilterKind kind);
// The kinds' names in the order of kFilterKinds.
std::array<std::string_view, 4> kindNames();

}  // namespace zel
