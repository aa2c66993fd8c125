#pragma once
// The response table and the section table of the result menu.
#include "model/design_state.h"

namespace zel {

void showResponseTable(const Specification& spec, const Realisation& real,
                       const AnalysisResults& analysis);
// The decibel column: 20 log10 of amplitude / signalAmplitude, never below -80.
double gainDb(double amplitude, double signalAmplitude);
void showSectionTable(const CascadeDesign& design, const AnalysisResults& analysis);

}  // namespace zel
