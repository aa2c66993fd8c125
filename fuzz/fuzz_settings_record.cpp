// The settings file's six-byte reals and the whole 72-byte record: every record loads, values
// are finite, and a save writes back exactly the bytes that were loaded (a real with a zero
// exponent is 0 and is written as six zero bytes). Any double the format can hold is stored
// within its 40 significant bits; a larger one or a non-finite one is refused.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/settings.h"
#include "fuzz/fuzz_check.h"
#include "platform/program_error.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The record's files go to a directory of the fuzzer's own, in memory where there is one.
void enterScratchDirectory() {
    static bool entered = false;
    if (entered) {
        return;
    }
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/zel-fuzz-settings-XXXXXX";
    ZEL_FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
    ZEL_FUZZ_CHECK(::chdir(pattern.c_str()) == 0);
    entered = true;
}

Bytes canonical(Bytes record) {
    for (std::size_t offset = 0; offset < 66; offset += 6) {
        if (record[offset] == 0) {
            std::memset(record.data() + offset, 0, 6);
        }
    }
    return record;
}

void checkReal6(const std::uint8_t* bytes) {
    zel::Real6 real{};
    std::memcpy(real.data(), bytes, real.size());
    const double value = zel::decodeReal6(real);
    ZEL_FUZZ_CHECK(std::isfinite(value));
    if (real[0] != 0) {
        ZEL_FUZZ_CHECK(zel::encodeReal6(value) == real);
    }
}

void checkDouble(double value) {
    try {
        const double stored = zel::decodeReal6(zel::encodeReal6(value));
        ZEL_FUZZ_CHECK(std::isfinite(value));
        if (std::fabs(value) >= 0x1p-128) {
            ZEL_FUZZ_CHECK(std::fabs(stored - value) <= std::fabs(value) * 0x1p-40);
        } else {
            ZEL_FUZZ_CHECK(std::fabs(stored) <= 0x1p-128);
        }
    } catch (const zel::ProgramError& error) {
        ZEL_FUZZ_CHECK(error.category == zel::ErrorCategory::FloatingPointOverflow);
        ZEL_FUZZ_CHECK(!std::isfinite(value) || std::fabs(value) >= 0x1p126);
    }
}

void checkRecordRoundTrip(const Bytes& record) {
    enterScratchDirectory();
    std::ofstream(zel::kSettingsFileName, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(record.data()),
               static_cast<std::streamsize>(record.size()));
    zel::SettingsRecord loaded{};
    zel::loadSettings(loaded);
    zel::saveSettings(loaded);
    std::ifstream in(zel::kSettingsFileName, std::ios::binary);
    const Bytes saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ZEL_FUZZ_CHECK(saved == canonical(record));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (std::size_t offset = 0; offset + 6 <= size; offset += 6) {
        checkReal6(data + offset);
    }
    if (size >= sizeof(double)) {
        double value = 0;
        std::memcpy(&value, data, sizeof value);
        checkDouble(value);
    }
    if (size >= zel::kSettingsRecordSize) {
        checkRecordRoundTrip(Bytes(data, data + zel::kSettingsRecordSize));
    }
    return 0;
}
