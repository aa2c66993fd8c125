/*
 * Checks the rules that kindRules returns for each filter kind: which band edges it asks for, how
 * they are ordered and named, and which test wave suits it. The first two tests walk the shared
 * table kKinds, which repeats the expected edge orders independently of the rules. Edges are
 * compared as member pointers, so the tests see which field is meant, not a frequency stored in
 * it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/kind_rules.h"
#include "platform/program_error.h"

namespace zel {
namespace {

struct KindCase {
    const char* name;
    FilterKind kind;
    std::vector<double Specification::*> asked;      // as the dialog asks them
    std::vector<double Specification::*> ascending;  // as they must stand
};

using S = Specification;
// The two orders differ only for the band kinds. Since rules.ascending holds positions in
// rules.edges, the band-pass needs 0, 1, 3, 2 and the band-stop 1, 0, 2, 3.
const KindCase kKinds[] = {
    {"LowPass",
     FilterKind::LowPass,
     {&S::passEdgeHighHz, &S::stopEdgeHighHz},
     {&S::passEdgeHighHz, &S::stopEdgeHighHz}},
    {"HighPass",
     FilterKind::HighPass,
     {&S::stopEdgeLowHz, &S::passEdgeLowHz},
     {&S::stopEdgeLowHz, &S::passEdgeLowHz}},
    {"BandPass",
     FilterKind::BandPass,
     {&S::stopEdgeLowHz, &S::passEdgeLowHz, &S::stopEdgeHighHz, &S::passEdgeHighHz},
     {&S::stopEdgeLowHz, &S::passEdgeLowHz, &S::passEdgeHighHz, &S::stopEdgeHighHz}},
    {"BandStop",
     FilterKind::BandStop,
     {&S::stopEdgeLowHz, &S::passEdgeLowHz, &S::stopEdgeHighHz, &S::passEdgeHighHz},
     {&S::passEdgeLowHz, &S::stopEdgeLowHz, &S::stopEdgeHighHz, &S::passEdgeHighHz}},
};

TEST(KindRulesTest, EachKindAsksItsEdgesInTheDialogsOrderAndKnowsTheirOrderInFrequency) {
    for (const KindCase& c : kKinds) {
        const KindRules& rules = kindRules(c.kind);
        std::vector<double S::*> asked;
        for (const KindEdge& edge : rules.edges) {
            asked.push_back(edge.field);
        }
        std::vector<double S::*> ascending;
        for (const std::size_t i : rules.ascending) {
            ascending.push_back(rules.edges[i].field);
        }
        EXPECT_EQ(asked, c.asked) << c.name;
        EXPECT_EQ(ascending, c.ascending) << c.name;
    }
}

// The names of one edge agree with each other: the field, its settings twin, the option, the
// key, the report's label and the dialog's prompt.
TEST(KindRulesTest, TheNamesOfAnEdgeAgree) {
    const std::vector<std::pair<double S::*, double SettingsRecord::*>> twins{
        {&S::passEdgeLowHz, &SettingsRecord::passEdgeLowHz},
        {&S::passEdgeHighHz, &SettingsRecord::passEdgeHighHz},
        {&S::stopEdgeLowHz, &SettingsRecord::stopEdgeLowHz},
        {&S::stopEdgeHighHz, &SettingsRecord::stopEdgeHighHz}};
    const std::vector<std::string> keys{"passEdgeLowHz", "passEdgeHighHz", "stopEdgeLowHz",
                                        "stopEdgeHighHz"};
    for (const KindCase& c : kKinds) {
        for (const KindEdge& edge : kindRules(c.kind).edges) {
            const std::string key(edge.key);
            SCOPED_TRACE(std::string(c.name) + " " + key);
            std::size_t field = 0;
            // Member pointers can be compared for equality but not ordered, so a linear search
            // stands in for a map. The position found also indexes keys, which must therefore keep
            // the order of twins; the ASSERT below guards both lookups.
            while (field < twins.size() && twins[field].first != edge.field) {
                ++field;
            }
            ASSERT_LT(field, twins.size());
            EXPECT_EQ(edge.remembered, twins[field].second);
            EXPECT_EQ(key, keys[field]);
            const bool pass = key.starts_with("pass");
            // Both edges of a band share one option, so edge.low is what tells the lower from the
            // upper.
            EXPECT_EQ(edge.option, pass ? "--pass" : "--stop");
            EXPECT_EQ(edge.low, key.ends_with("LowHz"));
            // find and size both count bytes, so Cyrillic text compares correctly: in UTF-8 the
            // prefix is 9 letters of 2 bytes and a space, 19. A label without the word gives npos
            // and fails.
            EXPECT_EQ(std::string(edge.label).find(pass ? "пропускания" : "задержки"),
                      std::string("граничная ").size());
            EXPECT_TRUE(edge.prompt.starts_with(" " + std::string(edge.label) + " ="));
        }
    }
}

// Where each kind's test wave stands, for pass band 1000..1500 Hz (band-stop: 800 and 1800) at
// 8000 Hz.
double waveHz(TestWave wave) {
    switch (wave) {
        case TestWave::Constant:
            return 0;
        case TestWave::HalfRateCosine:
            return 4000;
        case TestWave::CentreSine:
            return 1250;
    }
    return -1;
}

TEST(KindRulesTest, EachKindsTestWaveLiesInOneOfItsPassBands) {
    // Kind, approximation, pass high, pass low, stop low, stop high, rate, attenuation, ripple.
    const Specification edges[] = {
        {FilterKind::LowPass, 0, 1000, 0, 0, 1500, 8000, 0, 0},
        {FilterKind::HighPass, 0, 0, 1500, 1000, 0, 8000, 0, 0},
        {FilterKind::BandPass, 0, 1500, 1000, 800, 1800, 8000, 0, 0},
        {FilterKind::BandStop, 0, 1800, 800, 1000, 1500, 8000, 0, 0},
    };
    for (const Specification& spec : edges) {
        const KindRules& rules = kindRules(spec.filterKind);
        const double hertz = waveHz(rules.testWave);
        bool passed = false;
        // A null low or high leaves that end of the band open, and the short-circuit tests keep it
        // from being dereferenced. One matching pass band is enough: a band-stop wave may lie at
        // or below 800 Hz or at or above 1800 Hz, so 0 and 4000 would do but 1250 would not.
        for (const KindBand& band : rules.bands) {
            passed = passed || (band.pass && (!band.low || hertz >= spec.*band.low) &&
                                (!band.high || hertz <= spec.*band.high));
        }
        EXPECT_TRUE(passed) << "kind " << static_cast<int>(spec.filterKind) << " at " << hertz;
    }
}

TEST(KindRulesTest, AKindOutsideTheFourIsARangeCheckError) {
    // 0 and 5 are the nearest values on either side of the four kinds, so a bound that is off by
    // one shows up here.
    EXPECT_THROW(kindRules(static_cast<FilterKind>(0)), ProgramError);
    EXPECT_THROW(kindRules(static_cast<FilterKind>(5)), ProgramError);
}

}  // namespace
}  // namespace zel
