#pragma once
// Names of parameterised test cases, taken from each case's own `name`, so that ctest and the
// failure messages say what a case tries instead of dumping its bytes.
#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>

namespace zel {

// The first member of a case: its name. A case derived from it prints as its name.
struct NamedCase {
    const char* name;
};

template <std::derived_from<NamedCase> Case>
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
        return std::string(param.param.name);
    }
};

}  // namespace zel
