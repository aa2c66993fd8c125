#pragma once
// The reports of `zelmorin explore`: the figures of every combination and the verdict.
#include <string>

#include "headless/design_options.h"
#include "headless/explore.h"
#include "model/design_state.h"

namespace zel {

// `spec` holds the mask, `design` is the prepared cascade the combinations realise.
std::string exploreTextReport(const Specification& spec, const CascadeDesign& design,
                              const ExploreResult& result, const DesignOptions& options);
std::string exploreJsonReport(const Specification& spec, const CascadeDesign& design,
                              const ExploreResult& result, const DesignOptions& options);
std::string exploreCsvReport(const ExploreResult& result);

std::string formatExploreReport(const Specification& spec, const CascadeDesign& design,
                                const ExploreResult& result, const DesignOptions& options);

}  // namespace zel
