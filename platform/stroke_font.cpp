#include "platform/stroke_font.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace zel {
namespace {

constexpr std::string_view kMagicWord = "zelfont";
constexpr std::string_view kFormatVersion = "1";
constexpr int kLargestCoordinate = 10000;

std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            ++i;
        }
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

// A word that is a number and nothing else.
template <typename Number>
std::optional<Number> parseWhole(std::string_view word) {
    Number value{};
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc{} || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> parseInt(std::string_view word) {
    const auto value = parseWhole<int>(word);
    if (!value || *value < -kLargestCoordinate || *value > kLargestCoordinate) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> parseScale(std::string_view word) {
    const auto value = parseWhole<double>(word);
    if (!value || !std::isfinite(*value) || *value <= 0 || *value > 100) {
        return std::nullopt;
    }
    return value;
}

// One line of the font into `font`; false when it is not a line of the format. `current` is
// the glyph that stroke lines belong to.
bool parseLine(const std::vector<std::string_view>& words, StrokeFont& font, Glyph*& current) {
    const std::string_view keyword = words[0];
    if (keyword == "scale" && words.size() == 2) {
        const auto scale = parseScale(words[1]);
        font.scale = scale.value_or(0);
        return scale.has_value();
    }
    if (keyword == "lines" && words.size() == 4) {
        const auto top = parseInt(words[1]);
        const auto baseline = parseInt(words[2]);
        const auto bottom = parseInt(words[3]);
        if (!top || !baseline || !bottom || !(*top < *baseline && *baseline <= *bottom)) {
            return false;
        }
        font.top = *top;
        font.baseline = *baseline;
        font.bottom = *bottom;
        return true;
    }
    if (keyword == "glyph" && words.size() == 3) {
        const auto code = parseInt(words[1]);
        const auto advance = parseInt(words[2]);
        if (!code || *code < 0 || *code > 255 || !advance || *advance < 0 ||
            font.glyphs[static_cast<std::size_t>(*code)]) {
            return false;
        }
        auto& slot = font.glyphs[static_cast<std::size_t>(*code)];
        slot = Glyph{*advance, {}};
        current = &*slot;
        return true;
    }
    if (keyword == "stroke" && current != nullptr && words.size() >= 3 && words.size() % 2 == 1) {
        std::vector<FontPoint> stroke;
        for (std::size_t i = 1; i < words.size(); i += 2) {
            const auto x = parseInt(words[i]);
            const auto y = parseInt(words[i + 1]);
            if (!x || !y) {
                return false;
            }
            stroke.push_back({*x, *y});
        }
        current->strokes.push_back(std::move(stroke));
        return true;
    }
    return false;
}

}  // namespace

std::optional<StrokeFont> parseStrokeFont(std::string_view text) {
    StrokeFont font;
    Glyph* current = nullptr;
    bool sawMagic = false;
    bool sawScale = false;
    bool sawLines = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const auto words = splitWords(line);
        if (words.empty() || words[0].front() == '#') {
            continue;
        }
        if (!sawMagic) {
            if (words.size() != 2 || words[0] != kMagicWord || words[1] != kFormatVersion) {
                return std::nullopt;
            }
            sawMagic = true;
            continue;
        }
        if (!parseLine(words, font, current)) {
            return std::nullopt;
        }
        sawScale = sawScale || words[0] == "scale";
        sawLines = sawLines || words[0] == "lines";
    }
    if (!sawMagic || !sawScale || !sawLines) {
        return std::nullopt;
    }
    return font;
}

std::string formatStrokeFont(const StrokeFont& font) {
    std::ostringstream out;
    out << kMagicWord << ' ' << kFormatVersion << "\n";
    out << "scale " << font.scale << "\n";
    out << "lines " << font.top << ' ' << font.baseline << ' ' << font.bottom << "\n";
    for (std::size_t code = 0; code < font.glyphs.size(); ++code) {
        if (!font.glyphs[code]) {
            continue;
        }
        out << "glyph " << code << ' ' << font.glyphs[code]->advance << "\n";
        for (const auto& stroke : font.glyphs[code]->strokes) {
            out << "stroke";
            for (const FontPoint& p : stroke) {
                out << ' ' << p.x << ' ' << p.y;
            }
            out << "\n";
        }
    }
    return out.str();
}

}  // namespace zel
