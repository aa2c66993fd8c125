// The screens and the commands say why a design is refused in the words of one catalogue: the
// box over the specification dialog shows its lines, a command's line ends in its sentence.
#include <gtest/gtest.h>

#include <string>

#include "design/refusal_texts.h"
#include "headless/design_options.h"
#include "headless/design_run.h"
#include "platform/program_error.h"
#include "tests/support/screen_fixture.h"
#include "ui/design_refusal.h"
#include "ui/message_boxes.h"

namespace zel {
namespace {

using Reason = DesignRefusal::Reason;

constexpr Reason kReasons[] = {
    Reason::BadSampleRate, Reason::EdgeOutOfRange, Reason::EdgesOutOfOrder, Reason::BadLevels,
    Reason::OrderTooSmall, Reason::OrderTooLarge,  Reason::NotFinite};

// Characters, not bytes: the lines are Russian.
int lengthOf(const std::string& text) {
    int length = 0;
    for (const char c : text) {
        length += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return length;
}

DesignOptions lowPassOptions() {
    return parseHeadlessOptions(
        HeadlessCommand::Design,
        {"--kind", "lp", "--approx", "chebyshev", "--fs", "8000", "--pass", "1000", "--stop",
         "1500", "--attenuation", "40", "--ripple", "0.5"});
}

class RefusalCatalogueTest : public ScreenTest {};

// The box's lines start at column 14 from row 14 on.
TEST_F(RefusalCatalogueTest, TheBoxShowsTheCataloguesLines) {
    for (const Reason reason : kReasons) {
        for (const FilterKind kind : kFilterKinds) {
            const DesignRefusal refusal{reason, kind, 97, 30};
            resetConsole();
            keys.pressEnter();
            showDesignRefusal(refusal);
            const RefusalText catalogue = refusalText(refusal);
            ASSERT_GE(catalogue.boxLines.size(), 2u);
            int row = 14;
            for (const std::string& line : catalogue.boxLines) {
                EXPECT_LE(lengthOf(line), 45) << line;
                EXPECT_EQ(text(row, 14, 14 + lengthOf(line) - 1), line)
                    << int(reason) << " " << int(kind);
                ++row;
            }
        }
    }
}

// A command names the options concerned, then says the catalogue's sentence.
TEST(RefusalCatalogue, TheCommandsLineEndsInTheCataloguesSentence) {
    const DesignOptions options = lowPassOptions();
    Specification spec{};
    spec.sampleRateHz = 8000;
    for (const Reason reason : kReasons) {
        for (const FilterKind kind : kFilterKinds) {
            const DesignRefusal refusal{reason, kind, 97, 30};
            const RefusalText catalogue = refusalText(refusal);
            const std::string line = specificationRefusal(refusal, spec, options);
            const std::string names = std::string(refusedOptions(catalogue.concerns).front());
            EXPECT_EQ(line.rfind(names, 0), 0u) << line;
            EXPECT_NE(line.find(": " + catalogue.sentence), std::string::npos) << line;
        }
    }
}

TEST(RefusalCatalogue, TheEdgeRangeNamesHalfTheSamplingRate) {
    Specification spec{};
    spec.sampleRateHz = 8000;
    const DesignRefusal refusal{Reason::EdgeOutOfRange, FilterKind::LowPass, 0, 0};
    EXPECT_EQ(specificationRefusal(refusal, spec, lowPassOptions()),
              "--pass, --stop: " + refusalText(refusal).sentence + " (4000 Гц)");
}

// The root finder's box shows the catalogue's two lines for each of its failures.
TEST_F(RefusalCatalogueTest, TheRootFindersBoxShowsTheCataloguesLines) {
    for (const auto reason : {RootFinderFailure::Reason::ZeroLeadingCoefficient,
                              RootFinderFailure::Reason::NoConvergence}) {
        resetConsole();
        keys.pressEnter();
        EXPECT_THROW(showRootFinderFailure(RootFinderFailure{reason}), ProgramError);
        const RootFinderText catalogue = rootFinderText(reason);
        EXPECT_NE(text(11).find(catalogue.boxLine1), std::string::npos) << text(11);
        EXPECT_NE(text(12).find(catalogue.boxLine2), std::string::npos) << text(12);
        EXPECT_NE(catalogue.sentence.find("разложение полинома"), std::string::npos);
    }
}

}  // namespace
}  // namespace zel
