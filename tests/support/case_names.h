#pragma once
// Names of parameterised test cases, taken from each case's own `name`, so that ctest lists
// what a case tries instead of a dump of its bytes.
#include <gtest/gtest.h>

#include <string>

namespace zel {

struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
        return std::string(param.param.name);
    }
};

}  // namespace zel
