// What reading a hostile cascade file costs: every allocation of this test program is counted,
// and the most memory held at once while a file is read is compared with the file's size.
#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "headless/design_options.h"
#include "headless/sos_file.h"
#include "tests/support/case_names.h"

namespace {

std::atomic<long long> heldBytes{0};
std::atomic<long long> mostHeldBytes{0};

void* counted(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    const long long held = heldBytes += static_cast<long long>(malloc_usable_size(block));
    for (long long most = mostHeldBytes;
         held > most && !mostHeldBytes.compare_exchange_weak(most, held);) {
    }
    return block;
}

void released(void* block) {
    if (block != nullptr) {
        heldBytes -= static_cast<long long>(malloc_usable_size(block));
        std::free(block);
    }
}

}  // namespace

void* operator new(std::size_t size) {
    return counted(size);
}
void* operator new[](std::size_t size) {
    return counted(size);
}
void operator delete(void* block) noexcept {
    released(block);
}
void operator delete[](void* block) noexcept {
    released(block);
}
void operator delete(void* block, std::size_t) noexcept {
    released(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    released(block);
}

namespace zel {
namespace {

// Just under the 16 MB the reader takes.
constexpr std::size_t kNumbers = 8388606;

std::string numbers(std::size_t count) {
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        text += i == 0 ? "0" : ",0";
    }
    return text;
}

struct HostileFile : NamedCase {
    std::string before;
    std::string after;
};

class SosFileMemoryTest : public ::testing::TestWithParam<HostileFile> {};

// The tree of a JSON text costs about a hundred bytes a value, a value may take two bytes of
// text: unbounded, a file of zeros costs fifty times its size and more.
TEST_P(SosFileMemoryTest, AHostileJsonFileIsRefusedHoldingAFewTimesItsSize) {
    const std::string text = GetParam().before + numbers(kNumbers) + GetParam().after;
    const long long start = heldBytes;
    mostHeldBytes = start;
    EXPECT_THROW(parseSosText("hostile.json", text), ProgramError);
    EXPECT_LT(mostHeldBytes - start, 4 * static_cast<long long>(text.size()));
}

INSTANTIATE_TEST_SUITE_P(Files, SosFileMemoryTest,
                         ::testing::Values(HostileFile{{"aListOfNumbers"}, "[", "]"},
                                           HostileFile{{"oneLongRow"}, "[[", "]]"},
                                           HostileFile{
                                               {"aReportWithALongList"},
                                               R"({"schema": "zelmorin-design/3", "other": [)",
                                               "]}"}),
                         CaseName());

}  // namespace
}  // namespace zel
