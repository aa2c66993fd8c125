// Pictures in the terminal: the program asks the terminal what it can show before anything
// else; whatever the terminal answers (kitty, sixel, or nothing at all) the menu takes only
// the keys pressed, the title and the graph show in the best form the terminal has, and
// Enter brings back a clean text screen.
#include <signal.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/pty_terminal.h"
#include "tests/e2e/walkthrough_steps.h"

namespace zel::e2e {
namespace {

constexpr std::string_view kKittyQueryStart = "\x1b_Gi=31,";

struct Terminal {
    const char* name;
    QueryAnswers answers;
};
constexpr Terminal kTerminals[] = {
    {"kitty", QueryAnswers::Kitty},
    {"sixel", QueryAnswers::Sixel},
    {"silent", QueryAnswers::None},
    {"libvterm", QueryAnswers::Emulator},
};

TEST(PictureQueries, ComeFirstAndOnceAndTheMenuTakesOnlyTheKeysPressed) {
    for (const Terminal& terminal : kTerminals) {
        SCOPED_TRACE(terminal.name);
        PtyTerminal term(PtyOptions().answeringQueriesAs(terminal.answers));
        ASSERT_TRUE(term.waitForText("ТИП ФИЛЬТРА"));
        EXPECT_EQ(term.output().rfind(kKittyQueryStart, 0), 0U)
            << "the queries are the first bytes written";
        EXPECT_EQ(term.output().find(kKittyQueryStart, 1), std::string::npos) << "asked once only";
        EXPECT_EQ(term.screenText().find("i=31"), std::string::npos) << "no query shows as text";
        // The menu reacts to exactly the keys pressed: Down, Down, Up ends on the second item.
        term.pressDown();
        term.pressDown();
        term.pressUp();
        term.pressEnter();
        // The high-pass dialog asks for the stop edge first.
        EXPECT_TRUE(term.waitForText("граничная задержки =       (")) << term.screenText();
    }
}

// tmux shows an APC as the window's title in its status line: inside tmux (whatever TERM
// says) the kitty query is not sent, the other queries are.
TEST(PictureQueries, LeaveTheKittyQueryOutInsideTmux) {
    for (const auto& [name, value] :
         {std::pair{"TMUX", "/tmp/tmux-1000/default,1234,0"}, std::pair{"TERM", "tmux-256color"}}) {
        SCOPED_TRACE(name);
        PtyTerminal term(PtyOptions().withEnvironment(name, value));
        ASSERT_TRUE(term.waitForText("ТИП ФИЛЬТРА"));
        EXPECT_EQ(term.output().find("\x1b_G"), std::string::npos);
        EXPECT_NE(term.output().find("\x1b[14t"), std::string::npos);
    }
}

// kitty has no sixel and logs the sixel limit query as a parse error at every start: where
// the environment names kitty, that query is not sent, the others are.
TEST(PictureQueries, LeaveTheSixelLimitQueryOutWhereTheEnvironmentNamesKitty) {
    PtyTerminal term(PtyOptions()
                         .withEnvironment("KITTY_WINDOW_ID", "1")
                         .answeringQueriesAs(QueryAnswers::Kitty));
    ASSERT_TRUE(term.waitForText("ТИП ФИЛЬТРА"));
    EXPECT_EQ(term.output().find("\x1b[?2;1;0S"), std::string::npos);
    EXPECT_EQ(term.output().rfind(kKittyQueryStart, 0), 0U);
    EXPECT_NE(term.output().find("\x1b[14t"), std::string::npos);
}

// A terminal whose answers come only after the query timeout: they arrive while the user
// types into a field and must change nothing there (their Esc would clear the field, the
// rest would be typed into it).
TEST(PictureQueries, AnswersThatComeLateAreNotTakenAsKeys) {
    PtyTerminal term(PtyOptions().answeringQueriesAs(QueryAnswers::Sixel).holdingReplies());
    walk::expectFieldUntouchedBy(term, [&] { term.releaseReplies(); });
}

// On a terminal that never answered, replies are looked for after every Esc: an Esc the
// user presses is still a key (it clears the field).
TEST(PictureQueries, AnEscOnATerminalThatNeverAnsweredIsStillAKey) {
    PtyTerminal term(PtyOptions().answeringQueriesAs(QueryAnswers::None));
    ASSERT_TRUE(walk::pickFilterKind(term, walk::LowPass));
    const std::vector<walk::Field> fields =
        walk::lowPassDialog({}, {.passEdgeHighHz = "1000", .stopEdgeHighHz = "2000"});
    ASSERT_TRUE(walk::waitForField(term, fields[0]));
    term.typeText("77");
    term.settle(100ms);
    term.pressEscape();
    term.typeLine("1000");
    ASSERT_TRUE(walk::answer(term, fields[1])) << term.screenText();
    EXPECT_EQ(term.text(fields[0].inputColumn(), fields[0].row, 6), "1000  ") << term.screenText();
}

constexpr int kBlue = 1;
constexpr int kCyan = 3;
constexpr int kXtermYellow = 227;

bool isPictureSymbol(char32_t c) {
    return (c >= 0x2580 && c <= 0x259F) || (c >= 0x2801 && c <= 0x28FF) ||
           (c >= 0x1FB00 && c <= 0x1FBFF);
}

int cellsWhere(const PtyTerminal& term, const std::function<bool(int, int)>& condition) {
    int count = 0;
    for (int row = 1; row <= term.rows(); ++row) {
        for (int column = 1; column <= term.columns(); ++column) {
            count += condition(column, row) ? 1 : 0;
        }
    }
    return count;
}

// What the title must look like in each form, on 80x25 cells of 8x16 pixels: the largest 4:3
// picture, 532x399 (67x25 cells) centred from column 7; sixel keeps the last row free and
// shows 512x384 from column 9.
struct TitleCase {
    const char* name;
    QueryAnswers answers;
    const char* pictureStart;  // in the output; empty for symbols
    const char* term = "xterm-256color";
    bool colours = true;
};
constexpr TitleCase kTitleCases[] = {
    {"kitty", QueryAnswers::Kitty, "\x1b[1;7H\x1b_Ga=T,f=24,o=z,q=2,C=1,i=6480,s=532,v=399,"},
    {"sixel", QueryAnswers::Sixel, "\x1b[1;9H\x1bP0;1;0q\"1;1;512;384#"},
    {"silent", QueryAnswers::None, ""},
    {"libvterm", QueryAnswers::Emulator, ""},
    // Neither pixels nor colours: monochrome symbols, the texts as characters.
    {"vt100", QueryAnswers::None, "", "vt100", false},
};

PtyOptions optionsFor(const TitleCase& c) {
    return PtyOptions().answeringQueriesAs(c.answers).withEnvironment("TERM", c.term);
}

TEST(TitlePicture, ShowsInTheBestFormAndEnterGivesACleanTextScreen) {
    for (const TitleCase& c : kTitleCases) {
        SCOPED_TRACE(c.name);
        PtyTerminal term(optionsFor(c).stayingAtTheTitle());
        const std::string_view start = c.pictureStart;
        if (!start.empty()) {
            ASSERT_TRUE(term.waitUntil(
                [&] { return term.output().find(start) != std::string::npos; }, "the picture"))
                << term.output().substr(0, 200);
            term.settle();
            // Pixels cover the window, not text: nothing but blanks is in the cells.
            EXPECT_EQ(cellsWhere(term, [&](int x, int y) { return term.character(x, y) > U' '; }),
                      0)
                << term.screenText();
        } else {
            // Symbols: the prompt as characters at the bottom right of the picture's 67
            // columns, in colour the title's blue over every row.
            ASSERT_TRUE(term.waitForTextAt(24, "Нажмите-<Enter>")) << term.screenText();
            EXPECT_EQ(term.text(59, 24, 15), "Нажмите-<Enter>") << "moved left to fit";
            EXPECT_NE(term.screenText().find("Синтез рекурсивных фильтров"), std::string::npos);
            if (c.colours) {
                EXPECT_GE(cellsWhere(term,
                                     [&](int x, int y) {
                                         return term.background(x, y) == kBlue ||
                                                term.foreground(x, y) == kBlue;
                                     }),
                          60 * 25)
                    << term.screenText();
            }
            EXPECT_GT(
                cellsWhere(term,
                           [&](int x, int y) { return isPictureSymbol(term.character(x, y)); }),
                50)
                << "the title's letters are drawn with symbols";
            EXPECT_EQ(cellsWhere(
                          term, [&](int x, int y) { return x < 7 && term.character(x, y) > U' '; }),
                      0)
                << "left of the picture nothing";
        }
        EXPECT_EQ(term.screenText().find("ТИП ФИЛЬТРА"), std::string::npos);
        const std::size_t beforeEnter = term.output().size();
        term.pressEnter();
        ASSERT_TRUE(term.waitForTextAt(7, "ТИП ФИЛЬТРА"));
        term.settle();
        if (c.answers == QueryAnswers::Kitty) {
            EXPECT_NE(term.output().find("\x1b_Ga=d,d=I,q=2,i=6480\x1b\\", beforeEnter),
                      std::string::npos)
                << "the kitty image is deleted";
        }
        // The text screen is whole: no symbol left behind, the desktop cyan where no box is.
        EXPECT_EQ(
            cellsWhere(term, [&](int x, int y) { return isPictureSymbol(term.character(x, y)); }),
            0)
            << term.screenText();
        if (c.colours) {
            EXPECT_EQ(term.background(40, 20), kCyan);
            EXPECT_EQ(term.background(80, 25), kCyan);
            EXPECT_EQ(term.background(1, 1), kCyan);
        }
        term.pressCtrl('c');
        ASSERT_TRUE(term.waitForExit().killedBy(SIGINT));
        EXPECT_TRUE(terminalRestored(term));
    }
}

// A second-order Butterworth low-pass up to the result menu, with a short sweep.
void designUpToTheResultMenu(PtyTerminal& term) {
    ASSERT_TRUE(walk::pickFilterKind(term, walk::LowPass));
    ASSERT_TRUE(walk::answerAll(term, walk::lowPassDialog({}, {.passEdgeHighHz = "1000",
                                                               .stopEdgeHighHz = "2000",
                                                               .sampleRateHz = "8000",
                                                               .stopAttenuationDb = "10",
                                                               .passRippleDb = "3"})));
    ASSERT_TRUE(walk::pickApproximation(term, walk::Butterworth));
    ASSERT_TRUE(walk::passCascadeScreens(term));
    ASSERT_TRUE(walk::answerRealisation(
        term, {12, 2048, 0, 0, 0, 24, 16},
        {.sweepStartHz = "100", .sweepEndHz = "3900", .sweepStepHz = "100"}, 2048));
    ASSERT_TRUE(walk::passQuantisedScreens(term));
}

// The graph of a design in the form the terminal offers; Enter after its one curve brings
// the result menu back on a clean text screen.
TEST(GraphPicture, ShowsInTheBestFormAndEnterReturnsToTheResultMenu) {
    for (const TitleCase& c : kTitleCases) {
        if (!c.colours) {
            continue;  // the walk finds menu highlights by their colours: the next test
        }
        SCOPED_TRACE(c.name);
        PtyTerminal term(optionsFor(c));
        ASSERT_NO_FATAL_FAILURE(designUpToTheResultMenu(term));
        const std::size_t before = term.output().size();
        term.pressRight();
        term.pressRight();
        term.pressEnter();  // ГРАФИК
        const std::string_view start = c.pictureStart;
        if (!start.empty()) {
            ASSERT_TRUE(term.waitUntil(
                [&] { return term.output().find(start, before) != std::string::npos; },
                "the graph"));
            term.settle();
            EXPECT_EQ(term.screenText().find("ТАБЛИЦА"), std::string::npos);
        } else {
            // Symbols: the texts as characters: the unit at its cell in the last row with the
            // tick labels before it, "32" (which would run into it) left out.
            ASSERT_TRUE(term.waitForTextAt(1, "A(F) [дБ]")) << term.screenText();
            const std::string labels = term.rowText(25);
            EXPECT_EQ(term.text(64, 25, 7), "*100 Гц") << term.screenText();
            for (const char* label : {"1", "9", "17", "24"}) {
                EXPECT_NE(labels.find(label), std::string::npos) << label << "\n" << labels;
            }
            EXPECT_EQ(labels.find("32"), std::string::npos) << labels;
            EXPECT_EQ(term.text(8, 2, 1), "0") << term.screenText();
            if (c.colours) {
                // The yellow frame down both sides of the picture's 67 columns (xterm's 227,
                // also as a background, which the text screen never has).
                EXPECT_EQ(cellsWhere(term,
                                     [&](int x, int y) {
                                         return (x == 7 || x == 73) &&
                                                (term.foregroundIndex(x, y) == kXtermYellow ||
                                                 term.backgroundIndex(x, y) == kXtermYellow);
                                     }),
                          2 * 25)
                    << term.screenText();
            }
        }
        term.pressEnter();
        ASSERT_TRUE(walk::waitForResultMenu(term));
        term.settle();
        EXPECT_EQ(
            cellsWhere(term, [&](int x, int y) { return isPictureSymbol(term.character(x, y)); }),
            0)
            << term.screenText();
        EXPECT_EQ(term.text(21, 10, 12), "КОЭФФИЦИЕНТЫ");
        ASSERT_TRUE(walk::leaveThroughExit(term));
        EXPECT_TRUE(terminalRestored(term));
    }
}

// A vt100 answering nothing runs the whole design and shows the graph in monochrome symbols
// with its texts as characters; the keys are typed as a user would, each once its screen is
// there.
TEST(GraphPicture, AVt100ShowsTheGraphWithItsTexts) {
    PtyTerminal term(PtyOptions().withEnvironment("TERM", "vt100"));
    const auto type = [&](std::initializer_list<const char*> lines) {
        for (const char* line : lines) {
            term.settle(150ms);
            term.typeLine(line);
        }
    };
    ASSERT_TRUE(term.waitForText("ТИП ФИЛЬТРА"));
    term.pressEnter();
    ASSERT_TRUE(term.waitForText("Введите значения частот")) << term.screenText();
    type({"1000", "1500", "8000", "40", "1"});
    ASSERT_TRUE(term.waitForText("Выберите вид аппроксимации")) << term.screenText();
    term.pressDown();
    term.pressEnter();
    for (int screen = 0; screen < 3; ++screen) {
        term.settle(400ms);
        term.pressEnter();
    }
    type({"1000", "100", "3900", "100", "", ""});
    for (int screen = 0; screen < 2; ++screen) {
        term.settle(400ms);
        term.pressEnter();
    }
    ASSERT_TRUE(term.waitForText("ГРАФИК", 60s)) << term.screenText();
    term.settle(300ms);
    term.pressRight();
    term.pressRight();
    term.pressEnter();
    ASSERT_TRUE(term.waitForText("*100 Гц")) << term.screenText();
    EXPECT_EQ(term.text(64, 25, 7), "*100 Гц") << term.screenText();
    EXPECT_NE(term.rowText(1).find("A(F) [дБ]"), std::string::npos) << term.screenText();
    EXPECT_GT(cellsWhere(term, [&](int x, int y) { return isPictureSymbol(term.character(x, y)); }),
              300)
        << term.screenText();
    term.pressEnter();
    ASSERT_TRUE(term.waitForText("КОЭФФИЦИЕНТЫ")) << term.screenText();
    term.pressCtrl('c');
    ASSERT_TRUE(term.waitForExit().killedBy(SIGINT));
    EXPECT_TRUE(terminalRestored(term));
}

// A terminal without colours shows the selection of every menu by reverse video: the selected
// item plain and bold among reversed items, in the approximation menu as in the others.
TEST(Monochrome, EveryMenuShowsItsSelection) {
    PtyTerminal term(PtyOptions().withEnvironment("TERM", "vt100"));
    ASSERT_TRUE(term.waitForText("ТИП ФИЛЬТРА"));
    // The filter-kind menu: "ФНЧ" on screen row 9, "ФВЧ" below it.
    EXPECT_FALSE(term.reverse(10, 9));
    EXPECT_TRUE(term.reverse(10, 10));
    term.pressEnter();
    ASSERT_TRUE(term.waitForText("Введите значения частот")) << term.screenText();
    for (const char* line : {"1000", "1500", "8000", "40", "1"}) {
        term.settle(150ms);
        term.typeLine(line);
    }
    ASSERT_TRUE(term.waitForText("Выберите вид аппроксимации")) << term.screenText();
    term.settle();
    // The approximation menu's items on screen rows 15 to 17 from column 10.
    const auto selectedRow = [&] {
        int selected = 0;
        for (int row = 15; row <= 17; ++row) {
            if (!term.reverse(12, row) && term.bold(12, row)) {
                selected = selected == 0 ? row : -1;
            } else if (!term.reverse(12, row)) {
                return -2;  // an item neither selected nor reversed
            }
        }
        return selected;
    };
    EXPECT_EQ(selectedRow(), 15) << term.screenText();
    term.pressDown();
    EXPECT_TRUE(term.waitUntil([&] { return selectedRow() == 16; }, "the selection on row 16"));
    term.pressCtrl('c');
    ASSERT_TRUE(term.waitForExit().killedBy(SIGINT));
}

// The Linux console's font has the half blocks and the full block, not quadrants or sextants.
TEST(TitlePicture, TheLinuxConsoleGetsBlocksOnly) {
    PtyTerminal term(PtyOptions().withEnvironment("TERM", "linux").stayingAtTheTitle());
    ASSERT_TRUE(term.waitUntil(
        [&] {
            return cellsWhere(term, [&](int x, int y) {
                       return isPictureSymbol(term.character(x, y));
                   }) > 50;
        },
        "the title in symbols"));
    term.settle();
    const std::u32string blocks = U"▀▄▌▐█";
    EXPECT_EQ(cellsWhere(term,
                         [&](int x, int y) {
                             const char32_t c = term.character(x, y);
                             return isPictureSymbol(c) && blocks.find(c) == std::u32string::npos;
                         }),
              0)
        << term.screenText();
}

// A signal that ends the program while a kitty image shows deletes the image on the way out:
// it would stay above the shell's text otherwise.
TEST(TitlePicture, ASignalWhileAKittyImageShowsDeletesIt) {
    PtyTerminal term(PtyOptions().answeringQueriesAs(QueryAnswers::Kitty).stayingAtTheTitle());
    ASSERT_TRUE(term.waitUntil(
        [&] { return term.output().find("s=532,v=399,") != std::string::npos; }, "the title"));
    term.settle();
    const std::size_t before = term.output().size();
    term.sendSignal(SIGTERM);
    ASSERT_TRUE(term.waitForExit().killedBy(SIGTERM));
    EXPECT_NE(term.output().find("\x1b_Ga=d,d=I,q=2,i=6480\x1b\\", before), std::string::npos);
}

// A window resized while the picture shows gets the picture anew at its new size and place.
TEST(TitlePicture, FollowsAResizedWindow) {
    PtyTerminal term(PtyOptions().answeringQueriesAs(QueryAnswers::Kitty).stayingAtTheTitle());
    ASSERT_TRUE(term.waitUntil(
        [&] { return term.output().find("s=532,v=399,") != std::string::npos; }, "the title"));
    term.settle();
    const std::size_t before = term.output().size();
    term.resize(100, 30);
    // 100x30 cells of 8x16 pixels hold 640x480 from column 11.
    EXPECT_TRUE(term.waitUntil(
        [&] {
            return term.output().find("\x1b[1;11H\x1b_Ga=T", before) != std::string::npos &&
                   term.output().find("s=640,v=480,", before) != std::string::npos;
        },
        "the title at 640x480"))
        << term.output().substr(before, 200);
    EXPECT_NE(term.output().find("\x1b_Ga=d,d=I,q=2,i=6480\x1b\\", before), std::string::npos)
        << "the old image is deleted first";
    term.pressEnter();
    EXPECT_TRUE(term.waitForTextAt(9, "ТИП ФИЛЬТРА")) << term.screenText();
}

// Where the terminal erases in no colour but its own (screen, and tmux, whose TERM is
// screen's), curses clears with rows of blanks: the text screen that follows a picture shows
// nothing of it, also after the window was resized while the picture showed.
TEST(TitlePicture, LeavesNothingBehindWhereTheTerminalClearsWithBlanks) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> resizes;  // columns, rows, one after another
    };
    const Case cases[] = {
        {"120x40", {}},
        {"smaller, then larger", {{100, 30}, {130, 45}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyTerminal term(
            PtyOptions().withEnvironment("TERM", "screen").withSize(120, 40).stayingAtTheTitle());
        ASSERT_TRUE(term.waitForText("Нажмите-<Enter>")) << term.screenText();
        term.settle();
        for (const auto& [columns, rows] : c.resizes) {
            term.resize(columns, rows);
            term.settle(500ms);
        }
        // The picture, 4:3 in cells of 8x16 pixels, stands centred with its frame in the
        // first and the last row; the columns beside it are blank on black.
        const int pictureColumns = std::min(term.columns(), (term.rows() * 16 * 4 / 3 + 4) / 8);
        const int beside = (term.columns() - pictureColumns) / 2;
        EXPECT_EQ(cellsWhere(term,
                             [&](int x, int y) {
                                 return x <= beside && (term.character(x, y) != U' ' ||
                                                        term.backgroundIndex(x, y) > 0);
                             }),
                  0)
            << term.screenText();
        term.pressEnter();
        ASSERT_TRUE(term.waitForText("ТИП ФИЛЬТРА")) << term.screenText();
        term.settle();
        // The 80x25 screen stands centred; around it every cell is blank, on black or on the
        // terminal's own background.
        const int left = (term.columns() - 80) / 2;
        const int top = (term.rows() - 25) / 2;
        EXPECT_EQ(cellsWhere(term,
                             [&](int x, int y) {
                                 const bool around =
                                     x <= left || x > left + 80 || y <= top || y > top + 25;
                                 const int background = term.backgroundIndex(x, y);
                                 return around && (term.character(x, y) != U' ' ||
                                                   (background != 0 && background != -1));
                             }),
                  0)
            << term.screenText();
    }
}

// A terminal that shows neither pixels nor colours still shows the title (in monochrome
// symbols); with sixel graphics the same terminal shows it in pixels.
TEST(TitlePicture, ATerminalWithoutColoursShowsTheTitleAndWithSixelInPixels) {
    PtyTerminal plain(PtyOptions().withEnvironment("TERM", "vt100").stayingAtTheTitle());
    ASSERT_TRUE(plain.waitForText("Нажмите-<Enter>")) << plain.screenText();
    plain.pressEnter();
    EXPECT_TRUE(plain.waitForText("ТИП ФИЛЬТРА"));

    PtyTerminal sixel(PtyOptions()
                          .withEnvironment("TERM", "vt100")
                          .answeringQueriesAs(QueryAnswers::Sixel)
                          .stayingAtTheTitle());
    ASSERT_TRUE(
        sixel.waitUntil([&] { return sixel.output().find("\x1bP0;1;0q") != std::string::npos; },
                        "the sixel title"));
    sixel.pressEnter();
    EXPECT_TRUE(sixel.waitForText("ТИП ФИЛЬТРА"));
}

}  // namespace
}  // namespace zel::e2e
