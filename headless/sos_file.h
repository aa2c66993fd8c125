#pragma once
// A cascade designed elsewhere, read from a file: rows b0 b1 b2 a0 a1 a2 as numpy.savetxt
// writes scipy's sos arrays, a JSON list of such rows, or a design report (zelmorin-design/1..5).
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "headless/json_reader.h"
#include "model/design_state.h"

namespace zel {

// One section as the file gives it: (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2).
struct SosRow {
    std::array<double, 6> values{};  // b0, b1, b2, a0, a1, a2
    int line = 0;                    // the line of a text file it stands on, 0 for JSON
};

struct SosFile {
    std::vector<SosRow> rows;
    // The whole report when the file is a design report: its specification and
    // realisation are the defaults of the analysis.
    std::optional<JsonValue> report;
};

// Throws ProgramError: the run-time error of a file that cannot be opened or read (a directory,
// a pipe or a device is access denied, as for the program's other files); Refused ("--sos:
// FILE: ...") for one that is not a cascade, or holds a row without six finite numbers or more
// than kMaxSections rows.
SosFile readSosFile(const std::string& path);
// The same for a file's text, `path` naming it in the refusals.
SosFile parseSosText(const std::string& path, std::string_view text);

}  // namespace zel

namespace zel {

// The rows as the program's sections (A0 = b0, A1 = b1, A2 = b2, B0 = a0, B1 = a1, B2 = a2),
// normalised as a designed cascade is: sectionCount, sectionCoeffs, normFactor, overallGain.
// A section whose b0 or a0 is negative is taken with that polynomial negated, so that A0 and
// B0 are +1 as the simulator assumes; an odd number of negated polynomials makes overallGain
// negative, keeping the cascade's response what the file says. raw gets the design as read,
// before the normalisation. Throws ProgramError (Refused) for b0 = 0, a0 = 0, a normalisation
// factor or an overall gain that is not finite or is 0, and a normalised coefficient of magnitude
// 8 or more.
void putSosCascade(const SosFile& file, const std::string& path, CascadeDesign& design,
                   CascadeDesign& raw);

}  // namespace zel
