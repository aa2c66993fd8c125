// A cascade file of arbitrary bytes, as text rows or JSON: it is refused with a message or
// read into at most 20 sections that normalise to A0 = B0 = 1 with every coefficient below 8
// in magnitude, and never crashes or loops. What is read then goes the whole way analyse
// takes it (a design report's values as defaults, the check of the kind, the scaling pass and
// its gains, a short sweep) into a text report that holds no NaN and no infinity.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "headless/design_options.h"
#include "headless/design_run.h"
#include "headless/reports.h"
#include "headless/sos_file.h"
#include "model/design_state.h"
#include "platform/program_error.h"

namespace {

void checkSections(const zel::SosFile& file) {
    ZEL_FUZZ_CHECK(!file.rows.empty() && file.rows.size() <= zel::kMaxSections);
    auto s = std::make_unique<zel::DesignState>();
    zel::putSosCascade(file, "fuzz", s->design, s->raw);
    for (int k = 1; k <= s->design.sectionCount; ++k) {
        const zel::Section& section = s->design.sectionCoeffs[k];
        ZEL_FUZZ_CHECK(section.b0 == 1);
        ZEL_FUZZ_CHECK(section.a0 == 1);
        for (const double value : {section.b1, section.b2, section.a1, section.a2}) {
            ZEL_FUZZ_CHECK(std::fabs(value) < 8);
        }
    }
}

// The file analyse reads: one per process, written anew for every input and removed when the
// fuzzer ends.
struct CascadeFile {
    std::string path = "/tmp/fuzz_sos_file-" + std::to_string(::getpid()) + ".txt";
    CascadeFile() = default;
    CascadeFile(const CascadeFile&) = delete;
    CascadeFile& operator=(const CascadeFile&) = delete;
    ~CascadeFile() { ::unlink(path.c_str()); }
};

const std::string& cascadePath() {
    static const CascadeFile file;
    return file.path;
}

// A rows file gets the kind and the rate typed; a design report brings its own. The sweep is
// three points whatever the report says, so that an input costs milliseconds.
void analyseAndReport(std::string_view text) {
    std::ofstream(cascadePath(), std::ios::binary | std::ios::trunc) << text;
    std::vector<std::string> arguments{"--sos", cascadePath()};
    const bool report = !text.empty() && text.front() == '{';
    if (!report) {
        arguments.insert(arguments.end(), {"--fs", "8000", "--kind", "lp"});
    }
    const zel::DesignOptions typed =
        zel::parseHeadlessOptions(zel::HeadlessCommand::Analyse, arguments);
    auto design = std::make_unique<zel::HeadlessDesign>();
    zel::DesignOptions completed = zel::prepareCascade(typed, *design);
    const double rate = completed.sampleRateHz;
    completed.sweep = zel::SweepOption{rate / 8, 3 * rate / 8, rate / 8};
    zel::analyseCascade(completed, *design);
    const std::string shown = zel::textReport(zel::reportedDesign(*design), completed);
    for (const char* word : {"NAN", "INF", "nan", "inf"}) {
        ZEL_FUZZ_CHECK(shown.find(word) == std::string::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        checkSections(zel::parseSosText("fuzz", text));
        analyseAndReport(text);
    } catch (const zel::ProgramError& error) {
        // A refusal says why; anything else is the program's run-time error report, as the
        // command ends with it.
        ZEL_FUZZ_CHECK(error.category == zel::ErrorCategory::Refused
                           ? error.what()[0] != '\0'
                           : zel::runTimeNumberOf(error.category) != 0);
    }
    return 0;
}
