/*
 * Writes the result of a simulation as text, CSV or JSON. One list of head fields is built from
 * the run and shared by the three writers, so a field added there appears in each format; the
 * samples and the overflows follow it. The text uses the Russian labels and the other two the
 * fixed names. The text and CSV writers index the output by the input's positions, so the output
 * must be at least as long as the input.
 */
#include "headless/simulate_report.h"

#include <cstdio>
#include <vector>

#include "headless/coefficient_words.h"
#include "headless/json_writer.h"

namespace zel {
namespace {

// One value of the report's head, under its JSON and CSV name and its label in the text.
struct HeadField {
    std::string_view name;
    std::string_view label;
    // The printed form, filled for numbers as well; text and CSV use it as it stands.
    std::string value;
    // Tells JSON whether to write a number or a string.
    std::optional<std::int64_t> number;  // none for a name
};

HeadField numberField(std::string_view name, std::string_view label, std::int64_t value) {
    return {name, label, std::to_string(value), value};
}
HeadField nameField(std::string_view name, std::string_view label, std::string_view value) {
    return {name, label, std::string(value), std::nullopt};
}

// The words of the arithmetic: the program's own arithmetic unit and coefficient word,
// CMSIS-DSP's postShift, the general biquad's words and fraction bits.
void addArithmeticWords(const SimulationRun& run, std::vector<HeadField>& fields) {
    // Adds the fields that depend on the arithmetic, so the set of head fields differs between
    // runs: four for the program's own arithmetic, one for CMSIS-DSP, six for the general biquad.
    // A reader of the reports must look fields up by name, not by position.
    const Realisation& real = run.real;
    if (!run.target) {
        fields.push_back(numberField("aluBits", "разрядность АЛУ", real.aluBits));
        fields.push_back(numberField("coeffBits", "разрядность коэффициентов", real.coeffBits));
        fields.push_back(
            numberField("fractionBits", "дробных разрядов коэффициентов", fractionBits(real)));
        fields.push_back(
            nameField("quantise", "квантование коэффициентов", roundingName(real.rounding)));
        return;
    }
    if (const auto* cmsis = std::get_if<CmsisCascade>(&run.target->packed)) {
        fields.push_back(numberField("postShift", "postShift", cmsis->postShift));
        return;
    }
    // Whatever is not a CMSIS cascade is taken as the general one; std::get throws if the variant
    // holds something else, so a new kind of packed cascade needs its own branch above.
    const GeneralCascade& general = std::get<GeneralCascade>(run.target->packed);
    fields.push_back(
        numberField("coeffBits", "разрядность коэффициентов", general.words.coeffBits));
    fields.push_back(
        numberField("fractionBits", "дробных разрядов коэффициентов", general.fractionBits));
    fields.push_back(numberField("dataBits", "разрядность данных", general.words.dataBits));
    fields.push_back(numberField("accBits", "разрядность аккумулятора", general.words.accBits));
    // The enumerator's value is the index into the name table, so the two must keep the same
    // order; the overflow names below depend on this too.
    fields.push_back(nameField("rounding", "сужение аккумулятора",
                               kNarrowingNames[static_cast<int>(general.words.rounding)]));
    fields.push_back(nameField("overflow", "переполнение слова",
                               kWordOverflowNames[static_cast<int>(general.words.overflow)]));
}

std::vector<HeadField> headFields(const SimulationRun& run) {
    const Realisation& real = run.real;
    // The list order is the order in the reports. Without a target there is no input shift,
    // written as 0, and the word is that of the arithmetic unit.
    std::vector<HeadField> fields{
        nameField("arithmetic", "арифметика", arithmeticName(real.arithmetic)),
        numberField("adcBits", "разрядность АЦП", real.adcBits),
        numberField("inputShift", "сдвиг входа влево, разрядов",
                    run.target ? run.target->inputShift : 0),
        numberField("wordBits", "разрядность слова входа и выхода",
                    run.target ? run.target->wordBits() : real.aluBits),
    };
    addArithmeticWords(run, fields);
    fields.push_back(numberField("sectionCount", "число звеньев", run.sectionCount));
    fields.push_back(
        numberField("sampleCount", "отсчетов", static_cast<std::int64_t>(run.input.size())));
    fields.push_back(numberField("overflowCount", "переполнений", run.simulation.overflowCount));
    return fields;
}

std::string_view overflowKindText(OverflowKind kind) {
    return kind == OverflowKind::Wrapped ? "перенос" : "насыщение";
}

// A number right-aligned in `width` characters.
std::string column(std::int64_t value, int width) {
    // column(42, 9) gives seven blanks and 42. A number wider than the column is printed whole and
    // pushes the line out; the buffer holds any 64-bit value, but a width must stay below 32.
    char text[32];
    std::snprintf(text, sizeof text, "%*lld", width, static_cast<long long>(value));
    return text;
}

void addOverflowLines(const SimulationRun& run, std::string& out) {
    const Simulation& simulation = run.simulation;
    out += '\n';
    if (simulation.overflowCount == 0) {
        out += "Переполнений нет\n";
        return;
    }
    out += "Переполнения: " + std::to_string(simulation.overflowCount);
    // The count covers more than the list when the simulation kept only part of the overflows.
    // With 5000 counted and 1000 kept, the line gives 5000 and says that the first 1000 are
    // listed.
    if (simulation.overflows.size() < static_cast<std::size_t>(simulation.overflowCount)) {
        out += " (перечислены первые " + std::to_string(simulation.overflows.size()) + ")";
    }
    out += "\n   отсчет  звено  вид\n";
    for (const SimulatedOverflow& overflow : simulation.overflows) {
        // The widths 9 and 7 match the heading above, whose words end in the same columns.
        out += column(overflow.sample, 9) + column(overflow.section, 7) + "  " +
               std::string(overflowKindText(overflow.kind)) + '\n';
    }
}

std::string textReport(const SimulationRun& run, const DesignOptions& options) {
    std::string out = "Моделирование каскада\n";
    out += "  команда: " + options.command + '\n';
    for (const HeadField& field : headFields(run)) {
        out += "  " + std::string(field.label) + ": " + field.value + '\n';
    }
    out += run.target ? "Вход - слово АЦП, сдвинутое влево; выход - выходное слово арифметики\n"
                      : "Вход и выход - в шагах АЦП\n";
    // The heading is set for columns of 9, 10 and 13 characters, as the loop below prints them;
    // change them together.
    out += "\n        n      вход        выход\n";
    for (std::size_t i = 0; i < run.input.size(); ++i) {
        // Samples are numbered from 1 for the reader, while the arrays start at 0.
        out += column(static_cast<std::int64_t>(i + 1), 9) + column(run.input[i], 10) +
               column(run.simulation.output[i], 13) + '\n';
    }
    addOverflowLines(run, out);
    return out;
}

// A CSV field in quotes, its quotes doubled: the command line may hold commas and quotes.
std::string quotedField(std::string_view text) {
    // The text a "b" becomes "a ""b""" with its outer quotes, and empty text becomes a pair of
    // quotes.
    std::string quoted = "\"";
    for (const char ch : text) {
        quoted += ch == '"' ? "\"\"" : std::string(1, ch);
    }
    return quoted + '"';
}

std::string csvReport(const SimulationRun& run, const DesignOptions& options) {
    // Three tables share the output, each opened by a '#' line and parted by a blank one. Only the
    // command is quoted; the head values go in bare, so a name placed there must hold no comma,
    // quote or line end.
    std::string out = "# simulation\nfield,value\ncommand," + quotedField(options.command) + '\n';
    for (const HeadField& field : headFields(run)) {
        out += std::string(field.name) + ',' + field.value + '\n';
    }
    out += "\n# samples\nn,input,output\n";
    for (std::size_t i = 0; i < run.input.size(); ++i) {
        out += std::to_string(i + 1) + ',' + std::to_string(run.input[i]) + ',' +
               std::to_string(run.simulation.output[i]) + '\n';
    }
    // Lists the overflows that were kept; the full number is overflowCount in the head, which can
    // be larger. With none, the heading still stands alone, so the table is present in every
    // report.
    out += "\n# overflows\nsample,section,kind\n";
    for (const SimulatedOverflow& overflow : run.simulation.overflows) {
        out += std::to_string(overflow.sample) + ',' + std::to_string(overflow.section) + ',' +
               std::string(overflowKindName(overflow.kind)) + '\n';
    }
    return out;
}

// Writes the key together with its array, so it may be called only inside an open object.
void integerArray(JsonWriter& w, std::string_view name, std::span<const std::int32_t> values) {
    w.key(name);
    w.beginArray();
    for (const std::int32_t value : values) {
        w.integer(value);
    }
    w.endArray();
}

std::string jsonReport(const SimulationRun& run, const DesignOptions& options) {
    JsonWriter w;
    w.beginObject();
    w.key("schema");
    w.string(kSimulateSchema);
    w.key("command");
    w.string(options.command);
    // The head fields become members of the top object itself, beside schema and command, so their
    // names must not clash with those or with samples and overflows.
    for (const HeadField& field : headFields(run)) {
        w.key(field.name);
        if (field.number) {
            w.integer(*field.number);
        } else {
            w.string(field.value);
        }
    }
    w.key("samples");
    w.beginObject();
    // The two arrays run in parallel: an element's position plus 1 is the sample number the text
    // and CSV print.
    integerArray(w, "input", run.input);
    integerArray(w, "output", run.simulation.output);
    w.endObject();
    w.key("overflows");
    // The array is written even when empty, so a reader can rely on the key.
    w.beginArray();
    for (const SimulatedOverflow& overflow : run.simulation.overflows) {
        w.beginObject();
        w.key("sample");
        w.integer(overflow.sample);
        w.key("section");
        w.integer(overflow.section);
        w.key("kind");
        w.string(overflowKindName(overflow.kind));
        w.endObject();
    }
    w.endArray();
    w.endObject();
    return w.text;
}

}  // namespace

std::string_view overflowKindName(OverflowKind kind) {
    // These words are part of the CSV and JSON formats, unlike the Russian ones of the text
    // report; changing them changes what readers of those files must match.
    return kind == OverflowKind::Wrapped ? "wrapped" : "saturated";
}

// A simulation has no C form, so a request for the C format falls to the text report like any
// other remaining value.
std::string simulationReport(const SimulationRun& run, const DesignOptions& options) {
    switch (options.format) {
        case ReportFormat::Json:
            return jsonReport(run, options);
        case ReportFormat::Csv:
            return csvReport(run, options);
        default:
            return textReport(run, options);
    }
}

}  // namespace zel
