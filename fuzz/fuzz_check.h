#pragma once
// A property a fuzz target checks: when it fails, the input is a finding. abort() makes
// libFuzzer keep the input as a crash artifact and stop with an error.
#include <cstdio>
#include <cstdlib>

#define ZEL_FUZZ_CHECK(condition)                                                                 \
    do {                                                                                          \
        if (!(condition)) {                                                                       \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                         \
        }                                                                                         \
    } while (false)
