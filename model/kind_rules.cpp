#include "model/kind_rules.h"

#include <array>

namespace zel {
namespace {

using S = Specification;
using R = SettingsRecord;

// Low-pass and high-pass: the prompts are padded to 30 characters so that the fields line up
// with the rows below them.
constexpr std::array<KindEdge, 2> kLowPassEdges{{
    {&S::passEdgeHighHz, &R::passEdgeHighHz, "--pass", false, "passEdgeHighHz",
     "граничная пропускания", " граничная пропускания =    ( ", " ):"},
    {&S::stopEdgeHighHz, &R::stopEdgeHighHz, "--stop", false, "stopEdgeHighHz",
     "граничная задержки", " граничная задержки =       ( ", " ):"},
}};
constexpr std::array<KindEdge, 2> kHighPassEdges{{
    {&S::stopEdgeLowHz, &R::stopEdgeLowHz, "--stop", true, "stopEdgeLowHz", "граничная задержки",
     " граничная задержки =       ( ", " ):"},
    {&S::passEdgeLowHz, &R::passEdgeLowHz, "--pass", true, "passEdgeLowHz", "граничная пропускания",
     " граничная пропускания =    ( ", " ):"},
}};
// Both band kinds ask the same four rows; the prompts are not padded, and the stop edges close
// with two blanks.
constexpr std::array<KindEdge, 4> kBandEdges{{
    {&S::stopEdgeLowHz, &R::stopEdgeLowHz, "--stop", true, "stopEdgeLowHz", "граничная задержки 1",
     " граничная задержки 1 = ( ", " ):  "},
    {&S::passEdgeLowHz, &R::passEdgeLowHz, "--pass", true, "passEdgeLowHz",
     "граничная пропускания 1", " граничная пропускания 1 = ( ", " ): "},
    {&S::stopEdgeHighHz, &R::stopEdgeHighHz, "--stop", false, "stopEdgeHighHz",
     "граничная задержки 2", " граничная задержки 2 = ( ", " ):  "},
    {&S::passEdgeHighHz, &R::passEdgeHighHz, "--pass", false, "passEdgeHighHz",
     "граничная пропускания 2", " граничная пропускания 2 = ( ", " ): "},
}};

constexpr std::array<std::size_t, 2> kInDialogOrder{0, 1};
// Band-pass: the pass band between the stop edges; band-stop: the stop band between the pass
// edges.
constexpr std::array<std::size_t, 4> kBandPassAscending{0, 1, 3, 2};
constexpr std::array<std::size_t, 4> kBandStopAscending{1, 0, 2, 3};

constexpr std::array<KindBand, 2> kLowPassBands{{
    {true, nullptr, &S::passEdgeHighHz},
    {false, &S::stopEdgeHighHz, nullptr},
}};
constexpr std::array<KindBand, 2> kHighPassBands{{
    {false, nullptr, &S::stopEdgeLowHz},
    {true, &S::passEdgeLowHz, nullptr},
}};
constexpr std::array<KindBand, 3> kBandPassBands{{
    {false, nullptr, &S::stopEdgeLowHz},
    {true, &S::passEdgeLowHz, &S::passEdgeHighHz},
    {false, &S::stopEdgeHighHz, nullptr},
}};
constexpr std::array<KindBand, 3> kBandStopBands{{
    {true, nullptr, &S::passEdgeLowHz},
    {false, &S::stopEdgeLowHz, &S::stopEdgeHighHz},
    {true, &S::passEdgeHighHz, nullptr},
}};

// The run lengths: low-pass and high-pass count periods from the rate over an edge, the band
// kinds from the centre over the width of a band.
constexpr KindRules kLowPass{
    .name = "lp",
    .caption = "ФНЧ",
    .edges = kLowPassEdges,
    .ascending = kInDialogOrder,
    .bands = kLowPassBands,
    .centre = {nullptr, nullptr, false},
    .testWave = TestWave::Constant,
    .runLength = {false, 8, &S::passEdgeHighHz, nullptr, &S::passEdgeHighHz},
};
constexpr KindRules kHighPass{
    .name = "hp",
    .caption = "ФВЧ",
    .edges = kHighPassEdges,
    .ascending = kInDialogOrder,
    .bands = kHighPassBands,
    .centre = {nullptr, nullptr, false},
    .testWave = TestWave::HalfRateCosine,
    .runLength = {false, 4, &S::stopEdgeLowHz, nullptr, &S::stopEdgeLowHz},
};
constexpr KindRules kBandPass{
    .name = "bp",
    .caption = "ПФ",
    .edges = kBandEdges,
    .ascending = kBandPassAscending,
    .bands = kBandPassBands,
    .centre = {&S::passEdgeLowHz, &S::passEdgeHighHz, true},
    .testWave = TestWave::CentreSine,
    .runLength = {true, 7, &S::passEdgeHighHz, &S::passEdgeLowHz, &S::stopEdgeLowHz},
};
constexpr KindRules kBandStop{
    .name = "bs",
    .caption = "ЗФ",
    .edges = kBandEdges,
    .ascending = kBandStopAscending,
    .bands = kBandStopBands,
    .centre = {&S::stopEdgeLowHz, &S::stopEdgeHighHz, false},
    .testWave = TestWave::Constant,
    .runLength = {true, 7, &S::stopEdgeHighHz, &S::stopEdgeLowHz, &S::passEdgeLowHz},
};

}  // namespace

const KindRules& kindRules(FilterKind kind) {
    switch (kind) {
        case FilterKind::LowPass:
            return kLowPass;
        case FilterKind::HighPass:
            return kHighPass;
        case FilterKind::BandPass:
            return kBandPass;
        case FilterKind::BandStop:
            return kBandStop;
    }
    failRangeCheck();
}

std::array<std::string_view, 4> kindNames() {
    std::array<std::string_view, 4> names;
    for (std::size_t i = 0; i < kFilterKinds.size(); ++i) {
        names[i] = kindRules(kFilterKinds[i]).name;
    }
    return names;
}

}  // namespace zel
