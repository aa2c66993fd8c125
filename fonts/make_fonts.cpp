// Builds the four stroked fonts of the program from the Hershey vector fonts (.jhf files):
// ASCII from the stand-in of each font, the Cyrillic letters of code page 866 from the
// Cyrillic Hershey set, and the notice the Hershey licence asks for at the head of each file.
//
//   make_fonts HERSHEY_DIR NOTICE_FILE OUTPUT_DIR
#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/stroke_font.h"
#include "platform/whole_file.h"

namespace {

using zel::FontPoint;
using zel::Glyph;
using zel::StrokeFont;

struct JhfGlyph {
    int left = 0;
    int right = 0;
    std::vector<std::vector<FontPoint>> strokes;
};

// Hershey coordinates are letters; 'R' is 0. The pair " R" lifts the pen.
int jhfCoordinate(char c) {
    return c - 'R';
}

// Every glyph of a .jhf file in the order of its lines. A record is five columns of glyph
// number, three of the pair count N (the bounds pair included) and 2N characters of pairs;
// a record may be wrapped across lines, so the pairs are read across newlines.
std::vector<JhfGlyph> readJhf(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::string data;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        data += line;
    }
    std::vector<JhfGlyph> glyphs;
    std::size_t i = 0;
    while (i + 8 <= data.size()) {
        const int pairs = std::stoi(data.substr(i + 5, 3));
        const std::size_t length = 2 * static_cast<std::size_t>(pairs);
        if (pairs < 1 || i + 8 + length > data.size()) {
            throw std::runtime_error("malformed glyph record in " + path);
        }
        const std::string body = data.substr(i + 8, length);
        i += 8 + length;
        JhfGlyph glyph{jhfCoordinate(body[0]), jhfCoordinate(body[1]), {}};
        std::vector<FontPoint> stroke;
        for (std::size_t j = 2; j < body.size(); j += 2) {
            if (body[j] == ' ' && body[j + 1] == 'R') {
                if (!stroke.empty()) {
                    glyph.strokes.push_back(std::move(stroke));
                }
                stroke.clear();
                continue;
            }
            stroke.push_back({jhfCoordinate(body[j]), jhfCoordinate(body[j + 1])});
        }
        if (!stroke.empty()) {
            glyph.strokes.push_back(std::move(stroke));
        }
        glyphs.push_back(std::move(glyph));
    }
    return glyphs;
}

// The Hershey files hold ASCII 32..127, one glyph per line in order.
constexpr int kFirstSlot = 32;

const JhfGlyph& slot(const std::vector<JhfGlyph>& font, char ascii, const std::string& name) {
    const auto index = static_cast<std::size_t>(ascii - kFirstSlot);
    if (index >= font.size()) {
        throw std::runtime_error(name + " has no glyph in slot " + std::string(1, ascii));
    }
    return font[index];
}

// Our glyphs start at x = 0 on their left bound and keep the Hershey rows, whose cap line
// is -12, baseline 9 and lowest descender 16 in every Hershey font.
// A few glyphs carry no width (triplex J has equal bounds); they get their strokes' width
// and a side bearing, so that the letter after them does not overprint them.
constexpr int kSideBearing = 2;

JhfGlyph withUsableBounds(JhfGlyph glyph) {
    if (glyph.right > glyph.left || glyph.strokes.empty()) {
        return glyph;
    }
    int least = glyph.strokes.front().front().x;
    int most = least;
    for (const auto& stroke : glyph.strokes) {
        for (const FontPoint& p : stroke) {
            least = std::min(least, p.x);
            most = std::max(most, p.x);
        }
    }
    glyph.left = least - kSideBearing;
    glyph.right = most + kSideBearing;
    return glyph;
}

Glyph convert(const JhfGlyph& jhf) {
    const JhfGlyph source = withUsableBounds(jhf);
    Glyph glyph{source.right - source.left, {}};
    for (const auto& stroke : source.strokes) {
        std::vector<FontPoint> moved;
        for (const FontPoint& p : stroke) {
            moved.push_back({p.x - source.left, p.y});
        }
        glyph.strokes.push_back(std::move(moved));
    }
    return glyph;
}

constexpr int kTopLine = -12;
constexpr int kBaseline = 9;
constexpr int kLowestDescender = 16;

// The 32 letters А..Я in order and their slots in cyrillic.jhf, capital and small.
constexpr char kCapitalSlots[] = "ABVGD[HZIEKLMNOPRSTYFX`JQW]$_CU^";
constexpr char kSmallSlots[] = "abvgd{hzieklmnoprstyfx%jqw|&~cu}";
constexpr int kLetterCount = 32;
static_assert(sizeof kCapitalSlots == kLetterCount + 1 && sizeof kSmallSlots == kLetterCount + 1);
constexpr int kShortILetter = 9;          // Й: its capital in cyrillic.jhf repeats И
constexpr char kShortICapitalSlot = 'J';  // Й in cyrilc_1.jhf, whose A..Z run А..Щ
constexpr int kYeLetter = 5;              // Е, the base of Ё

// Code page 866: А..Я at 0x80, а..п at 0xA0, р..я at 0xE0, Ё and ё at 0xF0 and 0xF1.
constexpr int kCapitalA = 0x80;
constexpr int kSmallA = 0xA0;
constexpr int kSmallEr = 0xE0;
constexpr int kCapitalYo = 0xF0;
constexpr int kSmallYo = 0xF1;

int smallLetterCode(int letter) {
    return letter < 16 ? kSmallA + letter : kSmallEr + (letter - 16);
}

// A dot as the Hershey fonts draw one: a small closed diamond.
std::vector<FontPoint> dot(int x, int y) {
    return {{x, y - 1}, {x - 1, y}, {x, y + 1}, {x + 1, y}, {x, y - 1}};
}

// Ё and ё: Е and е with two dots above, a third of the width in from either side.
Glyph withDiaeresis(Glyph base, int dotRow) {
    const int third = base.advance / 3;
    base.strokes.push_back(dot(third, dotRow));
    base.strokes.push_back(dot(base.advance - third, dotRow));
    return base;
}

// The Hershey set has no small э: its slot repeats the capital. The small letter is the
// capital brought down to the x-height and narrowed a little, as the other small letters are.
constexpr int kSmallELetter = 29;  // Э
constexpr int kXHeight = -5;
constexpr double kSmallWidth = 0.8;

int scaledRound(double value) {
    return static_cast<int>(value < 0 ? value - 0.5 : value + 0.5);
}

Glyph smallFromCapital(const Glyph& capital) {
    const double heightRatio =
        static_cast<double>(kBaseline - kXHeight) / static_cast<double>(kBaseline - kTopLine);
    Glyph small{scaledRound(capital.advance * kSmallWidth), {}};
    for (const auto& stroke : capital.strokes) {
        std::vector<FontPoint> moved;
        for (const FontPoint& p : stroke) {
            moved.push_back({scaledRound(p.x * kSmallWidth),
                             scaledRound(kBaseline - (kBaseline - p.y) * heightRatio)});
        }
        small.strokes.push_back(std::move(moved));
    }
    return small;
}

constexpr int kCapitalDotRow = -15;
constexpr int kSmallDotRow = -8;

struct FontPlan {
    const char* file;
    const char* source;
    double scale;  // pixels per font unit at character size 4
};

// Triplex carries the title (size 7 fills most of the screen's width) and the credit lines;
// the small font carries the graph's labels and the prompt, at sizes 4 and 5.
constexpr std::array<FontPlan, 4> kPlans = {{
    {"trip.chr", "rowmant.jhf", 1.7},
    {"litt.chr", "rowmans.jhf", 0.34},
    {"sans.chr", "futural.jhf", 1.0},
    {"goth.chr", "gothgbt.jhf", 1.0},
}};

StrokeFont buildFont(const FontPlan& plan, const std::string& directory) {
    const std::string sourcePath = directory + "/" + plan.source;
    const auto latin = readJhf(sourcePath);
    const auto cyrillic = readJhf(directory + "/cyrillic.jhf");
    const auto cyrillicAlphabet = readJhf(directory + "/cyrilc_1.jhf");

    StrokeFont font;
    font.scale = plan.scale;
    font.top = kTopLine;
    font.baseline = kBaseline;
    font.bottom = kLowestDescender;
    for (int code = kFirstSlot; code < 127; ++code) {
        font.glyphs[static_cast<std::size_t>(code)] =
            convert(slot(latin, static_cast<char>(code), sourcePath));
    }
    for (int letter = 0; letter < kLetterCount; ++letter) {
        const JhfGlyph& capital = letter == kShortILetter
                                      ? slot(cyrillicAlphabet, kShortICapitalSlot, "cyrilc_1.jhf")
                                      : slot(cyrillic, kCapitalSlots[letter], "cyrillic.jhf");
        font.glyphs[static_cast<std::size_t>(kCapitalA + letter)] = convert(capital);
        font.glyphs[static_cast<std::size_t>(smallLetterCode(letter))] =
            convert(slot(cyrillic, kSmallSlots[letter], "cyrillic.jhf"));
    }
    font.glyphs[static_cast<std::size_t>(smallLetterCode(kSmallELetter))] =
        smallFromCapital(*font.glyphs[static_cast<std::size_t>(kCapitalA + kSmallELetter)]);
    font.glyphs[kCapitalYo] = withDiaeresis(
        *font.glyphs[static_cast<std::size_t>(kCapitalA + kYeLetter)], kCapitalDotRow);
    font.glyphs[kSmallYo] = withDiaeresis(
        *font.glyphs[static_cast<std::size_t>(smallLetterCode(kYeLetter))], kSmallDotRow);
    // The program refuses a font without one of its characters: never build one.
    if (const auto missing = zel::firstMissingCharacter(font)) {
        throw std::runtime_error(std::string(plan.file) + " would have no glyph for code " +
                                 std::to_string(*missing));
    }
    return font;
}

std::string commented(const std::string& notice) {
    std::istringstream lines(notice);
    std::string out;
    for (std::string line; std::getline(lines, line);) {
        out += line.empty() ? "#\n" : "# " + line + "\n";
    }
    return out;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: make_fonts HERSHEY_DIR NOTICE_FILE OUTPUT_DIR\n", stderr);
        return 2;
    }
    try {
        const std::string notice = commented(readFile(argv[2]));
        for (const FontPlan& plan : kPlans) {
            const StrokeFont font = buildFont(plan, argv[1]);
            zel::writeFileWhole(std::string(argv[3]) + "/" + plan.file,
                                notice + zel::formatStrokeFont(font));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_fonts: %s\n", error.what());
        return 1;
    }
    return 0;
}
