#include "headless/explore_command.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "headless/design_command.h"
#include "headless/design_run.h"
#include "headless/explore.h"
#include "headless/explore_map.h"
#include "headless/explore_reports.h"
#include "headless/report_numbers.h"

namespace zel {
namespace {

// One line on a terminal's stderr, rewritten in place: combinations done of all, the time
// taken and the time left at the pace so far. Nothing at all when stderr is not a terminal.
class ProgressLine {
  public:
    ProgressLine() : shown_(isatty(STDERR_FILENO) == 1) {}
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    ~ProgressLine() {
        if (drawn_) {
            std::fputs("\r\033[K", stderr);
        }
    }

    void update(std::size_t done, std::size_t total) {
        const auto now = std::chrono::steady_clock::now();
        if (!shown_ || (now - lastDrawn_ < std::chrono::milliseconds(100) && done < total)) {
            return;
        }
        lastDrawn_ = now;
        drawn_ = true;
        const double elapsed = std::chrono::duration<double>(now - start_).count();
        const double left = elapsed / static_cast<double>(done) * static_cast<double>(total - done);
        std::fprintf(stderr,
                     "\r\033[Kzelmorin explore: %zu из %zu, прошло %.1f с, осталось ~%.1f с", done,
                     total, elapsed, left);
        std::fflush(stderr);
    }

  private:
    bool shown_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastDrawn_{};
};

// The mask of a cascade read from a file comes from the options or the report in it.
void requireMask(const DesignOptions& options) {
    requireOption("--pass", !options.passHz.empty());
    requireOption("--stop", !options.stopHz.empty());
    requireOption("--attenuation", options.stopAttenuationDb > 0);
    requireOption("--ripple", options.passRippleDb > 0);
}

// A margin as large as the ripple allowed would ask for a pass band without any ripple.
void checkMargin(const DesignOptions& options) {
    if (!(options.marginDb >= 0 && options.marginDb < options.passRippleDb)) {
        throw ProgramError{ErrorCategory::Refused,
                           "--margin: запас не меньше 0 и меньше неравномерности " +
                               shortNumber(options.passRippleDb) + " дБ, задано " +
                               shortNumber(options.marginDb)};
    }
}

}  // namespace

int runExploreCommand(const std::vector<std::string>& arguments) {
    const DesignOptions options = parseHeadlessOptions(HeadlessCommand::Explore, arguments);
    if (options.helpWanted) {
        std::fputs(kExploreUsage, stdout);
        return 0;
    }
    Outputs outputs;
    openOutputs(outputs, options);
    auto base = std::make_unique<HeadlessDesign>();
    const DesignOptions completed = prepareCascade(options, *base);
    requireMask(completed);
    checkMargin(completed);
    noteUnstableFirstSection(HeadlessCommand::Explore, completed, *base);
    ExploreResult result;
    {
        ProgressLine progress;
        result =
            exploreGrid(*base, completed, options.jobs.value_or(0),
                        [&](std::size_t done, std::size_t total) { progress.update(done, total); });
    }
    // Everything is made before anything is written.
    std::optional<Picture> map;
    if (outputs.graph) {
        map = exploreMapPicture(result);
    }
    deliver(outputs, formatExploreReport(base->state.spec, base->state.design, result, options),
            map);
    return 0;
}

}  // namespace zel
