#include "headless/design_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "fixedpoint/stability.h"
#include "headless/design_options.h"
#include "headless/design_run.h"
#include "headless/graph_picture.h"
#include "headless/report_numbers.h"
#include "headless/reports.h"
#include "platform/png_writer.h"
#include "platform/program_error.h"
#include "platform/whole_file.h"

namespace zel {
namespace {

constexpr int kDone = 0;

void report(HeadlessCommand command, const std::string& line) {
    // A string_view need not end in a zero byte, which %s requires, hence the temporary string; it
    // lives until the call returns.
    std::fprintf(stderr, "zelmorin %s: %s\n", std::string(commandName(command)).c_str(),
                 line.c_str());
}

// An output named on the command line; the picture a command draws is design's and analyse's
// graph, explore's map.
struct OutputOption {
    std::string_view option;
    std::string_view what;
    const std::string& path;
};

OutputOption pictureOption(const DesignOptions& options) {
    if (options.commandKind == HeadlessCommand::Explore) {
        return {"--map", "карты", options.mapPath};
    }
    return {"--graph", "графика", options.graphPath};
}

// Two outputs into one file would leave only the one written last.
void refuseOneFileTwice(const Outputs& outputs, const OutputOption& picture) {
    if (!outputs.graph) {
        return;
    }
    const FileIdentity graph = outputs.graph->identity();
    if (outputs.report && outputs.report->identity() == graph) {
        throw ProgramError{
            ErrorCategory::Refused,
            withoutControls("--output, " + std::string(picture.option) + ": один и тот же файл " +
                            picture.path + " для отчета и " + std::string(picture.what))};
    }
    if (!outputs.report && identityOfDescriptor(STDOUT_FILENO) == graph) {
        throw ProgramError{
            ErrorCategory::Refused,
            withoutControls(std::string(picture.option) + ": " + picture.path +
                            " - это стандартный вывод, куда идет отчет; задайте отчету --output")};
    }
}

// A file the run reads: the cascade's, simulate's samples.
struct InputOption {
    std::string_view option;
    std::string_view what;
    const std::string& path;
};

// An output over a file the run reads would destroy the very input of the run.
void refuseOutputOverInput(const std::optional<FileReplacement>& output, const OutputOption& named,
                           const InputOption& read) {
    if (!output || read.path.empty()) {
        return;
    }
    if (const std::optional<FileIdentity> input = identityOfName(read.path);
        input && output->identity() == *input) {
        throw ProgramError{
            ErrorCategory::Refused,
            withoutControls(std::string(named.option) + ", " + std::string(read.option) + ": " +
                            named.path + " - это " + std::string(read.what) + " " + read.path +
                            ", он не перезаписывается")};
    }
}

}  // namespace

void openOutputs(Outputs& outputs, const DesignOptions& options) {
    const OutputOption picture = pictureOption(options);
    if (!options.outputPath.empty()) {
        outputs.report.emplace(options.outputPath, exportRules(options.outputPath));
    }
    if (!picture.path.empty()) {
        outputs.graph.emplace(picture.path, exportRules(picture.path));
    }
    refuseOneFileTwice(outputs, picture);
    for (const InputOption read : {InputOption{"--sos", "файл каскада звеньев", options.sosPath},
                                   InputOption{"--input", "файл отсчетов", options.inputPath}}) {
        refuseOutputOverInput(outputs.report, {"--output", "отчета", options.outputPath}, read);
        refuseOutputOverInput(outputs.graph, picture, read);
    }
}

namespace {

void printReport(const std::string& text) {
    // A full disk or a closed pipe must not pass for a delivered report.
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        throw ProgramError(ErrorCategory::DiskWriteError, "отчет не записывается",
                           "стандартный вывод", std::strerror(errno));
    }
}

}  // namespace

void deliver(Outputs& outputs, const std::string& text, const std::optional<Picture>& graph) {
    const std::vector<std::uint8_t> png = graph ? encodePng(*graph) : std::vector<std::uint8_t>{};
    std::vector<NewContents> files;
    if (outputs.report) {
        files.push_back({*outputs.report, text});
    }
    if (outputs.graph) {
        files.push_back({*outputs.graph,
                         std::string_view(reinterpret_cast<const char*>(png.data()), png.size())});
    }
    // Standard output cannot be taken back and may fail late (a full device, a closed pipe):
    // it is written once every file is prepared and before any is committed.
    replaceTogether(files, [&] {
        if (!outputs.report) {
            printReport(text);
        }
    });
}

void noteUnstableFirstSection(HeadlessCommand command, const DesignOptions& options,
                              const HeadlessDesign& design) {
    if (!options.sosPath.empty() &&
        poleOnOrOutsideUnitCircle(design.state.design.sectionCoeffs[1])) {
        report(command, withoutControls("--sos: " + options.sosPath +
                                        ": звено 1 неустойчиво уже до квантования; " +
                                        std::string(kSosRowsHint)));
    }
}

int runDesignCommand(const std::vector<std::string>& arguments, HeadlessCommand command) {
    const DesignOptions options = parseHeadlessOptions(command, arguments);
    if (options.helpWanted) {
        std::fputs(usageOf(command), stdout);
        return kDone;
    }
    Outputs outputs;
    openOutputs(outputs, options);
    // The record is large; it lives on the heap, zero-filled like the program's own.
    auto design = std::make_unique<HeadlessDesign>();
    runHeadlessDesign(options, *design);
    noteUnstableFirstSection(command, options, *design);
    // Everything is made before anything is written: a refused graph leaves no report.
    std::optional<Picture> graph;
    if (outputs.graph) {
        Realisation real = design->state.real;
        auto analysis = std::make_unique<AnalysisResults>(design->state.analysis);
        if (!options.sweep) {
            keepGraphedPart(real, *analysis);
        }
        graph = responseGraphPicture(real, *analysis);
    }
    deliver(outputs, formatReport(reportedDesign(*design), options), graph);
    return kDone;
}

}  // namespace zel
