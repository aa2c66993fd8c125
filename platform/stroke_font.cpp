#include "platform/stroke_font.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "platform/cp866.h"
#include "platform/plain_file.h"
#include "platform/program_error.h"

namespace zel {
namespace {

constexpr std::string_view kMagicWord = "zelfont";
constexpr long kFormatVersion = 2;
constexpr std::string_view kEndWord = "end";

// The words are views into the given text, which must outlive them. A '\r' counts as a blank, so
// files with CRLF line ends read the same.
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
    // from_chars stops at the first character it cannot use: "12x" gives 12 with end at the 'x',
    // and the second test refuses it. A number too large for the type sets error.
    if (error != std::errc{} || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> parseInt(std::string_view word) {
    const auto value = parseWhole<int>(word);
    if (!value || *value < -kLargestFontCoordinate || *value > kLargestFontCoordinate) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> parseScale(std::string_view word) {
    const auto value = parseWhole<double>(word);
    // from_chars also reads "inf" and "nan", and a NaN would pass both comparisons, as each is
    // false for it. 100 itself is accepted, 0 is not.
    if (!value || !std::isfinite(*value) || *value <= 0 || *value > 100) {
        return std::nullopt;
    }
    return value;
}

// What a font's lines build up: the font, and the glyph that stroke lines belong to with the
// points it has so far.
struct FontBuilder {
    StrokeFont font;
    // Points into a slot of font.glyphs; null until the first glyph line, which is how a stroke
    // before it is recognised.
    Glyph* current = nullptr;
    // Counted over all strokes of the current glyph, not per stroke.
    std::size_t currentPoints = 0;
};

// What is wrong with a line; empty when it is taken.
using LineProblem = std::string;
constexpr const char* kMalformedLine = "не по формату";

LineProblem parseGlyphLine(const std::vector<std::string_view>& words, FontBuilder& builder) {
    const auto code = parseInt(words[1]);
    const auto advance = parseInt(words[2]);
    // The range tests must come before the slot is looked up: code 256 is refused without indexing
    // the table. A code given twice is refused too, so a filled slot is never replaced.
    if (!code || *code < 0 || *code > 255 || !advance || *advance < 0 ||
        builder.font.glyphs[static_cast<std::size_t>(*code)]) {
        return kMalformedLine;
    }
    auto& slot = builder.font.glyphs[static_cast<std::size_t>(*code)];
    slot = Glyph{*advance, {}};
    builder.current = &*slot;
    builder.currentPoints = 0;
    return {};
}

// The bounds are checked before the points are read, so that a huge stroke costs nothing.
LineProblem parseStrokeLine(const std::vector<std::string_view>& words, FontBuilder& builder) {
    // The keyword is one of the words and is lost in the division: "stroke 0 0 10 5" has five
    // words and 5 / 2 = 2 points.
    const std::size_t points = words.size() / 2;
    if (builder.current->strokes.size() >= kLargestGlyphStrokes) {
        return "у знака больше " + std::to_string(kLargestGlyphStrokes) + " линий";
    }
    if (builder.currentPoints + points > kLargestGlyphPoints) {
        return "у знака больше " + std::to_string(kLargestGlyphPoints) + " точек";
    }
    std::vector<FontPoint> stroke;
    // parseLine lets only an odd number of words through, so words[i + 1] exists for each x.
    for (std::size_t i = 1; i < words.size(); i += 2) {
        const auto x = parseInt(words[i]);
        const auto y = parseInt(words[i + 1]);
        if (!x || !y) {
            return kMalformedLine;
        }
        stroke.push_back({*x, *y});
    }
    builder.current->strokes.push_back(std::move(stroke));
    builder.currentPoints += points;
    return {};
}

// One line of the font into `builder`.
LineProblem parseLine(const std::vector<std::string_view>& words, FontBuilder& builder) {
    const std::string_view keyword = words[0];
    StrokeFont& font = builder.font;
    if (keyword == "scale" && words.size() == 2) {
        const auto scale = parseScale(words[1]);
        // The 0 stored for a bad scale reaches no caller, because the problem returned makes
        // parseStrokeFont drop the font.
        font.scale = scale.value_or(0);
        return scale ? LineProblem{} : kMalformedLine;
    }
    if (keyword == "lines" && words.size() == 4) {
        const auto top = parseInt(words[1]);
        const auto baseline = parseInt(words[2]);
        const auto bottom = parseInt(words[3]);
        if (!top || !baseline || !bottom || !(*top < *baseline && *baseline <= *bottom)) {
            return kMalformedLine;
        }
        font.top = *top;
        font.baseline = *baseline;
        font.bottom = *bottom;
        return {};
    }
    if (keyword == "glyph" && words.size() == 3) {
        return parseGlyphLine(words, builder);
    }
    // Three words are the least, a stroke of a single point; an even count would mean an x without
    // its y.
    if (keyword == "stroke" && builder.current != nullptr && words.size() >= 3 &&
        words.size() % 2 == 1) {
        return parseStrokeLine(words, builder);
    }
    // Unknown keywords end here, and so do known ones with the wrong number of words.
    return kMalformedLine;
}

ParsedFont refused(std::string problem) {
    return ParsedFont{std::nullopt, std::move(problem)};
}

std::string header() {
    return std::string(kMagicWord) + ' ' + std::to_string(kFormatVersion);
}

std::string missingHeader() {
    return "нет заголовка «" + header() + "»";
}

// What is wrong with the first line that is not a comment, which must be the header; empty
// when it is the header. Another version is named by its number, never by the file's bytes.
LineProblem headerProblem(const std::vector<std::string_view>& words) {
    // The version is read as a number, so "zelfont 3" is reported as another version while
    // "zelfont x" counts as no header at all.
    const auto version =
        words.size() == 2 && words[0] == kMagicWord ? parseWhole<long>(words[1]) : std::nullopt;
    if (!version) {
        return missingHeader();
    }
    if (*version != kFormatVersion) {
        return "другая версия формата: «" + std::string(kMagicWord) + ' ' +
               std::to_string(*version) + "» вместо «" + header() + "»";
    }
    return {};
}

// What a font's lines have shown so far.
struct FontReading {
    FontBuilder builder;
    bool sawMagic = false;
    bool sawScale = false;
    bool sawLines = false;
    bool sawEnd = false;
};

// One line into `reading`: the header first, then the font's lines up to the closing one,
// after which there may be nothing but blank lines.
LineProblem readLine(const std::vector<std::string_view>& words, FontReading& reading) {
    // Tested before comments are skipped, so even a '#' line after the closing one is refused.
    if (reading.sawEnd) {
        return "после строки " + std::string(kEndWord) + " еще текст";
    }
    // There is a first word with a first character: parseStrokeFont passes no blank line on, and
    // splitWords makes no empty word.
    if (words[0].front() == '#') {
        return {};
    }
    if (!reading.sawMagic) {
        LineProblem problem = headerProblem(words);
        // Stays false when the header is wrong, and parseStrokeFont then reports the problem
        // without a line number.
        reading.sawMagic = problem.empty();
        return problem;
    }
    if (words.size() == 1 && words[0] == kEndWord) {
        reading.sawEnd = true;
        return {};
    }
    // Only presence is noted, so the two lines may come in either order, also after glyphs; when
    // one is repeated, the last values stand.
    reading.sawScale = reading.sawScale || words[0] == "scale";
    reading.sawLines = reading.sawLines || words[0] == "lines";
    return parseLine(words, reading.builder);
}

}  // namespace

std::optional<std::uint8_t> firstMissingCharacter(const StrokeFont& font) {
    for (const CodeRange& range : kFontCharacters) {
        // The counter is an int because an eight-bit one would wrap to 0 after 255 and never leave
        // a range ending there.
        for (int code = range.first; code <= range.last; ++code) {
            const Glyph* glyph = font.glyph(static_cast<std::uint8_t>(code));
            // Stricter than the parser, which accepts an advance of 0 and a glyph without strokes;
            // here only the space may have no strokes.
            if (glyph == nullptr || glyph->advance <= 0 ||
                (code != ' ' && glyph->strokes.empty())) {
                return static_cast<std::uint8_t>(code);
            }
        }
    }
    return std::nullopt;
}

ParsedFont parseStrokeFont(std::string_view text) {
    FontReading reading;
    std::size_t start = 0;
    // With <= a last line without '\n' needs no special case: end becomes text.size(), start goes
    // one past it and the loop stops. An empty text makes one round with no words and is refused
    // below for its missing header.
    for (int lineNumber = 1; start <= text.size(); ++lineNumber) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const auto words = splitWords(text.substr(start, end - start));
        start = end + 1;
        if (words.empty()) {
            continue;
        }
        if (const LineProblem problem = readLine(words, reading); !problem.empty()) {
            return refused(reading.sawMagic
                               ? "строка " + std::to_string(lineNumber) + ": " + problem
                               : problem);
        }
    }
    if (!reading.sawMagic) {
        return refused(missingHeader());
    }
    // A file cut off between two lines would otherwise parse without a problem and merely lack its
    // last glyphs.
    if (!reading.sawEnd) {
        return refused("нет строки " + std::string(kEndWord) + ": файл не полон");
    }
    if (!reading.sawScale || !reading.sawLines) {
        return refused(!reading.sawScale ? "нет строки scale" : "нет строки lines");
    }
    return ParsedFont{std::move(reading.builder.font), {}};
}

// Writes the line order that parseStrokeFont accepts, each glyph line directly before its strokes,
// since a stroke belongs to the latest glyph. Empty slots are left out.
std::string formatStrokeFont(const StrokeFont& font) {
    std::ostringstream out;
    out << header() << "\n";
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
    out << kEndWord << "\n";
    return out.str();
}

// ---- font files ----------------------------------------------------------------------------

namespace {

constexpr const char* kOpenFailure = "файл шрифта не открывается";
constexpr const char* kReadFailure = "файл шрифта не читается";
constexpr const char* kBrokenFont = "файл шрифта поврежден";

// The string is created on the first call, so it can be used during static initialisation as well.
// Empty means that the directory is not known.
std::string& recordedProgramDirectory() {
    static std::string directory;
    return directory;
}

[[noreturn]] void failSystemCall(const char* what, const std::string& path, int cause) {
    throw ProgramError(runTimeErrorForErrno(cause, ErrorCategory::DiskReadError), what, path,
                       std::strerror(cause));
}

std::string sizeLimitReason() {
    // The shift turns bytes into whole units of 1048576, so a limit of 2097152 would be shown as
    // 2.
    return "файл больше " + std::to_string(kLargestFontFile >> 20) + " МБ";
}

// A directory, a pipe or a device under a font's name is refused before anything is read.
void checkPlainFile(const OpenedFile& opened, const std::string& path) {
    if (const char* reason = notPlainFileReason(opened.kind)) {
        throw ProgramError(ErrorCategory::AccessDenied, kOpenFailure, path, reason);
    }
    if (static_cast<std::uintmax_t>(opened.size) > kLargestFontFile) {
        throw ProgramError(ErrorCategory::DiskReadError, kBrokenFont, path, sizeLimitReason());
    }
}

// The whole file, read no further than one byte past the limit (it may grow while read).
std::string readUpToLimit(const FileDescriptor& file, const std::string& path) {
    std::string bytes(kLargestFontFile + 1, '\0');
    const ssize_t done = readUpTo(file.get(), bytes.data(), bytes.size());
    if (done < 0) {
        failSystemCall(kReadFailure, path, errno);
    }
    if (static_cast<std::size_t>(done) > kLargestFontFile) {
        throw ProgramError(ErrorCategory::DiskReadError, kBrokenFont, path, sizeLimitReason());
    }
    bytes.resize(static_cast<std::size_t>(done));
    return bytes;
}

// The bytes of the file at `path`; none when there is no such name, so that the next place
// is looked in.
std::optional<std::string> readFontBytes(const std::string& path) {
    const OpenedFile opened = openWithoutBlocking(path.c_str(), O_RDONLY);
    // Only a missing name lets the search go on. A file that exists but may not be opened ends it
    // with an error, even if the next place has a good copy.
    if (opened.error == ENOENT) {
        return std::nullopt;
    }
    if (opened.error != 0) {
        failSystemCall(kOpenFailure, path, opened.error);
    }
    checkPlainFile(opened, path);
    return readUpToLimit(opened.file, path);
}

StrokeFont completeFont(std::string_view bytes, const std::string& path) {
    ParsedFont parsed = parseStrokeFont(bytes);
    if (!parsed.font) {
        throw ProgramError(ErrorCategory::DiskReadError, kBrokenFont, path, parsed.problem);
    }
    if (const auto missing = firstMissingCharacter(*parsed.font)) {
        throw ProgramError(ErrorCategory::DiskReadError, kBrokenFont, path,
                           "нет знака «" + fromCp866(std::string(1, static_cast<char>(*missing))) +
                               "» (код " + std::to_string(*missing) + "): файл не полон");
    }
    return std::move(*parsed.font);
}

// A directory without "..", "." or a trailing '/', so that one place is named (and looked in)
// once however it was reached.
std::string normalDirectory(const std::filesystem::path& path) {
    auto place = path.lexically_normal();
    if (!place.has_filename() && place.has_relative_path()) {
        place = place.parent_path();
    }
    return place.string();
}

// The first place as a user can find it.
std::string shownDirectory(const std::string& directory) {
    const std::string given = directory.empty() ? "." : directory;
    std::error_code error;
    const auto place = std::filesystem::absolute(given, error);
    return error ? given : normalDirectory(place);
}

// Where a font file is looked for, in this order; how the not-found message names each.
enum class PlaceKind { Given, Program, Installed, DataDirectory };

struct FontPlace {
    PlaceKind kind;
    std::string directory;  // as it is opened; empty: the current directory
    std::string shown;      // absolute, as the message names it
};

// An installed tree may be moved: its fonts lie in share/zelmorin beside the program's bin/.
std::string installedFontDirectory(const std::string& program) {
    return normalDirectory(std::filesystem::path(program) / ".." / "share" / "zelmorin");
}

// zelmorin/ in each directory of XDG_DATA_DIRS, or of its default when it is unset or empty.
// A relative entry is ignored, as the XDG base directory rules say: it would depend on
// wherever the program happens to be started.
std::vector<std::string> dataFontDirectories() {
    const char* variable = std::getenv("XDG_DATA_DIRS");
    const std::string list =
        variable == nullptr || *variable == '\0' ? "/usr/local/share:/usr/share" : variable;
    std::vector<std::string> directories;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        const std::filesystem::path entry(list.substr(start, end - start));
        if (entry.is_absolute()) {
            directories.push_back(normalDirectory(entry / "zelmorin"));
        }
        start = end + 1;
    }
    return directories;
}

// Every place once, in the order of the search: the given directory, the program's own
// directory, the tree it is installed in, the data directories.
std::vector<FontPlace> fontPlaces(const std::string& directory) {
    std::vector<FontPlace> places{{PlaceKind::Given, directory, shownDirectory(directory)}};
    const auto add = [&places](PlaceKind kind, const std::string& path) {
        if (std::none_of(places.begin(), places.end(),
                         [&path](const FontPlace& place) { return place.shown == path; })) {
            places.push_back({kind, path, path});
        }
    };
    const std::string& program = programDirectory();
    if (!program.empty()) {
        add(PlaceKind::Program, program);
        add(PlaceKind::Installed, installedFontDirectory(program));
    }
    for (const std::string& data : dataFontDirectories()) {
        add(PlaceKind::DataDirectory, data);
    }
    return places;
}

std::string placeWords(PlaceKind kind, bool current, bool several) {
    switch (kind) {
        case PlaceKind::Given:
            return current ? "в текущем каталоге " : "в каталоге ";
        case PlaceKind::Program:
            return "в каталоге программы ";
        case PlaceKind::Installed:
            return "в каталоге установки ";
        case PlaceKind::DataDirectory:
            return several ? "в каталогах данных (XDG_DATA_DIRS) "
                           : "в каталоге данных (XDG_DATA_DIRS) ";
    }
    return "";
}

// "в текущем каталоге A, затем в каталоге программы B, ..., затем в каталогах данных
// (XDG_DATA_DIRS) C, D".
std::string searchedPlaces(const std::vector<FontPlace>& places) {
    const bool current = places.front().directory.empty();
    const auto dataCount = std::count_if(places.begin(), places.end(), [](const FontPlace& p) {
        return p.kind == PlaceKind::DataDirectory;
    });
    std::string text;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const bool sameGroup = i > 0 && places[i].kind == places[i - 1].kind;
        if (sameGroup) {
            text += ", ";
        } else {
            text += (i > 0 ? ", затем " : "") + placeWords(places[i].kind, current, dataCount > 1);
        }
        text += places[i].shown;
    }
    return text;
}

[[noreturn]] void failNotFound(const std::string& name, const std::vector<FontPlace>& places) {
    throw ProgramError(
        runTimeErrorForErrno(ENOENT, ErrorCategory::FileNotFound), kOpenFailure, name,
        std::string(std::strerror(ENOENT)) + "; файлы шрифтов ищутся " + searchedPlaces(places) +
            " (сборка кладет их рядом с программой, установка - в "
            "share/zelmorin)");
}

std::string pathIn(const std::string& directory, const std::string& name) {
    // An empty directory must add no slash: "/" + name would look in the root directory instead of
    // the current one.
    return directory.empty() ? name : directory + "/" + name;
}

}  // namespace

void setProgramDirectory(std::string directory) {
    recordedProgramDirectory() = std::move(directory);
}

const std::string& programDirectory() {
    return recordedProgramDirectory();
}

std::string executableDirectory() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    // An empty result stands for unknown, and fontPlaces then searches only the given directory.
    return error || !program.is_absolute() ? std::string() : program.parent_path().string();
}

StrokeFont readFontFile(const std::string& name, const std::string& directory) {
    const std::vector<FontPlace> places = fontPlaces(directory);
    for (const FontPlace& place : places) {
        const std::string path = pathIn(place.directory, name);
        if (const auto bytes = readFontBytes(path)) {
            return completeFont(*bytes, path);
        }
    }
    failNotFound(name, places);
}

}  // namespace zel
