// The response graph on the scripted device, read pixel by pixel: the frame, axes, grid,
// ticks, units and labels at their 640×480 positions, the curves of successive designs with
// their colours and waits, the clamps and floors, the two refusals and the guards.
#include "views/response_graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "platform/colours.h"
#include "platform/graphics.h"
#include "tests/support/font_directory.h"
#include "tests/support/screen_fixture.h"

namespace zel {
namespace {

// The scripted device, keeping the text screen of every wait the graph does in text mode
// (its refusal boxes).
class TextAtWaits final : public Device {
  public:
    explicit TextAtWaits(ScriptedDevice& keys) : keys_(keys) {}
    void present(const TextScreen& screen) override { keys_.present(screen); }
    void presentThrottled(const TextScreen& screen) override { keys_.presentThrottled(screen); }
    void presentPicture(const Picture& picture) override { keys_.presentPicture(picture); }
    bool canShowPictures() const override { return keys_.canShowPictures(); }
    Key waitKey(const TextScreen& screen) override {
        if (!keys_.pictureShown()) {
            frames.push_back(screen);
        }
        return keys_.waitKey(screen);
    }
    bool keyWaiting() override { return keys_.keyWaiting(); }
    void pause(const TextScreen& screen, int milliseconds) override {
        keys_.pause(screen, milliseconds);
    }
    void tone(const TextScreen& screen, int frequencyHz, int durationMs) override {
        keys_.tone(screen, frequencyHz, durationMs);
    }
    std::vector<TextScreen> frames;

  private:
    ScriptedDevice& keys_;
};

// Pictures presented before the graph's first wait: entering graphics.
constexpr std::size_t kPicturesBeforeCurves = 1;

struct Sweep {
    double startHz = 1000;
    double endHz = 5000;
    double stepHz = 400;
    int points = 10;
};

class ResponseGraphTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        s = std::make_unique<DesignState>();
    }

    // One analysis: the attenuations in dB (a value of "zero" puts a zero amplitude), with
    // a reference of 1.
    void analyse(const std::vector<double>& attenuationsDb, Sweep sweep = {}) {
        s->real.sweepStartHz = sweep.startHz;
        s->real.sweepEndHz = sweep.endHz;
        s->real.sweepStepHz = sweep.stepHz;
        s->real.sweepPointCount = static_cast<std::int16_t>(sweep.points);
        s->analysis.responseCount = static_cast<std::int16_t>(attenuationsDb.size());
        s->analysis.referenceAmplitude = 1;
        for (std::size_t i = 0; i < attenuationsDb.size(); ++i) {
            const double db = attenuationsDb[i];
            s->analysis.responseAmplitude[static_cast<int>(i) + 1] =
                std::isnan(db) ? 0.0 : std::pow(10.0, -db / 20);
        }
        ++s->kept.designCount;
        s->kept.graphPending = true;
    }

    // The driver's steps around the screen: a new design joins the history before its graph is
    // first shown, and the history keeps the colour of a graph shown.
    void showAsTheDriverDoes() {
        if (s->kept.graphPending) {
            takeIntoGraphHistory(s->real, s->analysis, s->kept);
        }
        const GraphInput input = graphOverHistory(s->real, s->analysis, s->kept);
        if (showResponseGraph(input)) {
            keepShownGraph(input, s->kept);
        }
    }

    // Shows the graph, pressing Enter at every wait; the pictures shown at the waits.
    std::vector<Picture> showGraph() {
        for (int i = 0; i < 3; ++i) {
            keys.pressEnter();
        }
        const std::size_t before = keys.pictures().size();
        showAsTheDriverDoes();
        waitsSeen = 3 - static_cast<int>(keys.keysLeft());
        while (keys.keysLeft() > 0) {
            keys.waitKey(screen());
        }
        std::vector<Picture> atWaits;
        for (std::size_t i = before + kPicturesBeforeCurves; i < keys.pictures().size(); ++i) {
            atWaits.push_back(keys.pictures()[i]);
        }
        return atWaits;
    }

    static int countColour(const Picture& picture, int colour) {
        int count = 0;
        for (const auto pixel : picture.pixels) {
            count += pixel == colour ? 1 : 0;
        }
        return count;
    }
    // The rows where a colour stands in a column range, inside the frame unless told.
    static std::set<int> rowsOf(const Picture& picture, int colour, int x1, int x2, int y1 = 3,
                                int y2 = 476) {
        std::set<int> rows;
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) {
                if (picture.at(x, y) == colour) {
                    rows.insert(y);
                }
            }
        }
        return rows;
    }

    // Every pixel the text sets in the small font at size 5 is white in the picture.
    static void expectWhiteText(const Picture& picture, int x, int y, const char* text) {
        FontBook fonts;
        Canvas canvas(fonts);
        canvas.setTextStyle(Font::Small, TextDirection::Horizontal, 5);
        canvas.outTextXY(x, y, text);
        const Picture& reference = canvas.picture();
        int pixels = 0;
        for (int py = 0; py < Picture::kHeight; ++py) {
            for (int px = 0; px < Picture::kWidth; ++px) {
                if (reference.at(px, py) != Black) {
                    ++pixels;
                    ASSERT_EQ(picture.at(px, py), White) << "\"" << text << "\" at (" << x << ","
                                                         << y << "): pixel " << px << "," << py;
                }
            }
        }
        EXPECT_GT(pixels, 0) << text;
    }

    // The pixels of the text in the small font at size 5 are the only ones that columns x1 to
    // x2 have in its rows: nothing else was drawn into it.
    static void expectOnlyText(const Picture& picture, int x, int y, const char* text, int x1,
                               int x2) {
        FontBook fonts;
        Canvas canvas(fonts);
        canvas.setTextStyle(Font::Small, TextDirection::Horizontal, 5);
        canvas.outTextXY(x, y, text);
        const Picture& reference = canvas.picture();
        for (int py = y; py < y + 12; ++py) {
            for (int px = x1; px <= x2; ++px) {
                ASSERT_EQ(picture.at(px, py), reference.at(px, py) != Black ? White : Black)
                    << "\"" << text << "\": pixel " << px << "," << py;
            }
        }
    }

    // The strings of the texts drawn with their top at row y, in their order.
    static std::vector<std::string> textsAt(const Picture& picture, int y) {
        std::vector<std::string> texts;
        for (const PictureText& text : picture.texts) {
            if (text.y == y) {
                texts.push_back(text.utf8);
            }
        }
        return texts;
    }

    FontDirectory fonts;
    std::unique_ptr<DesignState> s;
    int waitsSeen = 0;
};

std::vector<double> sixtyDbResponse() {
    return {0, 60, 60, 60, 60, 60, 60, 60, 60, 60};
}

TEST_F(ResponseGraphTest, FrameAndAxesStandAtTheirPositions) {
    analyse(sixtyDbResponse());
    const Picture graph = showGraph().back();
    for (int x : {1, 320, 638}) {
        for (int y : {0, 1, 2, 478, 479}) {
            EXPECT_EQ(graph.at(x, y), Yellow) << x << "," << y;
        }
    }
    for (int y : {100, 300}) {
        for (int x : {0, 1, 2, 638, 639}) {
            EXPECT_EQ(graph.at(x, y), Yellow) << x << "," << y;
        }
        EXPECT_NE(graph.at(3, y), Yellow);
        EXPECT_NE(graph.at(637, y), Yellow);
    }
    EXPECT_EQ(graph.at(50, 10), White);
    EXPECT_EQ(graph.at(50, 469), White);
    EXPECT_EQ(graph.at(50, 9), Black);
    EXPECT_EQ(graph.at(50, 470), Black);
    EXPECT_EQ(graph.at(10, 459), White);
    EXPECT_EQ(graph.at(629, 459), White);
    EXPECT_EQ(graph.at(9, 459), Black);
    EXPECT_EQ(graph.at(630, 459), Black);
}

// R = 60: grid lines every 86 pixels from the 0 dB line, labels 12, 24, 36, 48.
TEST_F(ResponseGraphTest, SixtyDecibelsGiveFiveDottedGridLinesAndTheirLabels) {
    analyse(sixtyDbResponse());
    const Picture graph = showGraph().back();
    EXPECT_EQ(s->kept.graphRangeDb, 60);
    std::set<int> gridRows;
    for (int y = 11; y < 459; ++y) {
        bool dotted = true;
        for (int x = 200; x <= 280; ++x) {
            dotted = dotted && (graph.at(x, y) == White) == ((x - 50) % 4 < 2);
        }
        if (dotted) {
            gridRows.insert(y);
        }
    }
    EXPECT_EQ(gridRows, (std::set<int>{30, 116, 202, 288, 374}));
    expectWhiteText(graph, 10, 30, "0");
    expectWhiteText(graph, 20, 10, "A(F) [дБ]");
    const char* labels[] = {"12", "24", "36", "48"};
    for (int k = 1; k <= 4; ++k) {
        expectWhiteText(graph, 10, 30 + 86 * k, "-");
        expectWhiteText(graph, 20, 30 + 86 * k, labels[k - 1]);
    }
}

// 1 kHz to 5 kHz: ticks 1, 1.8, 2.6, 3.4, 4.2, 5 drawn at the rounded-up 1, 2, 3, 4, 5, 5.
// The two labels "5" at 553 would run into the unit text at 544: they are left out, their
// ticks stay.
TEST_F(ResponseGraphTest, TicksStandAtTheRoundedUpUnitValuesWithTheirUnit) {
    analyse(sixtyDbResponse());
    const Picture graph = showGraph().back();
    const int ticks[] = {50, 176, 302, 427, 553};
    const char* labels[] = {"1", "2", "3", "4"};
    for (int k = 0; k < 5; ++k) {
        for (int y = 130; y < 190; ++y) {
            ASSERT_EQ(graph.at(ticks[k], y) == White, k == 0 || (459 - y) % 4 < 2)
                << "tick " << k << " at y " << y;
        }
        if (k < 4) {
            expectWhiteText(graph, ticks[k], 463, labels[k]);
        }
    }
    expectOnlyText(graph, 544, 463, "*1000 Гц", 540, 636);
    EXPECT_EQ(textsAt(graph, 463), (std::vector<std::string>{"1", "2", "3", "4", "*1000 Гц"}));
}

// 100 Hz to 3900 Hz: labels 1, 9, 17, 24 and 39 (beyond the edge); 32 at 550 would run into
// "*100 Гц" at 544 and is left out.
TEST_F(ResponseGraphTest, ATickLabelThatWouldRunIntoTheUnitTextIsLeftOut) {
    std::vector<double> response(39, 40);
    analyse(response, {100, 3900, 100, 39});
    const Picture graph = showGraph().back();
    EXPECT_EQ(textsAt(graph, 463),
              (std::vector<std::string>{"1", "9", "17", "24", "39", "*100 Гц"}));
    expectOnlyText(graph, 544, 463, "*100 Гц", 540, 636);
    for (int y = 130; y < 190; ++y) {
        ASSERT_EQ(graph.at(550, y) == White, (459 - y) % 4 < 2) << "the tick stays, y " << y;
    }
}

// Grid lines closer than a text is high (R = 0.3 dB: 8 pixels apart, at 38, 46, 54, 62): a dB
// label that would run into "0" or into the label above it is left out.
TEST_F(ResponseGraphTest, ADecibelLabelThatWouldRunIntoATextAboveIsLeftOut) {
    analyse({0, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3});
    const Picture graph = showGraph().back();
    std::vector<int> minusRows;
    for (const PictureText& text : graph.texts) {
        if (text.utf8 == "-") {
            minusRows.push_back(text.y);
        }
    }
    EXPECT_EQ(minusRows, (std::vector<int>{46, 62}));
}

TEST_F(ResponseGraphTest, UnitsFollowTheStartOfTheSweep) {
    struct Case {
        double startHz, endHz;
        const char* unit;
    };
    const Case cases[] = {
        {0, 100, "Гц"},          {10, 100, "*10 Гц"},      {150, 1000, "*100 Гц"},
        {2e4, 9e4, "*10000 Гц"}, {2e5, 9e5, "*100000 Гц"}, {2e6, 9e6, "*1000000 Гц"},
    };
    for (const Case& c : cases) {
        analyse({0, 20, 40}, {c.startHz, c.endHz, (c.endHz - c.startHz) / 2, 3});
        const Picture graph = showGraph().back();
        expectWhiteText(graph, 544, 463, c.unit);
    }
}

TEST_F(ResponseGraphTest, SuccessiveDesignsShowOneTwoThenThreeCurvesInTheirColours) {
    struct Step {
        std::vector<std::vector<int>> coloursAtWaits;
    };
    const Step steps[] = {
        {{{Yellow}}},
        {{{LightMagenta}, {LightMagenta, Yellow}}},
        {{{LightRed}, {LightRed, LightMagenta}, {LightRed, LightMagenta, Yellow}}},
        {{{Yellow}, {Yellow, LightRed}, {Yellow, LightRed, LightMagenta}}},
    };
    int design = 0;
    for (const Step& step : steps) {
        ++design;
        analyse({0, 10.0 * design, 20, 30, 40, 50, 60, 60, 60, 60});
        const auto waits = showGraph();
        ASSERT_EQ(waits.size(), step.coloursAtWaits.size()) << "design " << design;
        for (std::size_t w = 0; w < waits.size(); ++w) {
            for (const int colour : {Yellow, LightMagenta, LightRed}) {
                const bool expected = std::count(step.coloursAtWaits[w].begin(),
                                                 step.coloursAtWaits[w].end(), colour) > 0;
                const bool seen = !rowsOf(waits[w], colour, 51, 628).empty();
                EXPECT_EQ(seen, expected)
                    << "design " << design << " wait " << w + 1 << " colour " << colour;
            }
        }
        EXPECT_FALSE(s->kept.graphPending);
        EXPECT_FALSE(keys.pictureShown()) << "back to text after the last wait";
    }
    EXPECT_EQ(s->kept.curveColours[1], Yellow);
    EXPECT_EQ(s->kept.curveColours[2], LightRed);
    EXPECT_EQ(s->kept.curveColours[3], LightMagenta);
}

TEST_F(ResponseGraphTest, ALaterSmallerResponseKeepsTheRangeAndUsesLessOfTheHeight) {
    analyse(sixtyDbResponse());
    showGraph();
    analyse({0, 30, 30, 30, 30, 30, 30, 30, 30, 30});
    const Picture current = showGraph().front();
    EXPECT_EQ(s->kept.graphRangeDb, 60);
    // 30 dB of a 60 dB range: y = 30 + 30 · 429 / 60 = 244.5.
    const auto rows = rowsOf(current, LightMagenta, 200, 600);
    EXPECT_EQ(rows, (std::set<int>{244}));
}

TEST_F(ResponseGraphTest, TheCurrentCurveIsHeldAtTheTopEdgeWhereTheResponseRisesAboveIt) {
    analyse(sixtyDbResponse());
    showGraph();
    // +20 dB above the reference; the first point uses the absolute value and stands 20 dB
    // below the 0 dB line, the others are held at the top edge.
    analyse(std::vector<double>(10, -20.0));
    const int twentyDbDown = toCoordinate(30 + 20 * 429.0 / 60);
    const Picture current = showGraph().front();
    EXPECT_EQ(rowsOf(current, LightMagenta, 200, 600, 0, 479), (std::set<int>{1}));
    EXPECT_EQ(current.at(50, twentyDbDown), LightMagenta);
    // Stored, the same curve has no clamp: its absolute values put it 20 dB down.
    analyse(sixtyDbResponse());
    const auto waits = showGraph();
    ASSERT_EQ(waits.size(), 3u);
    EXPECT_EQ(rowsOf(waits[1], LightMagenta, 200, 600, 0, 479), (std::set<int>{twentyDbDown}));
}

TEST_F(ResponseGraphTest, ZeroAmplitudesAreDrawnAtEightyAndStoredAtOneHundredDecibels) {
    const double zero = std::nan("");
    analyse(std::vector<double>(10, zero));
    showGraph();
    EXPECT_EQ(s->kept.graphRangeDb, 100);
    EXPECT_EQ(s->kept.curveHistory[1][5], 100);
    analyse(std::vector<double>(10, zero));
    const auto waits = showGraph();
    // sy = 429 / 100: the current curve at 30 + 80 sy, the stored one at 30 + 100 sy.
    EXPECT_EQ(rowsOf(waits.front(), LightMagenta, 60, 600), (std::set<int>{373}));
    EXPECT_EQ(rowsOf(waits.back(), Yellow, 60, 600), (std::set<int>{459}));
}

TEST_F(ResponseGraphTest, FrequenciesTooHighOrTooWideAreRefusedInABoxWithNothingPlotted) {
    struct Case {
        Sweep sweep;
        const char* firstLine;
        int row;
        int column;
    };
    const Case cases[] = {
        {{20e6, 30e6, 1e6, 10}, "Необходимо уменьшить", 11, 30},
        {{0, 101, 10, 10}, "Необходимо чтобы", 11, 29},
    };
    TextAtWaits device(keys);
    const AttachedDevice attached(device);
    for (const Case& c : cases) {
        analyse(sixtyDbResponse(), c.sweep);
        keys.pressEnter();
        const std::size_t before = keys.pictures().size();
        device.frames.clear();
        showAsTheDriverDoes();
        EXPECT_EQ(keys.keysLeft(), 0u) << c.firstLine;
        EXPECT_TRUE(s->kept.graphPending) << "the graph is still to be drawn";
        EXPECT_FALSE(graphicsActive());
        ASSERT_EQ(device.frames.size(), 1u) << c.firstLine;
        EXPECT_NE(device.frames[0].text(c.row).find(c.firstLine), std::string::npos)
            << device.frames[0].text(c.row);
        for (std::size_t i = before; i < keys.pictures().size(); ++i) {
            EXPECT_EQ(countColour(keys.pictures()[i], Yellow), 0) << "no frame, no curve";
        }
        EXPECT_EQ(keys.lastFrame().text(c.row), std::string(80, ' ')) << "text mode, cleared";
    }
    EXPECT_NE(device.frames[0].text(13).find("<101"), std::string::npos);
}

TEST_F(ResponseGraphTest, AStartAtZeroIsShownBelowOneHundredAndOneHertz) {
    analyse(sixtyDbResponse(), {0, 100, 10, 10});
    const auto waits = showGraph();
    ASSERT_EQ(waits.size(), 1u);
    expectWhiteText(waits.back(), 544, 463, "Гц");
    EXPECT_FALSE(s->kept.graphPending);
}

TEST_F(ResponseGraphTest, AFlatResponseGetsTheZeroLineOnlyAndNoLoop) {
    analyse(std::vector<double>(10, 0.0));
    const Picture graph = showGraph().back();
    EXPECT_EQ(s->kept.graphRangeDb, 0);
    expectWhiteText(graph, 10, 30, "0");
    for (const int y : {31, 40, 116}) {
        EXPECT_EQ(graph.at(54, y), Black) << y;
    }
    EXPECT_EQ(rowsOf(graph, Yellow, 60, 600), (std::set<int>{30}));
}

TEST_F(ResponseGraphTest, ARangeBelowATenthOfADecibelDrawsNoFurtherGridLine) {
    analyse({0, 0.05, 0.05, 0.05, 0.05, 0.05, 0.05, 0.05, 0.05, 0.05});
    const Picture graph = showGraph().back();
    EXPECT_NEAR(s->kept.graphRangeDb, 0.05, 1e-9);
    int gridRows = 0;
    for (int y = 11; y < 459; ++y) {
        gridRows += graph.at(562, y) == White && graph.at(563, y) == White ? 1 : 0;
    }
    EXPECT_EQ(gridRows, 1) << "only the 0 dB line";
}

TEST_F(ResponseGraphTest, AZeroReferenceOrAZeroEndDrawsWithoutNaN) {
    analyse(sixtyDbResponse());
    s->analysis.referenceAmplitude = 0;
    EXPECT_EQ(showGraph().size(), 1u);
    EXPECT_EQ(s->kept.graphRangeDb, 100) << "no level can be told: every point at the floor";
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(s->kept.curveHistory[1][i], 100);
    }

    analyse(sixtyDbResponse(), {0, 0, 0, 3});
    const auto waits = showGraph();
    ASSERT_EQ(waits.size(), 2u);
    // Every point of a sweep without a range stands on the axis.
    EXPECT_TRUE(rowsOf(waits.front(), LightMagenta, 51, 639).empty());
    EXPECT_FALSE(rowsOf(waits.front(), LightMagenta, 50, 50).empty());
}

TEST_F(ResponseGraphTest, ASweepEndingBelowItsStartHasOneTickAtTheAxisAndNoCurve) {
    analyse({0, 20, 40}, {2000, 1000, 100, -10});
    const auto waits = showGraph();
    ASSERT_EQ(waits.size(), 1u);
    const Picture& graph = waits.back();
    expectWhiteText(graph, 50, 463, "2");
    EXPECT_TRUE(rowsOf(graph, Yellow, 3, 636).empty()) << "no curve";
    for (int y = 461; y <= 476; ++y) {
        for (int x = 3; x < 48; ++x) {
            ASSERT_EQ(graph.at(x, y), Black) << "nothing left of the axis: " << x << "," << y;
        }
    }
}

TEST_F(ResponseGraphTest, AHistorySlotThatNeverGotACurveIsNeitherDrawnNorWaitedFor) {
    analyse(sixtyDbResponse());
    analyse(sixtyDbResponse());  // two analyses, no graph in between
    const auto waits = showGraph();
    EXPECT_EQ(waits.size(), 1u);
    EXPECT_EQ(waitsSeen, 1);
    EXPECT_EQ(s->kept.curveColours[2], 0);
}

TEST_F(ResponseGraphTest, AnEarlierCurveIsDrawnOverThePointsItHas) {
    analyse({0, 20, 20, 20, 20}, {1000, 5000, 800, 5});
    showGraph();
    analyse({0, 40, 40, 40, 40, 40, 40, 40, 40, 40});
    const auto waits = showGraph();
    ASSERT_EQ(waits.size(), 2u);
    // Five points of the current sweep: 1000 to 2600 Hz, x up to 50 + 1600 · 629 / 5000.
    const int lastX = toCoordinate(50 + 1600 * 629.0 / 5000);
    int rightmost = 0;
    for (int y = 3; y < 459; ++y) {
        for (int x = 51; x < 629; ++x) {
            if (waits.back().at(x, y) == Yellow) {
                rightmost = std::max(rightmost, x);
            }
        }
    }
    EXPECT_EQ(rightmost, lastX);
}

TEST_F(ResponseGraphTest, AGraphShownAgainDrawsTheSamePictureWithoutShiftingTheHistory) {
    analyse(sixtyDbResponse());
    showGraph();
    analyse({0, 30, 30, 30, 30, 30, 30, 30, 30, 30});
    const auto first = showGraph();
    const auto again = showGraph();
    EXPECT_EQ(first.size(), again.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_TRUE(first[i] == again[i]) << "wait " << i + 1;
    }
    EXPECT_EQ(s->kept.curveColours[2], Yellow);
}

}  // namespace
}  // namespace zel
