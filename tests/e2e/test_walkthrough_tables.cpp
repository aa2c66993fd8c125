// Whole designs typed into the real program, through the fixed-point analysis to the response
// table and the section table, every number read back from the terminal: a low-pass
// Chebyshev design (fs 8000, pass edge 1000, stop edge 1500, As 40, Ap 1), a high-pass
// Zolotarev one (stop edge 1000, pass edge 1500, the rest the same) and a band-pass Zolotarev
// one (stop edges 800 and 1800, pass edges 1000 and 1500), with the default word lengths
// (converter 12, ALU 24, coefficients 16) and amplitude (2048), swept 100 to 3900 by 100: 38
// points on three pages.
//
// The expected rows were computed apart from the program by tools/expected_tables.py, which
// follows the design, the quantisation, the scaling pass and the fixed-point sweep with the
// reference run from their rules, and rounds each exact binary value for the screen.
#include <array>
#include <string>
#include <vector>

#include "tests/e2e/walkthrough_steps.h"
#include "tests/support/case_names.h"

namespace zel::e2e::walk {
namespace {

using Row = std::array<const char*, 4>;

// Frequency, amplitude, amplitude over the reference 2038, gain in dB against the signal.
const std::vector<Row> kLowPassChebyshevResponse = {
    {" 1.000E+0002", "  2107.00000", "     1.03386", "     0.24669"},
    {" 2.000E+0002", "  2256.00000", "     1.10697", "     0.84018"},
    {" 3.000E+0002", "  2286.00000", "     1.12169", "     0.95493"},
    {" 4.000E+0002", "  2139.00000", "     1.04956", "     0.37762"},
    {" 5.000E+0002", "  2018.00000", "     0.99019", "    -0.12818"},
    {" 6.000E+0002", "  2110.00000", "     1.03533", "     0.25905"},
    {" 7.000E+0002", "  2281.00000", "     1.11923", "     0.93591"},
    {" 8.000E+0002", "  2154.00000", "     1.05692", "     0.43831"},
    {" 9.000E+0002", "  2071.00000", "     1.01619", "     0.09700"},
    {" 1.000E+0003", "  1975.00000", "     0.96909", "    -0.31526"},
    {" 1.100E+0003", "   531.00000", "     0.26055", "   -11.72471"},
    {" 1.200E+0003", "   173.00000", "     0.08489", "   -21.46568"},
    {" 1.300E+0003", "    74.00000", "     0.03631", "   -28.84196"},
    {" 1.400E+0003", "    36.00000", "     0.01766", "   -35.10055"},
    {" 1.500E+0003", "    18.00000", "     0.00883", "   -41.12115"},
    {" 1.600E+0003", "    19.00000", "     0.00932", "   -40.65153"},
    {" 1.700E+0003", "    21.00000", "     0.01030", "   -39.78221"},
    {" 1.800E+0003", "    15.00000", "     0.00736", "   -42.70477"},
    {" 1.900E+0003", "    14.00000", "     0.00687", "   -43.30404"},
    {" 2.000E+0003", "    13.00000", "     0.00638", "   -43.94773"},
    {" 2.100E+0003", "    12.00000", "     0.00589", "   -44.64297"},
    {" 2.200E+0003", "    15.00000", "     0.00736", "   -42.70477"},
    {" 2.300E+0003", "    16.00000", "     0.00785", "   -42.14420"},
    {" 2.400E+0003", "     7.00000", "     0.00343", "   -49.32464"},
    {" 2.500E+0003", "    12.00000", "     0.00589", "   -44.64297"},
    {" 2.600E+0003", "    14.00000", "     0.00687", "   -43.30404"},
    {" 2.700E+0003", "     9.00000", "     0.00442", "   -47.14175"},
    {" 2.800E+0003", "    12.00000", "     0.00589", "   -44.64297"},
    {" 2.900E+0003", "    20.00000", "     0.00981", "   -40.20600"},
    {" 3.000E+0003", "    15.00000", "     0.00736", "   -42.70477"},
    {" 3.100E+0003", "    13.00000", "     0.00638", "   -43.94773"},
    {" 3.200E+0003", "     5.00000", "     0.00245", "   -52.24720"},
    {" 3.300E+0003", "     3.00000", "     0.00147", "   -56.68417"},
    {" 3.400E+0003", "     7.00000", "     0.00343", "   -49.32464"},
    {" 3.500E+0003", "     8.00000", "     0.00393", "   -48.16480"},
    {" 3.600E+0003", "     9.00000", "     0.00442", "   -47.14175"},
    {" 3.700E+0003", "     9.00000", "     0.00442", "   -47.14175"},
    {" 3.800E+0003", "    15.00000", "     0.00736", "   -42.70477"},
};

// Section, normalisation factor, measured gain, scaling factor.
const std::vector<Row> kLowPassChebyshevSections = {
    {"1", "     0.14137", "     8.01455", "     0.12477"},
    {"2", "     0.13877", "     1.79300", "     0.55772"},
    {"3", "     0.14046", "     1.00935", "     0.99074"},
};

// The reference amplitude is 2049 here: the alternating test signal.
const std::vector<Row> kHighPassZolotarevResponse = {
    {" 1.000E+0002", "    11.00000", "     0.00537", "   -45.39875"},
    {" 2.000E+0002", "    14.00000", "     0.00683", "   -43.30404"},
    {" 3.000E+0002", "     9.00000", "     0.00439", "   -47.14175"},
    {" 4.000E+0002", "     3.00000", "     0.00146", "   -56.68417"},
    {" 5.000E+0002", "     4.00000", "     0.00195", "   -54.18540"},
    {" 6.000E+0002", "    11.00000", "     0.00537", "   -45.39875"},
    {" 7.000E+0002", "    17.00000", "     0.00830", "   -41.61762"},
    {" 8.000E+0002", "    16.00000", "     0.00781", "   -42.14420"},
    {" 9.000E+0002", "    10.00000", "     0.00488", "   -46.22660"},
    {" 1.000E+0003", "    16.00000", "     0.00781", "   -42.14420"},
    {" 1.100E+0003", "    76.00000", "     0.03709", "   -28.61033"},
    {" 1.200E+0003", "   203.00000", "     0.09907", "   -20.07668"},
    {" 1.300E+0003", "   483.00000", "     0.23572", "   -12.54766"},
    {" 1.400E+0003", "  1101.00000", "     0.53734", "    -5.39085"},
    {" 1.500E+0003", "  2042.00000", "     0.99658", "    -0.02548"},
    {" 1.600E+0003", "  2173.00000", "     1.06052", "     0.51460"},
    {" 1.700E+0003", "  2136.00000", "     1.04246", "     0.36543"},
    {" 1.800E+0003", "  2053.00000", "     1.00195", "     0.02118"},
    {" 1.900E+0003", "  2051.00000", "     1.00098", "     0.01271"},
    {" 2.000E+0003", "  1871.00000", "     0.91313", "    -0.78512"},
    {" 2.100E+0003", "  2141.00000", "     1.04490", "     0.38573"},
    {" 2.200E+0003", "  2198.00000", "     1.07272", "     0.61395"},
    {" 2.300E+0003", "  2243.00000", "     1.09468", "     0.78999"},
    {" 2.400E+0003", "  2244.00000", "     1.09517", "     0.79386"},
    {" 2.500E+0003", "  2286.00000", "     1.11567", "     0.95493"},
    {" 2.600E+0003", "  2295.00000", "     1.12006", "     0.98905"},
    {" 2.700E+0003", "  2287.00000", "     1.11615", "     0.95872"},
    {" 2.800E+0003", "  2266.00000", "     1.10591", "     0.87860"},
    {" 2.900E+0003", "  2243.00000", "     1.09468", "     0.78999"},
    {" 3.000E+0003", "  2207.00000", "     1.07711", "     0.64945"},
    {" 3.100E+0003", "  2189.00000", "     1.06833", "     0.57832"},
    {" 3.200E+0003", "  2112.00000", "     1.03075", "     0.26728"},
    {" 3.300E+0003", "  2134.00000", "     1.04148", "     0.35729"},
    {" 3.400E+0003", "  2109.00000", "     1.02928", "     0.25493"},
    {" 3.500E+0003", "  2085.00000", "     1.01757", "     0.15552"},
    {" 3.600E+0003", "  2073.00000", "     1.01171", "     0.10539"},
    {" 3.700E+0003", "  2065.00000", "     1.00781", "     0.07180"},
    {" 3.800E+0003", "  2055.00000", "     1.00293", "     0.02964"},
};

// Same columns as the low-pass section table. The scaling factor is the reciprocal of the measured
// gain, so the two must change together: 1 / 41.79674 gives 0.02393 and 1 / 2.95960 gives 0.33788.
// This design has two sections, so thirteen of the table's fifteen rows must stay blank.
const std::vector<Row> kHighPassZolotarevSections = {
    {"1", "    11.75862", "    41.79674", "     0.02393"},
    {"2", "     2.13578", "     2.95960", "     0.33788"},
};

// The band-pass test signal is a sine at the band centre 1250 Hz; reference amplitude 2028.
const std::vector<Row> kBandPassZolotarevResponse = {
    {" 1.000E+0002", "     7.00000", "     0.00345", "   -49.32464"},
    {" 2.000E+0002", "     9.00000", "     0.00444", "   -47.14175"},
    {" 3.000E+0002", "     9.00000", "     0.00444", "   -47.14175"},
    {" 4.000E+0002", "     8.00000", "     0.00394", "   -48.16480"},
    {" 5.000E+0002", "    10.00000", "     0.00493", "   -46.22660"},
    {" 6.000E+0002", "    22.00000", "     0.01085", "   -39.37815"},
    {" 7.000E+0002", "    24.00000", "     0.01183", "   -38.62237"},
    {" 8.000E+0002", "    24.00000", "     0.01183", "   -38.62237"},
    {" 9.000E+0002", "   112.00000", "     0.05523", "   -25.24224"},
    {" 1.000E+0003", "  1941.00000", "     0.95710", "    -0.46609"},
    {" 1.100E+0003", "  2264.00000", "     1.11637", "     0.87093"},
    {" 1.200E+0003", "  2074.00000", "     1.02268", "     0.10958"},
    {" 1.300E+0003", "  2174.00000", "     1.07199", "     0.51859"},
    {" 1.400E+0003", "  2079.00000", "     1.02515", "     0.13049"},
    {" 1.500E+0003", "  1992.00000", "     0.98225", "    -0.24081"},
    {" 1.600E+0003", "   259.00000", "     0.12771", "   -17.96060"},
    {" 1.700E+0003", "    47.00000", "     0.02318", "   -32.78464"},
    {" 1.800E+0003", "    23.00000", "     0.01134", "   -38.99204"},
    {" 1.900E+0003", "    22.00000", "     0.01085", "   -39.37815"},
    {" 2.000E+0003", "    10.00000", "     0.00493", "   -46.22660"},
    {" 2.100E+0003", "    11.00000", "     0.00542", "   -45.39875"},
    {" 2.200E+0003", "    17.00000", "     0.00838", "   -41.61762"},
    {" 2.300E+0003", "    13.00000", "     0.00641", "   -43.94773"},
    {" 2.400E+0003", "     8.00000", "     0.00394", "   -48.16480"},
    {" 2.500E+0003", "     4.00000", "     0.00197", "   -54.18540"},
    {" 2.600E+0003", "    10.00000", "     0.00493", "   -46.22660"},
    {" 2.700E+0003", "    11.00000", "     0.00542", "   -45.39875"},
    {" 2.800E+0003", "     9.00000", "     0.00444", "   -47.14175"},
    {" 2.900E+0003", "    10.00000", "     0.00493", "   -46.22660"},
    {" 3.000E+0003", "    16.00000", "     0.00789", "   -42.14420"},
    {" 3.100E+0003", "     8.00000", "     0.00394", "   -48.16480"},
    {" 3.200E+0003", "     9.00000", "     0.00444", "   -47.14175"},
    {" 3.300E+0003", "    10.00000", "     0.00493", "   -46.22660"},
    {" 3.400E+0003", "    10.00000", "     0.00493", "   -46.22660"},
    {" 3.500E+0003", "     8.00000", "     0.00394", "   -48.16480"},
    {" 3.600E+0003", "     8.00000", "     0.00394", "   -48.16480"},
    {" 3.700E+0003", "    13.00000", "     0.00641", "   -43.94773"},
    {" 3.800E+0003", "    14.00000", "     0.00690", "   -43.30404"},
};

// Four sections here, the longest section table of the three designs. The last two columns are
// again reciprocal: 1 / 9.63463 gives 0.10379.
const std::vector<Row> kBandPassZolotarevSections = {
    {"1", "     0.87798", "     3.70244", "     0.27009"},
    {"2", "     0.86348", "     9.63463", "     0.10379"},
    {"3", "     0.95995", "     1.71486", "     0.58314"},
    {"4", "     0.94813", "     2.44562", "     0.40889"},
};

// Sets where the blank tail of a page ends in expectPage. The table test cuts its rows at 15 and
// 30 with literal offsets, so a new page length has to be changed there too.
constexpr int kRowsPerPage = 15;
// Screen row of the first table line. With 15 lines the body runs from row 8 to row 22, directly
// above the prompt on row 23.
constexpr int kFirstRow = 8;
// The exit prompt stands on the body's last row, below the 15 rows of a page.
constexpr int kPromptRow = 23;
// The blanks at both ends belong to the compared text.
const std::string kPrompt = " Выход - клавиша <Enter> ";

// A table row as it stands in screen columns 4 to 68: four 12-character cells and the
// separators between them. The section number stands at the cell's fifth column.
std::string tableRow(const std::string& first, const std::string& second, const std::string& third,
                     const std::string& fourth) {
    // The padding fixes the separator columns. From column 4, 12 characters and 2 blanks put the
    // first separator at 18; the next two cells take 12 + 4 each, giving 35 and 52; the last cell
    // ends at 68. That makes 65 screen cells in all, the width shownRow reads, and expectFrame
    // looks for its junctions at the same columns.
    return first + "  │" + second + "    │" + third + "    │" + fourth + "    ";
}
// The four strings are already 12 characters wide, so they pass through unchanged. The two derived
// columns use different divisors: for the band-pass 1941 at 1000 Hz, 1941 / 2028 gives 0.95710,
// while the decibels come from 1941 / 2048 and give -0.46609.
std::string responseRow(const Row& row) {
    return tableRow(row[0], row[1], row[2], row[3]);
}
// Only the section number needs padding here; the other three strings must arrive 12 cells wide or
// every later separator shifts.
std::string sectionRow(const Row& row) {
    std::string number = std::string(4, ' ') + row[0];
    // Fills the cell on the right: "1" becomes four blanks, the digit and seven blanks. Counting
    // bytes works because the number is plain ASCII; Cyrillic text padded this way would come out
    // too short on the screen.
    number.resize(12, ' ');
    return tableRow(number, row[1], row[2], row[3]);
}
// An unused table line still carries its three separators, so it is not the same as 65 blanks.
const std::string kEmptyRow = tableRow(std::string(12, ' '), std::string(12, ' '),
                                       std::string(12, ' '), std::string(12, ' '));

// The index counts from 1, as the failure messages do: index 1 reads screen row 8 and index 15
// reads row 22. Reading starts at column 4, so the frame at columns 3 and 69 stays out of the
// comparison.
std::string shownRow(const PtyTerminal& term, int index) {
    return term.text(4, kFirstRow - 1 + index, 65);
}

// Waits until the page's rows stand in the body, then compares each of them; the rows below
// them are blank.
void expectPage(PtyTerminal& term, const std::vector<std::string>& rows, const char* what) {
    // Both ends of the page are awaited because the screen may be caught half drawn. The previous
    // page cannot satisfy the wait, since its frequencies differ: page 1 has 100 Hz in the line
    // where page 2 has 1600 Hz. The rows must not be empty, as front() and back() are read. A
    // failed wait leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
    // the test.
    ASSERT_TRUE(term.waitUntil(
        [&] {
            return shownRow(term, 1) == rows.front() &&
                   shownRow(term, static_cast<int>(rows.size())) == rows.back();
        },
        what));
    // EXPECT instead of ASSERT lets one run report every differing row of the page.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(shownRow(term, static_cast<int>(i) + 1), rows[i]) << what << ", row " << i + 1;
    }
    for (int i = static_cast<int>(rows.size()) + 1; i <= kRowsPerPage; ++i) {
        EXPECT_EQ(shownRow(term, i), kEmptyRow) << what << ", row " << i;
    }
}

// Takes the 67 cells of the heading, the 65 of a table row plus a border on each side, and samples
// the frame at a few junctions. Columns 35 and 52 are the second and third separators built by
// tableRow; row 24 is the bottom edge, just below the prompt. It does not wait, so the page must
// already be on the screen: call it after expectPage.
void expectFrame(const PtyTerminal& term, const std::string& heads) {
    EXPECT_EQ(term.text(3, 6, 67), heads);
    EXPECT_EQ(term.character(3, 7), U'├');
    EXPECT_EQ(term.character(35, 7), U'┼');
    EXPECT_EQ(term.character(69, 7), U'┤');
    EXPECT_EQ(term.character(52, 24), U'┴');
    // Column 20 lies in the second cell of the first table line, so this samples the colours of
    // the table body and not of the frame.
    EXPECT_EQ(term.foreground(20, 8), kYellow);
    EXPECT_EQ(term.background(20, 8), kBlack);
}

// One parameter of the table test: the menu choices that enter the design, the captions expected
// on the screen and the two expected tables. The tables are held by pointer, so copies of the
// struct stay cheap but the vectors must outlive them; those used here are namespace constants.
struct AnalysedDesign {
    const char* name;
    Kind kind;
    Approximation approximation;
    const char* kindCaption;
    const char* approximationCaption;
    const std::vector<Row>* response;
    const std::vector<Row>* sections;
};

const AnalysedDesign kLowPassChebyshev{.name = "LowPassChebyshev",
                                       .kind = LowPass,
                                       .approximation = Chebyshev,
                                       .kindCaption = "ФНЧ",
                                       .approximationCaption = "Чебышева",
                                       .response = &kLowPassChebyshevResponse,
                                       .sections = &kLowPassChebyshevSections};
const AnalysedDesign kHighPassZolotarev{.name = "HighPassZolotarev",
                                        .kind = HighPass,
                                        .approximation = Zolotarev,
                                        .kindCaption = "ФВЧ",
                                        .approximationCaption = "Золотарева",
                                        .response = &kHighPassZolotarevResponse,
                                        .sections = &kHighPassZolotarevSections};
// The caption has two letters where the other kinds have three, which moves the approximation
// caption one column to the left; the test computes that column from the caption's length.
const AnalysedDesign kBandPassZolotarev{.name = "BandPassZolotarev",
                                        .kind = BandPass,
                                        .approximation = Zolotarev,
                                        .kindCaption = "ПФ",
                                        .approximationCaption = "Золотарева",
                                        .response = &kBandPassZolotarevResponse,
                                        .sections = &kBandPassZolotarevSections};

// The design up to the result menu, with the default word lengths.
void analyse(PtyTerminal& term, const AnalysedDesign& design,
             const RealisationEntries& realisation) {
    // Each step must succeed before the next one types, otherwise keys would go to the wrong
    // screen. The ASSERT macros return from this function only, so callers need
    // ASSERT_NO_FATAL_FAILURE around the call.
    ASSERT_TRUE(pickFilterKind(term, design.kind));
    // The entries common to the three kinds. Each branch copies them and adds only the edges its
    // own dialog asks for.
    const SpecEntries rest{.sampleRateHz = "8000", .stopAttenuationDb = "40", .passRippleDb = "1"};
    // The edges are named by their side of the pass band: a low-pass design has only the upper
    // pair, a high-pass one only the lower pair, and a band-pass one has both.
    if (design.kind == LowPass) {
        SpecEntries spec = rest;
        spec.passEdgeHighHz = "1000";
        spec.stopEdgeHighHz = "1500";
        ASSERT_TRUE(answerAll(term, lowPassDialog({}, spec)));
    } else if (design.kind == HighPass) {
        SpecEntries spec = rest;
        spec.stopEdgeLowHz = "1000";
        spec.passEdgeLowHz = "1500";
        ASSERT_TRUE(answerAll(term, highPassDialog({}, spec)));
    } else {
        // The edges rise as stop 800, pass 1000, pass 1500, stop 1800, which is the band-pass
        // order. This branch takes every kind other than low-pass and high-pass, but a band-stop
        // design needs its pass edges on the outside, as in the overall gain test at the end.
        SpecEntries spec = rest;
        spec.stopEdgeLowHz = "800";
        spec.passEdgeLowHz = "1000";
        spec.passEdgeHighHz = "1500";
        spec.stopEdgeHighHz = "1800";
        ASSERT_TRUE(answerAll(term, bandDialog({}, spec)));
    }
    ASSERT_TRUE(pickApproximation(term, design.approximation));
    ASSERT_TRUE(passCascadeScreens(term));
    // The Realisation holds the values the program is expected to offer: converter 12, amplitude
    // 2048, three zeros for the sweep, ALU 24 and coefficients 16. The entries the caller gives
    // replace them. The last 2048 is the amplitude limit of a 12-bit converter, 2 to the power 11.
    ASSERT_TRUE(answerRealisation(term, Realisation{12, 2048, 0, 0, 0, 24, 16}, realisation, 2048));
    ASSERT_TRUE(passQuantisedScreens(term));
}

// Scans the whole screen for the upper-case spellings only; the search is case-sensitive. Call it
// once the page is known to be complete, since it does not wait. A failure prints the screen.
void expectNoNonFiniteValue(const PtyTerminal& term) {
    const std::string shown = term.screenText();
    EXPECT_EQ(shown.find("NAN"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("INF"), std::string::npos) << shown;
}

// Holds no state of its own: each case creates its terminal in the test body, so the designs do
// not depend on one another.
class WalkTables : public ::testing::TestWithParam<AnalysedDesign> {};

// Walks both tables in one session. The order of keys matters: Enter opens the response table from
// the result menu's initial item, and after the return one step to the right reaches the section
// table.
TEST_P(WalkTables, TheAnalysisShowsTheResponseAndTheSectionFactors) {
    const AnalysedDesign& design = GetParam();
    PtyTerminal term;
    ASSERT_NO_FATAL_FAILURE(
        analyse(term, design, {.sweepStartHz = "100", .sweepEndHz = "3900", .sweepStepHz = "100"}));

    // "ТАБЛИЦА": 38 points, pages of 15, 15 and 8 rows, each after an Enter.
    term.pressEnter();
    std::vector<std::string> rows;
    for (const Row& row : *design.response) {
        rows.push_back(responseRow(row));
    }
    // From 100 by 100, 38 rows end at 3800, so the sweep's end of 3900 gets no row. The check also
    // protects the iterator offsets 15 and 30 below from running past the vector.
    ASSERT_EQ(rows.size(), 38u);
    ASSERT_NO_FATAL_FAILURE(expectPage(term, {rows.begin(), rows.begin() + 15}, "page 1"));
    const std::string kindCaption = design.kindCaption;
    // The border, 13 blanks, the caption and 6 blanks make 20 cells plus the caption. cellCount is
    // needed because a Cyrillic letter takes two bytes in UTF-8 but one cell on the screen.
    EXPECT_EQ(term.text(1, 2, 20 + cellCount(kindCaption)),
              "║" + std::string(13, ' ') + kindCaption + std::string(6, ' '));
    const std::string approximation = std::string("aппроксимация  ") + design.approximationCaption;
    // Starts right after the text checked above: column 24 for a three-letter kind and 23 for the
    // two-letter band-pass one.
    EXPECT_EQ(term.text(21 + cellCount(kindCaption), 2, cellCount(approximation)), approximation);
    // Column 24 falls inside the approximation caption for either caption length, so one fixed
    // position serves all three designs.
    EXPECT_EQ(term.foreground(24, 2), kBlue);
    EXPECT_EQ(term.background(24, 2), kLightGrey);
    expectFrame(term, "│   Частота    │  Абс.значения  │  Отн.значения  │  Значения в дБ │");
    EXPECT_FALSE(term.cursorVisible());
    term.pressEnter();
    ASSERT_NO_FATAL_FAILURE(expectPage(term, {rows.begin() + 15, rows.begin() + 30}, "page 2"));
    term.pressEnter();
    // The remaining 8 rows, 3100 to 3800 Hz; expectPage also requires the 7 lines under them to be
    // blank.
    ASSERT_NO_FATAL_FAILURE(expectPage(term, {rows.begin() + 30, rows.end()}, "page 3"));
    ASSERT_TRUE(term.waitForTextAt(kPromptRow, kPrompt));
    term.pressEnter();

    // "КОЭФФИЦИЕНТЫ": one page.
    ASSERT_TRUE(waitForResultMenu(term));
    // Sent only after the menu is back, so that the arrow moves the menu selection and is not
    // taken by the table being closed.
    term.pressRight();
    term.pressEnter();
    std::vector<std::string> sections;
    for (const Row& row : *design.sections) {
        sections.push_back(sectionRow(row));
    }
    ASSERT_NO_FATAL_FAILURE(expectPage(term, sections, "the section table"));
    expectFrame(term, "│   Номер звена│  К.нормировки  │  К.усиления    │  К.масштабир.  │");
    ASSERT_TRUE(term.waitForTextAt(kPromptRow, kPrompt));
    term.pressEnter();
    ASSERT_TRUE(leaveThroughExit(term));
}

// The parameters are copied, but their table pointers still lead to the constants above. A further
// design needs its own two tables and, for the present page checks, exactly 38 response rows.
INSTANTIATE_TEST_SUITE_P(Designs, WalkTables,
                         ::testing::Values(kLowPassChebyshev, kHighPassZolotarev,
                                           kBandPassZolotarev),
                         CaseName());

// An amplitude of 0.4 rounds every test sample to 0: the scaling pass measures no gain, so
// the sections run unscaled, and the reference amplitude is 0. The tables say so in words and
// marks; the decibel column stands at its floor.
TEST(WalkTableMarks, ASignalThatRoundsToSilenceShowsMarksInsteadOfQuotients) {
    PtyTerminal term;
    // Same design as the first table case, with only the amplitude and the sweep changed, so its
    // normalisation factors can be reused below. The sweep from 100 to 400 gives three rows, 100,
    // 200 and 300, because the end point again gets none.
    ASSERT_NO_FATAL_FAILURE(analyse(term, kLowPassChebyshev,
                                    {.signalAmplitude = "0.4",
                                     .sweepStartHz = "100",
                                     .sweepEndHz = "400",
                                     .sweepStepHz = "100"}));
    term.pressEnter();
    // Amplitude, quotient and decibels of a silent point. Zero over a zero reference has no value,
    // hence the dashes; the logarithm of zero has none either, hence the floor of -80. Each string
    // is 12 characters wide, as tableRow requires.
    const char* kSilent[] = {"     0.00000", "         ---", "   -80.00000"};
    ASSERT_NO_FATAL_FAILURE(
        expectPage(term,
                   {tableRow(" 1.000E+0002", kSilent[0], kSilent[1], kSilent[2]),
                    tableRow(" 2.000E+0002", kSilent[0], kSilent[1], kSilent[2]),
                    tableRow(" 3.000E+0002", kSilent[0], kSilent[1], kSilent[2])},
                   "the response table"));
    // The exact rows are already compared; this extends the check to the rest of the screen,
    // headings and frame included.
    expectNoNonFiniteValue(term);
    ASSERT_TRUE(term.waitForTextAt(kPromptRow, kPrompt));
    term.pressEnter();

    ASSERT_TRUE(waitForResultMenu(term));
    term.pressRight();
    term.pressEnter();
    // The normalisation factors are those of the design above.
    std::vector<std::string> sections;
    for (const Row& row : kLowPassChebyshevSections) {
        // Number and normalisation factor come from the ordinary table because they do not depend
        // on the test signal. The measured gain is zero, and its reciprocal is replaced by words
        // that fill the same 12 cells.
        sections.push_back(sectionRow({row[0], row[1], "     0.00000", "  без масшт."}));
    }
    ASSERT_NO_FATAL_FAILURE(expectPage(term, sections, "the section table"));
    expectNoNonFiniteValue(term);
    ASSERT_TRUE(term.waitForTextAt(kPromptRow, kPrompt));
    term.pressEnter();
    ASSERT_TRUE(leaveThroughExit(term));
}

// The overall gain of this band-stop design is 0.520546104364330464... (the independent
// calculation gives it too): its shortest decimal form 0.5205461043643305 would round up in
// the fifteenth digit.
TEST(WalkNumberOutput, TheOverallGainIsRoundedFromItsExactBinaryValue) {
    PtyTerminal term;
    ASSERT_TRUE(pickFilterKind(term, BandStop));
    // For a band-stop design the pass edges enclose the stop edges: 850, 2044, 2896, 3409. The
    // initialisers are out of that order because C++ requires designated members in the order of
    // their declaration.
    ASSERT_TRUE(answerAll(term, bandDialog({}, {.passEdgeHighHz = "3409",
                                                .passEdgeLowHz = "850",
                                                .stopEdgeLowHz = "2044",
                                                .stopEdgeHighHz = "2896",
                                                .sampleRateHz = "8000",
                                                .stopAttenuationDb = "40",
                                                .passRippleDb = "3"})));
    ASSERT_TRUE(pickApproximation(term, Chebyshev));
    // The raw cascade comes first and Enter leads on to the normalised one. Waiting for each
    // screen in turn keeps the gain from being read off the wrong one.
    ASSERT_TRUE(waitForRawCascade(term));
    term.pressEnter();
    ASSERT_TRUE(waitForNormalisedCascade(term));
    // Fifteen significant digits are shown. The exact value continues with 464 after them, so the
    // last digit stays 0; an output ending in 331 would mean the number had been rounded twice,
    // first to its shortest form and then to the screen.
    EXPECT_EQ(shownGain(term), " 5.20546104364330E-0001");
}

}  // namespace
}  // namespace zel::e2e::walk
