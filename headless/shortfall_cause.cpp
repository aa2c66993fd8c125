#include "headless/shortfall_cause.h"

#include <cmath>

#include "platform/number_format.h"

namespace zel {

std::string verdictDecibels(double value) {
    return std::isfinite(value) ? formatFixed(value, 0, 2) + " дБ" : "---";
}

namespace {

// Whether the measurement misses a figure's limit and the exact response of the quantised
// cascade misses it by at least half as much: then the coefficients, not the arithmetic, are
// the cause. A figure the measurement meets tells nothing of the cause of the other one.
// Figures are taken as "at least the limit" (the ripple negated).
bool coefficientsMissMostly(double measured, double exact, double limit) {
    return measured < limit && exact < limit && limit - exact >= (limit - measured) / 2;
}

}  // namespace

std::string shortfallCause(const CombinationFigures& f, const Mask& mask) {
    if (f.unstableSections > 0) {
        return "неустойчивые звенья (до или после квантования)";
    }
    if (f.sweepOverflows + f.referenceOverflows > 0) {
        return "переполнения: " + std::to_string(f.sweepOverflows + f.referenceOverflows) +
               (f.bits.arithmetic == ArithmeticKind::Native
                    ? " выходов на пределе АЛУ"
                    : " отсчетов звеньев с насыщением или переносом");
    }
    if (mask.noLimitCycles && f.limitCycles > 0) {
        return "предельные циклы при нулевом входе (" + std::to_string(f.limitCycles) +
               " вида, --no-limit-cycles)";
    }
    const bool responseHolds =
        f.rippleMarginDb >= mask.marginDb && f.attenuationMarginDb >= mask.marginDb;
    if (responseHolds && mask.snrDb && !(f.snrDb >= *mask.snrDb)) {
        return "шум округления: отношение сигнал/шум " + verdictDecibels(f.snrDb) +
               ", нужно не менее " + verdictDecibels(*mask.snrDb);
    }
    if (f.runLength.samples < f.runLength.neededSamples) {
        return "прогон " + std::to_string(f.runLength.samples) + " отсчетов короче нужных " +
               std::to_string(f.runLength.neededSamples) + ": переходный процесс не затух";
    }
    const std::string exact = "точная АЧХ квантованного каскада дает затухание " +
                              verdictDecibels(f.expectedAttenuationDb) + ", неравномерность " +
                              verdictDecibels(f.expectedRippleDb);
    if (coefficientsMissMostly(f.attenuationDb, f.expectedAttenuationDb,
                               mask.stopAttenuationDb + mask.marginDb) ||
        coefficientsMissMostly(-f.rippleDb, -f.expectedRippleDb,
                               -(mask.passRippleDb - mask.marginDb))) {
        return "квантование коэффициентов: " + exact;
    }
    return "шум арифметики: " + exact +
           ", а округление каждого звена до целого шага оставляет на выходе шум";
}

}  // namespace zel
