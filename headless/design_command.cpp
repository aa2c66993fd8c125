#include "headless/design_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "headless/design_options.h"
#include "headless/design_run.h"
#include "headless/graph_picture.h"
#include "headless/reports.h"
#include "platform/png_writer.h"
#include "platform/runtime_error.h"
#include "platform/whole_file.h"

namespace zel {
namespace {

constexpr int kDone = 0;
constexpr int kDesignFailed = 1;
constexpr int kRefused = 2;

void report(const std::string& line) {
    std::fprintf(stderr, "zelmorin design: %s\n", line.c_str());
}

void deliver(const DesignOptions& options, const std::string& text) {
    if (options.outputPath.empty()) {
        // A full disk or a closed pipe must not pass for a delivered report.
        if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
            throw RunTimeError(kDiskWriteError, "отчет не записывается", "стандартный вывод",
                               std::strerror(errno));
        }
    } else {
        writeFileWhole(options.outputPath, text);
    }
}

}  // namespace

int runDesignCommand(const std::vector<std::string>& arguments) {
    try {
        const DesignOptions options = parseDesignOptions(arguments);
        if (options.helpWanted) {
            std::fputs(kDesignUsage, stdout);
            return kDone;
        }
        // The record is large; it lives on the heap, zero-filled like the program's own.
        auto design = std::make_unique<HeadlessDesign>();
        runHeadlessDesign(options, *design);
        // Everything is made before anything is written: a refused graph leaves no report.
        std::optional<Picture> graph;
        if (!options.graphPath.empty()) {
            graph = responseGraphPicture(*design);
        }
        deliver(options, formatReport(*design, options));
        if (graph) {
            writePng(*graph, options.graphPath);
        }
        return kDone;
    } catch (const UsageError& error) {
        report(error.message);
        return kRefused;
    } catch (const DesignFailure& failure) {
        report(failure.message);
        return kDesignFailed;
    } catch (const RunTimeError& error) {
        std::fputs(describeRunTimeError(error).c_str(), stderr);
        return error.code;
    }
}

}  // namespace zel
