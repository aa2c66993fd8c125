// The interactive program and the headless command run the same stages: typed into the dialogs
// or given as options, the same design must come out the same in every field of every group.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/driver.h"
#include "headless/design_options.h"
#include "headless/design_run.h"
#include "tests/support/screen_fixture.h"

namespace zel {
namespace {

namespace fs = std::filesystem;

// A specification as the dialogs ask it and as options of `zelmorin design`.
struct Specified {
    int kindItem;           // 0..3 in the filter-kind menu: low, high, band pass, band stop
    int approximationItem;  // 0..2: Butterworth, Chebyshev, Zolotarev
    // The specification dialog's fields in the order it asks them (cascades of at most five
    // sections, which the coefficient screens show on one page).
    std::vector<std::string> fields;
    std::vector<std::string> options;
};

const Specified kLowPassChebyshev{
    0,
    1,
    {"1000", "1500", "8000", "40", "1"},
    {"--kind", "lp", "--approx", "chebyshev", "--fs", "8000", "--pass", "1000", "--stop", "1500",
     "--attenuation", "40", "--ripple", "1"}};
const Specified kHighPassButterworth{
    1,
    0,
    {"1000", "1500", "8000", "20", "3"},
    {"--kind", "hp", "--approx", "butterworth", "--fs", "8000", "--pass", "1500", "--stop", "1000",
     "--attenuation", "20", "--ripple", "3"}};
const Specified kBandPassZolotarev{
    2,
    2,
    {"800", "1000", "1800", "1500", "8000", "40", "1"},
    {"--kind", "bp", "--approx", "zolotarev", "--fs", "8000", "--pass", "1000,1500", "--stop",
     "800,1800", "--attenuation", "40", "--ripple", "1"}};
const Specified kBandStopChebyshev{
    3,
    1,
    {"1000", "800", "1500", "1800", "8000", "30", "1"},
    {"--kind", "bs", "--approx", "chebyshev", "--fs", "8000", "--pass", "800,1800", "--stop",
     "1000,1500", "--attenuation", "30", "--ripple", "1"}};

// The realisation in the order the dialogs ask it.
struct Realised {
    std::string adcBits, amplitude, sweepStart, sweepEnd, sweepStep, aluBits, coeffBits;
};

struct Case {
    std::string name;
    Specified spec;
    Realised real;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

const std::vector<Case>& cases() {
    static const std::vector<Case> table{
        {"LowPassChebyshev", kLowPassChebyshev, {"12", "2048", "100", "3900", "100", "24", "16"}},
        // The reference run overflows in every section.
        {"LowPassChebyshevOverflowing",
         kLowPassChebyshev,
         {"12", "2048", "100", "500", "100", "12", "8"}},
        {"HighPassButterworth",
         kHighPassButterworth,
         {"10", "300", "200", "3800", "150", "16", "10"}},
        {"BandPassZolotarev", kBandPassZolotarev, {"16", "20000", "100", "3900", "50", "32", "14"}},
        // With 6-bit coefficients a section becomes unstable.
        {"BandStopChebyshevShortWords",
         kBandStopChebyshev,
         {"8", "100", "100", "3900", "200", "8", "6"}},
    };
    return table;
}

std::unique_ptr<HeadlessDesign> headless(const Case& c) {
    const Realised& r = c.real;
    std::vector<std::string> arguments = c.spec.options;
    arguments.insert(arguments.end(), {"--adc", r.adcBits, "--amplitude", r.amplitude, "--sweep",
                                       r.sweepStart + ":" + r.sweepEnd + ":" + r.sweepStep, "--alu",
                                       r.aluBits, "--coeff", r.coeffBits, "--samples", "rule"});
    auto design = std::make_unique<HeadlessDesign>();
    runHeadlessDesign(parseHeadlessOptions(HeadlessCommand::Design, arguments), *design);
    return design;
}

bool anythingToSummarise(const HeadlessDesign& design) {
    const DesignState& s = design.state;
    for (int k = 1; k <= s.design.sectionCount; ++k) {
        bool troubled =
            design.arithmetic.referenceOverflows[k].count > 0 || design.arithmetic.unstable[k];
        for (int i = 1; i <= s.analysis.responseCount; ++i) {
            troubled = troubled || design.arithmetic.sweepOverflows[i][k].count > 0;
        }
        if (troubled) {
            return true;
        }
    }
    return false;
}

// The driver saves its settings file in the working directory: each test has one of its own.
class PathsAgreeTest : public ScreenTest, public ::testing::WithParamInterface<Case> {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        previous_ = fs::current_path();
        directory_ = fs::temp_directory_path() /
                     ("zel-paths-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::create_directories(directory_);
        fs::current_path(directory_);
    }
    void TearDown() override {
        fs::current_path(previous_);
        fs::remove_all(directory_);
        ScreenTest::TearDown();
    }

    void chooseItem(int item) {
        for (int i = 0; i < item; ++i) {
            keys.pressExtended(kScanDown);
        }
        keys.pressEnter();
    }
    void typeDesign(const Case& c, bool summaryWaits) {
        keys.setKeysOnlyWhenAsked(true);
        chooseItem(c.spec.kindItem);
        typeLines(c.spec.fields);
        chooseItem(c.spec.approximationItem);
        keys.pressEnter();  // the raw cascade
        keys.pressEnter();  // the normalised cascade and its gain
        const Realised& r = c.real;
        typeLines({r.adcBits, r.amplitude, r.sweepStart, r.sweepEnd, r.sweepStep, r.aluBits,
                   r.coeffBits});
        keys.pressEnter();  // the quantised words
        keys.pressEnter();  // the quantised cascade
        if (summaryWaits) {
            keys.markKeysTypedLater();  // the Enter comes once the summary shows
            keys.pressEnter();
        }
    }

  private:
    fs::path previous_;
    fs::path directory_;
};

TEST_P(PathsAgreeTest, EveryGroupOfTheResultIsTheSame) {
    const Case& c = GetParam();
    const auto expected = headless(c);
    typeDesign(c, anythingToSummarise(*expected));
    auto typed = std::make_unique<DesignState>();

    runDesign(*typed);

    EXPECT_EQ(keys.keysLeft(), 0u) << "every dialog asked what the script typed";
    const DesignState& want = expected->state;
    EXPECT_TRUE(typed->spec == want.spec) << "the specification";
    EXPECT_TRUE(typed->raw == want.raw) << "the raw cascade";
    EXPECT_TRUE(typed->design == want.design) << "the normalised cascade";
    EXPECT_TRUE(typed->real == want.real) << "the realisation";
    EXPECT_TRUE(typed->quantised == want.quantised) << "the quantised cascade";
    EXPECT_TRUE(typed->analysis == want.analysis) << "the analysis results";
    // Spot checks that say what differs when a group does.
    EXPECT_EQ(typed->design.sectionCount, want.design.sectionCount);
    EXPECT_EQ(typed->design.overallGain, want.design.overallGain);
    EXPECT_EQ(typed->analysis.responseCount, want.analysis.responseCount);
    EXPECT_EQ(typed->analysis.referenceAmplitude, want.analysis.referenceAmplitude);
    EXPECT_GT(want.analysis.responseCount, 1) << "the case sweeps";
}

INSTANTIATE_TEST_SUITE_P(Designs, PathsAgreeTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             return param.param.name;
                         });

}  // namespace
}  // namespace zel
