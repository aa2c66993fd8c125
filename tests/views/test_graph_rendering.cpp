// The response graph rendered on a canvas alone: no device is touched, the refusal is a value,
// and renders on two threads give the same pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <variant>
#include <vector>

#include "platform/canvas.h"
#include "platform/colours.h"
#include "platform/console.h"
#include "tests/support/untouchable_device.h"
#include "views/response_graph.h"

namespace zel {
namespace {

int countColour(const Picture& picture, int colour) {
    int count = 0;
    for (const auto pixel : picture.pixels) {
        count += pixel == colour ? 1 : 0;
    }
    return count;
}

// A low-pass whose attenuation rises to 60 dB past `edgeHz`, swept from 100 to 4000 Hz.
void analyse(DesignState& s, double edgeHz) {
    // 100 to 4000 Hz in steps of 100 is 40 points, so the counts and the loop below have to change
    // together with these ends.
    s.real.sweepStartHz = 100;
    s.real.sweepEndHz = 4000;
    s.real.sweepStepHz = 100;
    s.real.sweepPointCount = 40;
    s.analysis.responseCount = 40;
    s.analysis.referenceAmplitude = 1;
    for (int i = 1; i <= 40; ++i) {
        const double f = 100.0 * i;
        // At the edge itself the exponent is 0 and the attenuation 60 / 2 = 30 dB; 100 Hz below it
        // is about 15 dB.
        const double db = 60.0 / (1.0 + std::exp(-(f - edgeHz) / 90.0));
        // Undoes the decibel formula for a reference of 1: 30 dB becomes an amplitude of about
        // 0.032.
        s.analysis.responseAmplitude[i] = std::pow(10.0, -db / 20);
    }
}

std::vector<Picture> picturesOf(const GraphRendering& rendering) {
    // A refusal becomes an empty list, which the callers' size checks report. std::get would throw
    // instead, and an exception leaving a thread's function ends the program.
    const auto* pictures = std::get_if<std::vector<Picture>>(&rendering);
    return pictures != nullptr ? *pictures : std::vector<Picture>{};
}

class GraphRenderingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetConsole();
        attachDevice(untouchable);
    }
    // Runs before the members are destroyed, so the device is detached while it still exists.
    void TearDown() override { detachDevice(); }

    UntouchableDevice untouchable;
    FontBook fonts{ZEL_FONT_DIR};
};

// Two designs: the second's graph shows its own curve, then the first one's over it.
TEST_F(GraphRenderingTest, TheGraphOfTwoDesignsIsRenderedWithoutADevice) {
    auto s = std::make_unique<DesignState>();
    analyse(*s, 1000);
    // analyse does not count designs here, so the count is set by hand before the design joins the
    // history.
    s->kept.designCount = 1;
    takeIntoGraphHistory(s->real, s->analysis, s->kept);
    // Records the first design as shown without rendering it, so that its curve has a colour when
    // the second design's graph is drawn.
    keepShownGraph(graphOverHistory(s->real, s->analysis, s->kept), s->kept);
    analyse(*s, 2000);
    s->kept.designCount = 2;
    s->kept.graphPending = true;
    takeIntoGraphHistory(s->real, s->analysis, s->kept);

    Canvas canvas(fonts);
    const std::vector<Picture> pictures =
        picturesOf(renderResponseGraph(graphOverHistory(s->real, s->analysis, s->kept), canvas));
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].curveColours, (std::vector<std::uint8_t>{LightMagenta}));
    EXPECT_EQ(pictures[1].curveColours, (std::vector<std::uint8_t>{LightMagenta, Yellow}));
    EXPECT_GT(countColour(pictures[0], LightMagenta), 100) << "the current curve";
    // The frame is yellow too, so yellow in the second picture proves nothing by itself; only the
    // increase shows the added curve.
    EXPECT_GT(countColour(pictures[1], Yellow), countColour(pictures[0], Yellow))
        << "the first design's curve added over the frame";
    EXPECT_FALSE(pictures[0].texts.empty()) << "the labels";
    EXPECT_EQ(canvas.picture(), pictures.back());
    EXPECT_TRUE(s->kept.graphPending) << "rendering leaves the history as it is";
}

TEST_F(GraphRenderingTest, ARangeTheAxisCannotShowIsRefusedAndNothingIsDrawn) {
    struct Case {
        double startHz, endHz;
        GraphRefusal refusal;
    };
    // The number beside the reason has to match as well: a sweep from 0 to 101 Hz gives 1, one
    // from 100 to 10000 Hz gives 100.
    const Case cases[] = {
        {20e6, 30e6, {GraphRefusal::Reason::StartTooHigh, 1e6}},
        {0, 101, {GraphRefusal::Reason::ScaleTooLong, 1}},
        {100, 10000, {GraphRefusal::Reason::ScaleTooLong, 100}},
    };
    for (const Case& c : cases) {
        auto s = std::make_unique<DesignState>();
        analyse(*s, 1000);
        // Only the ends are replaced; step and point count still belong to the sweep up to 4000
        // Hz, and a refused range is never plotted.
        s->real.sweepStartHz = c.startHz;
        s->real.sweepEndHz = c.endHz;
        // A new canvas for each case, so that the comparison with an empty picture below cannot be
        // upset by an earlier one.
        Canvas canvas(fonts);
        const GraphRendering rendering =
            renderResponseGraph(firstDesignGraph(s->real, s->analysis), canvas);
        const auto* refusal = std::get_if<GraphRefusal>(&rendering);
        ASSERT_NE(refusal, nullptr) << c.startHz << ".." << c.endHz;
        EXPECT_EQ(*refusal, c.refusal) << c.startHz << ".." << c.endHz;
        // The same answer must come from the two frequencies alone, without a canvas.
        EXPECT_EQ(graphRangeRefusal(c.startHz, c.endHz), c.refusal);
        EXPECT_EQ(canvas.picture(), Picture{});
    }
    EXPECT_FALSE(graphRangeRefusal(100, 4000)) << "a range the axis shows";
}

// Each thread with its own fonts and canvas.
TEST_F(GraphRenderingTest, TwoThreadsRenderTheSamePixels) {
    auto s = std::make_unique<DesignState>();
    analyse(*s, 1500);
    const GraphInput input = firstDesignGraph(s->real, s->analysis);
    // The threads share only the constant input, and each writes to its own list.
    auto render = [&input](std::vector<Picture>& out) {
        FontBook threadFonts(ZEL_FONT_DIR);
        Canvas canvas(threadFonts);
        out = picturesOf(renderResponseGraph(input, canvas));
    };
    std::vector<Picture> first;
    std::vector<Picture> second;
    // std::thread copies its arguments, so std::ref is needed for the result to reach the list out
    // here.
    std::thread a(render, std::ref(first));
    std::thread b(render, std::ref(second));
    // Both joins must come before the lists are read, since they make the threads' writes visible
    // here.
    a.join();
    b.join();
    ASSERT_EQ(first.size(), 1u);
    // Two blank pictures would also be equal, so the comparison below means something only once a
    // drawn graph is certain.
    EXPECT_GT(countColour(first[0], Yellow), 1000) << "frame and curve";
    EXPECT_EQ(first, second);
    Canvas canvas(fonts);
    EXPECT_EQ(picturesOf(renderResponseGraph(input, canvas)), first) << "and on this thread";
}

}  // namespace
}  // namespace zel
