/*
 * Turns a refusal or a root finder failure into Russian text, in two forms: short lines for a box
 * and a single running sentence. A refusal's text also carries the group of values it concerns,
 * and refusedOptions maps that group to command-line options. The wording and the group are chosen
 * together for each reason, so a new reason needs both.
 */
#include "design/refusal_texts.h"

namespace zel {
namespace {

using Reason = DesignRefusal::Reason;

// The box's lines saying in which order the edges of a kind must stand, as the dialog names
// them.
std::vector<std::string> edgeOrderLines(FilterKind filterKind) {
    switch (filterKind) {
        case FilterKind::LowPass:
            return {"пропускания < задержки"};
        case FilterKind::HighPass:
            return {"задержки < пропускания"};
        case FilterKind::BandPass:
            return {"задержки 1 < пропускания 1 <", "< пропускания 2 < задержки 2"};
        case FilterKind::BandStop:
            return {"пропускания 1 < задержки 1 <", "< задержки 2 < пропускания 2"};
    }
    // Reached only when the value is none of the four kinds; there is no vector to return here, so
    // the call must not come back.
    failRangeCheck();
}

// The heading is followed by one line for low-pass and high-pass or two for the band kinds. Only
// these lines name the required order; the one-sentence form stops after "нужно" and a space.
RefusalText edgesOutOfOrder(FilterKind filterKind) {
    std::vector<std::string> lines{"Граничные частоты не по порядку. Нужно:"};
    for (std::string& line : edgeOrderLines(filterKind)) {
        lines.push_back(std::move(line));
    }
    return {std::move(lines), RefusedValues::Edges, "граничные частоты не по порядку, нужно "};
}

}  // namespace

RefusalText refusalText(const DesignRefusal& refusal) {
    const std::string order = std::to_string(refusal.order);
    switch (refusal.reason) {
        case Reason::BadSampleRate:
            return {{"Частота дискретизации", "должна быть больше 0"},
                    RefusedValues::SampleRate,
                    "частота дискретизации должна быть больше 0"};
        case Reason::EdgeOutOfRange:
            return {{"Граничные частоты должны быть больше 0",
                     "и меньше половины частоты дискретизации"},
                    RefusedValues::Edges,
                    "граничные частоты должны быть больше 0 и меньше половины частоты "
                    "дискретизации"};
        case Reason::EdgesOutOfOrder:
            return edgesOutOfOrder(refusal.filterKind);
        case Reason::BadLevels:
            return {{"Нужно: затухание гарант. >", "> неравномерность зат. > 0"},
                    RefusedValues::Levels,
                    "нужно затухание > неравномерность > 0"};
        case Reason::OrderTooSmall:
            return {{"Порядок фильтра " + order + " меньше 1:", "проверьте требования к фильтру"},
                    RefusedValues::Requirements,
                    "порядок фильтра " + order + " меньше 1, проверьте требования"};
        // The braces give limit its own scope; without them the jump to the next case would cross
        // its initialisation and not compile. Order 25 with limit 20 reads "Порядок фильтра 25
        // больше", "допустимого 20."
        case Reason::OrderTooLarge: {
            const std::string limit = std::to_string(refusal.limit);
            return {{"Порядок фильтра " + order + " больше", "допустимого " + limit + ".",
                     "Ослабьте требования к фильтру"},
                    RefusedValues::Requirements,
                    "порядок фильтра " + order + " больше допустимого " + limit +
                        ", ослабьте требования"};
        }
        // Leaves the switch for the general text below, which also serves a value that matches no
        // case.
        case Reason::NotFinite:
            break;
    }
    return {{"Расчет фильтра дал недопустимые", "числа. Измените требования"},
            RefusedValues::Requirements,
            "расчет фильтра дал недопустимые числа, измените требования"};
}

// The views point at string literals, so they stay valid after the return.
std::vector<std::string_view> refusedOptions(RefusedValues concerns) {
    switch (concerns) {
        case RefusedValues::SampleRate:
            return {"--fs"};
        case RefusedValues::Edges:
            return {"--pass", "--stop"};
        case RefusedValues::Levels:
            return {"--attenuation", "--ripple"};
        case RefusedValues::Requirements:
            break;
    }
    // Requirements covers the options of both Edges and Levels, but not the sample rate.
    return {"--pass", "--stop", "--attenuation", "--ripple"};
}

RootFinderText rootFinderText(RootFinderFailure::Reason reason) {
    if (reason == RootFinderFailure::Reason::ZeroLeadingCoefficient) {
        return {"Коэффициент при старшей", "равен нулю",
                "разложение полинома невозможно: коэффициент при старшей степени равен нулю"};
    }
    // Every reason other than a zero leading coefficient ends here. The 500 is written into the
    // text, so it does not follow a change to the root finder's limit.
    return {"Решение не найдено", "за 500 итераций",
            "разложение полинома не удалось: решение не найдено за 500 итераций"};
}

}  // namespace zel
