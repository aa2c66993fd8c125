#pragma once
// The reports of `zelmorin explore`: the figures of every combination and the verdict.
#include <string>

#include "headless/design_options.h"
#include "headless/design_run.h"
#include "headless/explore.h"

namespace zel {

// `base` is the prepared cascade: its specification holds the mask.
std::string exploreTextReport(const HeadlessDesign& base, const ExploreResult& result,
                              const DesignOptions& options);
std::string exploreJsonReport(const HeadlessDesign& base, const ExploreResult& result,
                              const DesignOptions& options);
std::string exploreCsvReport(const HeadlessDesign& base, const ExploreResult& result);

std::string formatExploreReport(const HeadlessDesign& base, const ExploreResult& result,
                                const DesignOptions& options);

}  // namespace zel
