#include "headless/sos_file.h"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <span>
#include <string_view>

#include "design/design_chain.h"
#include "headless/bounded_file.h"
#include "headless/design_options.h"
#include "headless/report_numbers.h"
#include "headless/reports.h"
#include "model/design_state.h"
#include "model/section_terms.h"
#include "platform/plain_file.h"
#include "platform/program_error.h"

namespace zel {
namespace {

// A cascade of 20 sections is a few kilobytes, a design report with 1000 points below a
// megabyte; anything much larger is not a cascade and is not read whole.
constexpr std::size_t kLargestFile = 16 << 20;

// Every version of the design report: each has the raw sections, the specification and the
// realisation under the same names.
constexpr std::string_view kDesignSchemas[] = {
    "zelmorin-design/1", "zelmorin-design/2", "zelmorin-design/3", "zelmorin-design/4",
    "zelmorin-design/5", "zelmorin-design/6", "zelmorin-design/7"};

// The version has to match exactly; an object without "schema" is no report, whatever else it
// holds.
bool isDesignReport(const JsonValue& document) {
    const JsonValue* schema = document.member("schema");
    return schema != nullptr && std::find(std::begin(kDesignSchemas), std::end(kDesignSchemas),
                                          schema->string) != std::end(kDesignSchemas);
}

[[noreturn]] void refuseFile(const std::string& path, const std::string& what) {
    throw ProgramError{ErrorCategory::Refused, withoutControls("--sos: " + path + ": " + what)};
}

std::string sectionLabel(std::size_t index, int line) {
    std::string label = "звено " + std::to_string(index + 1);
    if (line > 0) {
        label += " (строка " + std::to_string(line) + ")";
    }
    return label;
}

constexpr BoundedRead kSosRead{"--sos", "файл каскада --sos не открывается",
                               "файл каскада --sos не читается", kLargestFile,
                               "файл больше 16 МБ, это не каскад звеньев"};

// As numpy and the C library write numbers; a leading '+' is taken too.
std::optional<double> numberOf(std::string_view token) {
    // from_chars takes no leading '+', so "+0.5" is read as "0.5". In "+-1" the plus is kept,
    // which makes the token fail instead of reading as -1.
    if (token.size() > 1 && token[0] == '+' && token[1] != '-') {
        token.remove_prefix(1);
    }
    double value = 0;
    const auto [stop, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    // The whole token has to be used up: "1.5x" stops at the x and is no number. Infinities and
    // NaNs do parse here; checkRow refuses them.
    if (error != std::errc() || stop != token.data() + token.size()) {
        return std::nullopt;
    }
    return value;
}

// The fields of one line without its comment, split at commas, blanks and tabs.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    line = line.substr(0, line.find('#'));
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        // A run of separators counts as one, so "1, 2" and "1,,2" both give two fields. '\r' is
        // among them for lines that end in CR LF.
        start = line.find_first_not_of(" \t\r,", start);
        if (start == std::string_view::npos) {
            return fields;
        }
        // At the end of the line this is npos; substr then cuts at the line's end, and the next
        // search finds nothing and returns.
        const std::size_t end = line.find_first_of(" \t\r,", start);
        fields.push_back(line.substr(start, end - start));
        start = end;
    }
}

// Judges only the row just added, so it has to be called after each push. This also stops a file
// that is too long at its first surplus section.
void checkRow(const std::string& path, const std::vector<SosRow>& rows, std::size_t count,
              bool allNumbers) {
    const SosRow& row = rows.back();
    const std::string label = sectionLabel(rows.size() - 1, row.line);
    if (!allNumbers || count != 6) {
        refuseFile(path, label + ": нужно шесть чисел b0 b1 b2 a0 a1 a2, а их " +
                             std::to_string(count) + (allNumbers ? "" : " и не все они числа"));
    }
    for (const double value : row.values) {
        if (!std::isfinite(value)) {
            refuseFile(path, label + ": число не конечно");
        }
    }
    if (rows.size() > kMaxSections) {
        refuseFile(path, label + ": звеньев больше " + std::to_string(kMaxSections));
    }
}

std::vector<SosRow> textRows(const std::string& path, std::string_view text) {
    std::vector<SosRow> rows;
    int line = 0;
    for (std::size_t start = 0; start < text.size();) {
        // The last line may lack its '\n'; min turns npos into the end of the text.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        // Counted before blank and comment lines are skipped, so that messages give the line
        // number an editor shows.
        ++line;
        const std::vector<std::string_view> fields = fieldsOf(text.substr(start, end - start));
        start = end + 1;
        if (fields.empty()) {
            continue;
        }
        rows.push_back({{}, line});
        bool allNumbers = true;
        // Only six values are stored, but the full field count goes to checkRow, so a line of
        // seven numbers is refused and not cut short.
        for (std::size_t i = 0; i < fields.size() && i < 6; ++i) {
            const std::optional<double> value = numberOf(fields[i]);
            allNumbers = allNumbers && value.has_value();
            rows.back().values[i] = value.value_or(0);
        }
        checkRow(path, rows, fields.size(), allNumbers);
    }
    return rows;
}

void addJsonRow(const std::string& path, std::vector<SosRow>& rows, const JsonValue& row) {
    rows.push_back({});
    bool allNumbers = row.type == JsonValue::Type::Array;
    // Stops at the first item that is not a number, leaving allNumbers false for checkRow.
    for (std::size_t i = 0; allNumbers && i < row.items.size() && i < 6; ++i) {
        allNumbers = row.items[i].type == JsonValue::Type::Number;
        rows.back().values[i] = row.items[i].number;
    }
    checkRow(path, rows, row.items.size(), allNumbers);
}

// A member of the wrong type is refused just like a missing one. The result refers into the
// object, so it is valid only while that object lives.
const JsonValue& memberOf(const std::string& path, const JsonValue& object, std::string_view name,
                          JsonValue::Type type) {
    const JsonValue* value = object.member(name);
    if (value == nullptr || value->type != type) {
        refuseFile(path, "в отчете нет поля " + std::string(name) + " нужного вида");
    }
    return *value;
}

// A design report's sections in the file's A2 A1 A0 / B2 B1 B0 notation, as rows b0..a2.
std::vector<SosRow> reportRows(const std::string& path, const JsonValue& report) {
    std::vector<SosRow> rows;
    constexpr std::string_view kOrder[6] = {"A0", "A1", "A2", "B0", "B1", "B2"};
    for (const JsonValue& section :
         memberOf(path, report, "sections", JsonValue::Type::Array).items) {
        const JsonValue& raw = memberOf(path, section, "raw", JsonValue::Type::Object);
        JsonValue row;
        row.type = JsonValue::Type::Array;
        for (const std::string_view name : kOrder) {
            const JsonValue* value = raw.member(name);
            // A missing coefficient still takes its place in the row; otherwise the later ones
            // would move up, and B0 could be read as a numerator term.
            row.items.push_back(value != nullptr ? *value : JsonValue{});
        }
        addJsonRow(path, rows, row);
    }
    return rows;
}

SosFile jsonFile(const std::string& path, std::string_view text) {
    SosFile file;
    JsonValue document;
    // A list of rows is checked row by row as it is read: the first bad row, or the first
    // beyond the largest cascade, ends the reading.
    try {
        document = parseJson(text, [&](JsonValue&& row) { addJsonRow(path, file.rows, row); });
    } catch (const JsonError& error) {
        refuseFile(path, error.message);
    }
    if (document.type == JsonValue::Type::Array) {
        return file;
    }
    if (document.type != JsonValue::Type::Object || !isDesignReport(document)) {
        refuseFile(path,
                   "JSON должен быть списком строк из шести чисел или отчетом "
                   "zelmorin design --format json (zelmorin-design/1..7)");
    }
    file.rows = reportRows(path, document);
    file.report = std::move(document);
    return file;
}

// Has to run before normalisation, which brings A0 and B0 to 1 and so cannot work with a zero
// lead. In a row they are values 0 and 3.
void refuseZeroLead(const std::string& path, const SosRow& row, std::size_t index) {
    const std::string label = sectionLabel(index, row.line);
    if (row.values[0] == 0) {
        refuseFile(path, label + ": b0 = 0, звено не приводится к A0 = 1");
    }
    if (row.values[3] == 0) {
        refuseFile(path, label + ": a0 = 0, звено не приводится к B0 = 1");
    }
}

// A part as the file gives it, lead first, into its places (z^-2 first); negated when its lead
// is negative. Returns whether it was.
bool putPart(Section& section, std::span<const CoefficientPlace, 3> places, double z0, double z1,
             double z2) {
    const double sign = z0 < 0 ? -1.0 : 1.0;
    const std::array<double, 3> terms{z2, z1, z0};
    for (std::size_t i = 0; i < terms.size(); ++i) {
        section.*places[i].value = sign * terms[i];
    }
    return sign < 0;
}

// A first row of a transfer function (scipy's `ba` of a fifth-order filter: its numerator's
// six terms) normalises to binomial weights of 10 and more; the rows are then not sections.
void refuseLargeCoefficients(const std::string& path, const SosFile& file,
                             const CascadeDesign& design) {
    for (int k = 1; k <= design.sectionCount; ++k) {
        for (const CoefficientPlace& place : kCoefficientPlaces) {
            const double value = design.sectionCoeffs[k].*place.value;
            if (std::fabs(value) >= 8) {
                refuseFile(path, sectionLabel(static_cast<std::size_t>(k - 1),
                                              file.rows[static_cast<std::size_t>(k - 1)].line) +
                                     ": " + std::string(place.name) + " после нормировки " +
                                     shortNumber(value) +
                                     ", по модулю 8 или больше: не помещается в слово" +
                                     (k == 1 ? "; " + std::string(kSosRowsHint) : ""));
            }
        }
    }
}

// What makes a scale unusable: the analysis divides and multiplies by it.
std::string_view scaleFault(double scale) {
    if (!std::isfinite(scale)) {
        return "не конечен";
    }
    return scale == 0 ? "равен нулю" : "";
}

// Sections whose leading terms are far apart in magnitude scale to infinity or to nothing, and
// so may the product of many sections.
void refuseUnusableScales(const std::string& path, const SosFile& file,
                          const CascadeDesign& design) {
    for (int k = 1; k <= design.sectionCount; ++k) {
        if (const std::string_view fault = scaleFault(design.normFactor[k]); !fault.empty()) {
            refuseFile(path, sectionLabel(static_cast<std::size_t>(k - 1),
                                          file.rows[static_cast<std::size_t>(k - 1)].line) +
                                 ": коэффициент нормировки " + std::string(fault));
        }
    }
    if (const std::string_view fault = scaleFault(design.overallGain); !fault.empty()) {
        refuseFile(path, "общий коэффициент каскада (произведение коэффициентов нормировки) " +
                             std::string(fault));
    }
}

}  // namespace

void putSosCascade(const SosFile& file, const std::string& path, CascadeDesign& design,
                   CascadeDesign& raw) {
    design.sectionCount = static_cast<std::int16_t>(file.rows.size());
    bool inverted = false;
    for (std::size_t i = 0; i < file.rows.size(); ++i) {
        const SosRow& row = file.rows[i];
        refuseZeroLead(path, row, i);
        Section& section = design.sectionCoeffs[sectionNumberOf(i)];
        const auto& [b0, b1, b2, a0, a1, a2] = row.values;
        inverted = inverted != putPart(section, numeratorPlaces(), b0, b1, b2);
        inverted = inverted != putPart(section, denominatorPlaces(), a0, a1, a2);
    }
    raw = design;
    design = normaliseSections(raw);
    if (inverted) {
        design.overallGain = -design.overallGain;
    }
    refuseUnusableScales(path, file, design);
    refuseLargeCoefficients(path, file, design);
}

SosFile readSosFile(const std::string& path) {
    return parseSosText(path, readBoundedFile(path, kSosRead));
}

SosFile parseSosText(const std::string& path, std::string_view text) {
    // Editors on some systems start a UTF-8 text with a byte order mark.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    // A row of numbers cannot begin with '[' or '{', so this character settles the format without
    // looking at the file's name.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    SosFile file = first != std::string::npos && (text[first] == '[' || text[first] == '{')
                       ? jsonFile(path, text)
                       : SosFile{textRows(path, text), std::nullopt};
    // Catches an empty file, one with nothing but comments, and an empty JSON list alike.
    if (file.rows.empty()) {
        refuseFile(path, "нет ни одного звена");
    }
    return file;
}

}  // namespace zel
