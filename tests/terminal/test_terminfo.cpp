// Terminfo strings as the terminal receives them.
#include <gtest/gtest.h>

#include "platform/terminal/terminfo.h"

namespace zel {
namespace {

TEST(WithoutPadding, PaddingMarksAreTakenOutAndEverythingElseKept) {
    struct Case {
        std::string_view capability;
        std::string_view sent;
    };
    for (const Case& c : {
             Case{"\x1b[m\x0f$<2>", "\x1b[m\x0f"},       // vt100 sgr0
             Case{"\x1b[H\x1b[J$<50>", "\x1b[H\x1b[J"},  // vt100 clear
             Case{"$<5*/>\x1b[K$<1.5*>", "\x1b[K"},      // proportional and mandatory
             Case{"\x1b[?25h", "\x1b[?25h"},
             Case{"cost $<x> and $<", "cost $<x> and $<"},  // not padding: kept as it is
             Case{"$<>", "$<>"},
             Case{"", ""},
         }) {
        EXPECT_EQ(withoutPadding(c.capability), c.sent) << ::testing::PrintToString(c.capability);
    }
}

}  // namespace
}  // namespace zel
