/*
 * Runs the wait for Enter and the message boxes against a scripted keyboard, then compares the
 * resulting screen with expected text and colours. Keys have to be queued before the call under
 * test: once the script runs dry the call throws ScriptExhausted, which is how a test sees that
 * the code is still waiting. Tests that check for untouched cells first paint the screen magenta.
 * One table of box cases drives the layout, painted area and waiting tests, and a box that ends
 * the program is recognised by the ProgramError it throws.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/program_error.h"
#include "tests/support/case_names.h"
#include "tests/support/screen_fixture.h"
#include "ui/message_boxes.h"

namespace zel {
namespace {

constexpr std::uint8_t kScanF1 = 59;

class MessageBoxTest : public ScreenTest {
  protected:
    // Magenta is a background no box uses: cells a box must not touch stay magenta.
    void paintScreenMagenta() {
        window(1, 1, 80, 25);
        // The colours are set before the clear because the blanks take the current attribute.
        // Later checks for LightGray on Magenta rely on both halves of it.
        setColors(LightGray, Magenta);
        clrScr();
    }
};

// ---- waitForEnter -----------------------------------------------------------------------

constexpr int kHintRow = 23;
// The leading and trailing blanks belong to the hint: with them it is 25 cells, which fills
// columns 50 to 74 exactly.
const std::string kHint = " Выход - клавиша <Enter> ";

TEST_F(MessageBoxTest, WaitShowsTheHintInLightBlueOnLightGreyBottomRight) {
    paintScreenMagenta();

    EXPECT_THROW(waitForEnter(), ScriptExhausted);  // no Enter: it is still waiting

    EXPECT_EQ(text(kHintRow, 50, 74), kHint);
    expectColours(kHintRow, 50, 74, LightBlue, LightGray);
    // Together with the next check this pins the hint's width: one cell too many on either side
    // would replace magenta in column 49 or 75.
    expectColours(kHintRow, 1, 49, LightGray, Magenta);
    expectColours(kHintRow, 75, 80, LightGray, Magenta);
    expectColours(24, 1, 80, LightGray, Magenta);  // nothing is cleared
    EXPECT_FALSE(keys.lastFrame().cursorShape().visible());
}

struct IgnoredKeyCase : NamedCase {
    // Takes the device as an argument because the cases are built when the suite is registered,
    // before any fixture and its key script exist.
    std::function<void(ScriptedDevice&)> press;
};

class WaitIgnoredKeys : public MessageBoxTest,
                        public ::testing::WithParamInterface<IgnoredKeyCase> {};

TEST_P(WaitIgnoredKeys, LeaveTheHintAndKeepWaiting) {
    paintScreenMagenta();
    GetParam().press(keys);

    EXPECT_THROW(waitForEnter(), ScriptExhausted);

    // An empty script proves that the key was read and dropped, so the exception came from waiting
    // for a further key.
    EXPECT_EQ(keys.keysLeft(), 0u);
    EXPECT_EQ(text(kHintRow, 50, 74), kHint);
    expectColours(kHintRow, 50, 74, LightBlue, LightGray);
    expectColours(12, 1, 80, LightGray, Magenta);  // the screen was not cleared
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WaitIgnoredKeys,
    ::testing::Values(
        IgnoredKeyCase{"Escape", [](ScriptedDevice& k) { k.pressKey(kEscape); }},
        IgnoredKeyCase{"LettersDigitsAndBlank", [](ScriptedDevice& k) { k.typeText("q7 "); }},
        IgnoredKeyCase{"LeftArrow", [](ScriptedDevice& k) { k.pressExtended(kScanLeft); }},
        IgnoredKeyCase{"F1", [](ScriptedDevice& k) { k.pressExtended(kScanF1); }},
        // The scan code of this extended key equals Enter's code.
        IgnoredKeyCase{"ExtendedKeyWithEntersCode",
                       [](ScriptedDevice& k) { k.pressExtended(kEnter); }},
        IgnoredKeyCase{"Backspace", [](ScriptedDevice& k) { k.pressKey(kBackspace); }}),
    CaseName());

// Scribbles over the cursor's window before handing out the first key, as if something had
// drawn over the hint while the wait read that key.
class ScribbleBeforeFirstKey final : public Device {
  public:
    // Keeps only a reference, so the inner device has to outlive this one.
    explicit ScribbleBeforeFirstKey(ScriptedDevice& inner) : inner_(inner) {}
    void present(const TextScreen& s) override { inner_.present(s); }
    void presentThrottled(const TextScreen&) override {}
    void presentPicture(const Picture&) override {}
    bool canShowPictures() const override { return true; }
    // The scribble goes through screen() because the parameter is const. It happens before the
    // inner device hands out the key, so the damage is already there when the wait decides to
    // ignore that key.
    Key waitKey(const TextScreen& s) override {
        if (first_) {
            first_ = false;
            screen().write("@@@@@@@@@@");
        }
        return inner_.waitKey(s);
    }
    bool keyWaiting() override { return inner_.keyWaiting(); }
    void pause(const TextScreen&, int) override {}
    void tone(const TextScreen&, int, int) override {}

  private:
    ScriptedDevice& inner_;
    bool first_ = true;
};

// The 'x' triggers the scribble and is ignored, then a second wait follows for Enter. Without a
// redraw between the two, the last recorded frame would not be sure to show the whole hint.
TEST_F(MessageBoxTest, WaitRedrawsTheHintAfterEveryIgnoredKey) {
    keys.pressKey('x');
    keys.pressEnter();
    ScribbleBeforeFirstKey scribbler(keys);
    // Declared after the scribbler, so it is destroyed first and the attachment ends while the
    // device still exists.
    const AttachedDevice attached(scribbler);

    waitForEnter();

    // The frame presented while waiting for the second key, before Enter cleared the screen.
    EXPECT_EQ(keys.lastFrame().text(kHintRow, 50, 74), kHint);
}

TEST_F(MessageBoxTest, EnterClearsTheWholeScreenBlueAndRestoresTheCursor) {
    paintScreenMagenta();
    // A distinctive shape is set first, since the wait hides the cursor. Getting exactly {3, 9}
    // back shows that the earlier shape was saved, not replaced by some fixed one.
    setCursorShape({3, 9});
    keys.pressKey('a');
    keys.pressExtended(kScanRight);
    keys.pressEnter();

    waitForEnter();

    EXPECT_EQ(keys.keysLeft(), 0u);
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(text(row), std::string(80, ' ')) << row;
        expectColours(row, 1, 80, White, Blue);
    }
    // The current attribute is checked as well as the cells: 15 on 1 is the White on Blue seen
    // above, so later output continues in these colours.
    EXPECT_EQ(foregroundOf(screen().textAttr()), 15);
    EXPECT_EQ(backgroundOf(screen().textAttr()), 1);
    EXPECT_EQ(screen().windowLeft(), 1);
    EXPECT_EQ(screen().windowTop(), 1);
    EXPECT_EQ(screen().windowRight(), 80);
    EXPECT_EQ(screen().windowBottom(), 25);
    EXPECT_EQ(cursorShape(), (CursorShape{3, 9}));
}

// ---- the message boxes --------------------------------------------------------------------

struct ScreenText {
    // Column comes first here, while the text() and expectColours() helpers take the row first.
    // Swapping them compiles without complaint.
    int column, row;  // screen coordinates
    std::string text;
};

struct Rect {
    // Both corners are inclusive: x1 = 27 and x2 = 51 describe 25 columns.
    int x1, y1, x2, y2;  // screen coordinates
};

struct BoxCase : NamedCase {
    std::function<void()> show;
    // Selects how the test expects the call to finish: with a ProgramError when true, by returning
    // when false.
    bool endsProgram;
    int foreground, background;
    bool filled;
    Rect fill;  // the painted area, when filled
    bool doubleFrame;
    Rect frame;
    std::vector<ScreenText> lines;
    ScreenText prompt;
    // The place depends on whether the prompt ends its line. "Нажмите -<Enter>" is 16 cells from
    // column 33, so typing follows at column 49; the boxes that end the program echo at column 1
    // of the row below the prompt.
    ScreenText typed;  // where "abc" typed before Enter shows
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// messages instead of a raw dump of the object.
void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<BoxCase>& boxCases() {
    // Built on the first call, which happens while the suite below is being registered, so the
    // table does not depend on the initialisation order of other globals.
    static const std::vector<BoxCase> cases{
        {"NoConvergence",
         [] { showNoConvergence(); },
         true,
         14,
         0,
         false,
         {},
         true,
         {27, 10, 51, 14},
         {{29, 11, "Решение не найдено"}, {32, 12, "за 500 итераций"}},
         {31, 13, "Нажмите-<Enter>"},
         {1, 14, "abc"}},
        {"ZeroLeadingCoefficient",
         [] { showZeroLeadingCoefficient(); },
         true,
         14,
         0,
         false,
         {},
         true,
         {27, 10, 51, 14},
         {{28, 11, "Коэффициент при старшей"}, {33, 12, "равен нулю"}},
         {31, 13, "Нажмите-<Enter>"},
         {1, 14, "abc"}},
        // Window 26-55, 9-18: window (x, y) is screen (25 + x, 8 + y).
        {"FrequencyScaleLimit",
         [] { showFrequencyScaleLimit(100000); },
         false,
         1,
         7,
         true,
         {26, 9, 55, 16},
         false,
         {27, 10, 53, 15},
         {{29, 11, "Необходимо чтобы"},
          {29, 12, "выполнялось условие"},
          {28, 13, "(Fmax+Fmin/) 1.0E+0005<101"}},
         {33, 14, "Нажмите -<Enter>"},
         {49, 14, "abc"}},
        // Window 28-52, 9-18: window (x, y) is screen (27 + x, 8 + y).
        {"FrequencyTooHigh",
         [] { showFrequencyTooHigh(); },
         false,
         1,
         7,
         true,
         {28, 9, 52, 16},
         false,
         {29, 10, 51, 15},
         {{30, 11, "Необходимо уменьшить"},
          {30, 12, "значения вводимых"},
          {30, 13, "частот до единиц МГц"}},
         {33, 14, "Нажмите -<Enter>"},
         {49, 14, "abc"}},
    };
    return cases;
}

class BoxLayout : public MessageBoxTest, public ::testing::WithParamInterface<BoxCase> {
  protected:
    // Shows the box with "abc" typed before Enter; the root finder's boxes end the program.
    void showWithTypedText() {
        // The line includes the Enter that the box needs. With typeText() instead, the call would
        // run out of keys.
        keys.typeLine("abc");
        if (GetParam().endsProgram) {
            try {
                GetParam().show();
                // Reached only if the box returns, which would let the program go on after a
                // failed calculation. An exception of another type is not caught here and fails
                // the test too.
                ADD_FAILURE() << "the box returned";
            } catch (const ProgramError& exit) {
                EXPECT_EQ(exit.category, ErrorCategory::Failed);
            }
        } else {
            GetParam().show();
        }
        EXPECT_EQ(keys.keysLeft(), 0u);
    }

    void expectText(const ScreenText& t, int foreground) {
        // Counts cells, not bytes of the source string. "равен нулю" is 10 cells, so from column
        // 33 it ends at 42, whereas its UTF-8 form has 19 bytes.
        const int length = static_cast<int>(toCp866(t.text).size());
        EXPECT_EQ(text(t.row, t.column, t.column + length - 1), t.text);
        expectColours(t.row, t.column, t.column + length - 1, foreground, GetParam().background);
    }

    // Picks between the single and double line character codes; the vertical edges use it as well
    // as the corners.
    static std::uint8_t corner(bool doubleFrame, int single, int twin) {
        return static_cast<std::uint8_t>(doubleFrame ? twin : single);
    }
};

TEST_P(BoxLayout, DrawsFrameTextsAndRedPromptInTheBoxColours) {
    const BoxCase& c = GetParam();
    paintScreenMagenta();
    showWithTypedText();

    const Rect& f = c.frame;
    const std::string horizontal = c.doubleFrame ? "═" : "─";
    EXPECT_EQ(ch(f.x1, f.y1), corner(c.doubleFrame, 0xDA, 0xC9));
    EXPECT_EQ(ch(f.x2, f.y1), corner(c.doubleFrame, 0xBF, 0xBB));
    EXPECT_EQ(ch(f.x1, f.y2), corner(c.doubleFrame, 0xC0, 0xC8));
    EXPECT_EQ(ch(f.x2, f.y2), corner(c.doubleFrame, 0xD9, 0xBC));
    // The corners are left out of the count: for columns 27 to 51 that leaves 51 - 27 - 1 = 23
    // line characters.
    EXPECT_EQ(text(f.y1, f.x1 + 1, f.x2 - 1), repeated(horizontal, f.x2 - f.x1 - 1));
    EXPECT_EQ(text(f.y2, f.x1 + 1, f.x2 - 1), repeated(horizontal, f.x2 - f.x1 - 1));
    for (int row = f.y1 + 1; row < f.y2; ++row) {
        EXPECT_EQ(ch(f.x1, row), corner(c.doubleFrame, 0xB3, 0xBA)) << row;
    }
    // Only the first inner row is checked on the right, because contents may cover that edge
    // further down. The 26 cells of the scale limit line run from column 28 to 53, onto the frame,
    // and "abc" typed at column 49 reaches the edge at 51 in the box for too high frequencies.
    EXPECT_EQ(ch(f.x2, f.y1 + 1), corner(c.doubleFrame, 0xB3, 0xBA));
    expectColours(f.y1, f.x1, f.x2, c.foreground, c.background);
    expectColours(f.y2, f.x1, f.x2, c.foreground, c.background);

    for (const ScreenText& line : c.lines) {
        expectText(line, c.foreground);
    }
    // The prompt is red, colour 4, whatever the box's own foreground, but keeps the box's
    // background.
    expectText(c.prompt, 4);
    EXPECT_EQ(text(c.typed.row, c.typed.column, c.typed.column + 2), c.typed.text);
    EXPECT_FALSE(cursorShape().visible());
}

TEST_P(BoxLayout, PaintsOnlyItsOwnArea) {
    const BoxCase& c = GetParam();
    paintScreenMagenta();
    showWithTypedText();

    if (c.filled) {
        for (int row = c.fill.y1; row <= c.fill.y2; ++row) {
            for (int column = c.fill.x1; column <= c.fill.x2; ++column) {
                // Only the background is compared, since the foreground differs between the texts
                // and the red prompt.
                EXPECT_EQ(bg(column, row), c.background) << column << "," << row;
            }
        }
        // The window's last two rows and everything around it stay as they were.
        expectColours(c.fill.y2 + 1, c.fill.x1, c.fill.x2, LightGray, Magenta);
        expectColours(c.fill.y2 + 2, c.fill.x1, c.fill.x2, LightGray, Magenta);
        expectColours(c.fill.y1 - 1, 1, 80, LightGray, Magenta);
        expectColours(c.fill.y1, 1, c.fill.x1 - 1, LightGray, Magenta);
        expectColours(c.fill.y1, c.fill.x2 + 1, 80, LightGray, Magenta);
    } else {
        // No fill: inside the frame, cells without text keep what was there.
        expectColours(12, 28, 31, LightGray, Magenta);
        // These ranges stop just before the leftmost text of either unfilled box: column 32 in row
        // 12 and column 31 in row 13. Row 14 is left out because the typed "abc" lands there.
        expectColours(13, 28, 30, LightGray, Magenta);
        expectColours(9, 1, 80, LightGray, Magenta);
        expectColours(15, 1, 80, LightGray, Magenta);
        expectColours(11, 1, 26, LightGray, Magenta);
    }
}

TEST_P(BoxLayout, WaitsForALine) {
    keys.typeText("abc");
    // The three letters are consumed but none of them closes the box, so the script runs dry. A
    // box that accepted just any key would return or end the program instead.
    EXPECT_THROW(GetParam().show(), ScriptExhausted);
}

INSTANTIATE_TEST_SUITE_P(Boxes, BoxLayout, ::testing::ValuesIn(boxCases()), CaseName());

// Each failure of the root finder shows its own box and ends the program with exit code 1.
TEST_F(MessageBoxTest, RootFinderFailuresShowTheirBoxAndEndTheProgram) {
    struct Case {
        RootFinderFailure::Reason reason;
        int row;
        const char* text;
    };
    const Case cases[] = {
        {RootFinderFailure::Reason::ZeroLeadingCoefficient, 11, "Коэффициент при старшей"},
        {RootFinderFailure::Reason::NoConvergence, 11, "Решение не найдено"},
    };
    for (const Case& c : cases) {
        // Both boxes put their first text in row 11, so each pass starts from a fresh console and
        // cannot match what the previous box left.
        resetConsole();
        keys.pressEnter();
        try {
            showRootFinderFailure(RootFinderFailure{c.reason});
            ADD_FAILURE() << "the program goes on after " << c.text;
        } catch (const ProgramError& exit) {
            EXPECT_EQ(exit.category, ErrorCategory::Failed);
        }
        EXPECT_NE(text(c.row).find(c.text), std::string::npos) << text(c.row);
    }
}

struct ScaleCase : NamedCase {
    double u;
    // The whole row from column 28 to 53: 12 cells of label, 10 of value and 4 for "<101".
    std::string line;
};

class ScaleLimitValue : public MessageBoxTest, public ::testing::WithParamInterface<ScaleCase> {};

// The value takes ten characters whatever its size, so the line always ends on the frame.
TEST_P(ScaleLimitValue, StandsInExponentNotationOfTwoDigits) {
    keys.pressEnter();
    showFrequencyScaleLimit(GetParam().u);
    // The sign has a cell of its own, blank for positive values: 100000 gives " 1.0E+0005" and
    // -3000 gives "-3.0E+0003", both ten characters.
    EXPECT_EQ(text(13, 28, 53), GetParam().line);
    EXPECT_EQ(ch(54, 13), ' ');
}

INSTANTIATE_TEST_SUITE_P(
    Values, ScaleLimitValue,
    ::testing::Values(ScaleCase{"HundredThousand", 100000, "(Fmax+Fmin/) 1.0E+0005<101"},
                      ScaleCase{"One", 1, "(Fmax+Fmin/) 1.0E+0000<101"},
                      ScaleCase{"AQuarter", 0.25, "(Fmax+Fmin/) 2.5E-0001<101"},
                      ScaleCase{"Negative", -3000, "(Fmax+Fmin/)-3.0E+0003<101"},
                      ScaleCase{"ATrillion", 1e12, "(Fmax+Fmin/) 1.0E+0012<101"}),
    CaseName());

// The general form as other screens use it: no end of line after the texts, no fill.
TEST_F(MessageBoxTest, GeneralFormWithoutFillDrawsOnlyFrameAndTexts) {
    paintScreenMagenta();
    keys.typeLine("zz");
    // Frame, text and prompt positions count from the window's corner at (11, 3), so window (x, y)
    // is screen (10 + x, 2 + y). The text at {2, 2} appears at column 12, row 4.
    showMessageBox(MessageBox{.foreground = White,
                              .background = Green,
                              .windowX1 = 11,
                              .windowY1 = 3,
                              .windowX2 = 30,
                              .windowY2 = 8,
                              .fillWidth = 0,
                              .fillRows = 0,
                              .doubleFrame = false,
                              .frameX1 = 1,
                              .frameY1 = 1,
                              .frameX2 = 12,
                              .frameY2 = 4,
                              .endLines = false,
                              .lines = {{2, 2, "один"}, {3, 3, "два"}},
                              .prompt = {5, 5, "OK"}});

    EXPECT_EQ(text(3, 11, 22), "┌──────────┐");
    EXPECT_EQ(text(4, 11, 22), "│один      │");
    EXPECT_EQ(text(5, 11, 22), "│ два      │");
    EXPECT_EQ(text(6, 11, 22), "└──────────┘");
    expectColours(4, 12, 15, White, Green);
    expectColours(4, 16, 21, LightGray, Magenta);  // not filled
    // The prompt at {5, 5} lands on column 15, row 7, below the frame. As it does not end its
    // line, the typed "zz" follows directly in columns 17 and 18.
    EXPECT_EQ(text(7, 15, 18), "OKzz");
    expectColours(7, 15, 16, Red, Green);
}

}  // namespace
}  // namespace zel
