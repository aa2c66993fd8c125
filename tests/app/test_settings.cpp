/*
 * Checks two layers of settings storage: the six-byte Real6 number format, and the loading and
 * saving of one 72-byte record made of eleven such numbers and three 16-bit integers. The format
 * tests run tables of values and bytes through encodeReal6 and decodeReal6. The file tests share a
 * fixture that makes a fresh temporary directory the working directory, because the settings file
 * goes by a relative name. Errors arrive as ProgramError, caught in the process by runTimeErrorOf
 * or, where permission bits matter, turned into the exit code of a forked child. Working
 * directory, umask and file size limit belong to the whole process, so the code that changes one
 * also puts it back.
 */
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/settings.h"
#include "platform/program_error.h"
#include "tests/support/full_disk.h"
#include "tests/support/run_time_error_of.h"

namespace zel {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// ---- Real6 ---------------------------------------------------------------------------------

struct EncodeCase {
    double value;
    Real6 bytes;
};

// Byte 0 is the exponent plus 129, and 0 there means the value zero. Bytes 1 to 5 hold 39 fraction
// bits, lowest byte first, with the sign in the top bit of byte 5 and the leading one left out.
// For 3.0 = 1.5 * 2^1 the exponent byte is 1 + 129 = 0x82, and the fraction 0.5 sets the highest
// fraction bit, 0x40 in byte 5.
TEST(Real6Test, EncodesValuesToTheirBytes) {
    // The small inputs mark the lower end: 2^-128 has exponent byte 1, the least that is not zero,
    // and a value nearer to zero becomes six zero bytes, without a sign bit even when it was
    // negative.
    const EncodeCase cases[] = {
        {1.0, {0x81, 0, 0, 0, 0, 0}},
        {2.0, {0x82, 0, 0, 0, 0, 0}},
        {-2.0, {0x82, 0, 0, 0, 0, 0x80}},
        {0.5, {0x80, 0, 0, 0, 0, 0}},
        {3.0, {0x82, 0, 0, 0, 0, 0x40}},
        // 0.6 * 2^39 = 329853488332.8: the first dropped bit rounds the last byte up (C -> D).
        {0.1, {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}},
        // All 39 kept bits set and the first dropped bit set: the carry gives 2.0.
        {2.0 - std::ldexp(1.0, -41), {0x82, 0, 0, 0, 0, 0}},
        {2.0 - std::ldexp(1.0, -40), {0x82, 0, 0, 0, 0, 0}},
        {2.0 - std::ldexp(1.0, -39), {0x81, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        // Exactly half of the last kept bit goes away from zero, on either side.
        {1.0 + std::ldexp(1.0, -40), {0x81, 0x01, 0, 0, 0, 0}},
        {-(1.0 + std::ldexp(1.0, -40)), {0x81, 0x01, 0, 0, 0, 0x80}},
        // Only the first dropped bit decides: all ones below a zero there do not round up.
        {1.0 + std::ldexp(1.0, -40) - std::ldexp(1.0, -52), {0x81, 0, 0, 0, 0, 0}},
        {std::ldexp(1.0, -128), {0x01, 0, 0, 0, 0, 0}},
        {std::nextafter(std::ldexp(1.0, -128), 0.0), {0, 0, 0, 0, 0, 0}},
        {-std::nextafter(std::ldexp(1.0, -128), 0.0), {0, 0, 0, 0, 0, 0}},
        {std::numeric_limits<double>::denorm_min(), {0, 0, 0, 0, 0, 0}},
        {0.0, {0, 0, 0, 0, 0, 0}},
        {-0.0, {0, 0, 0, 0, 0, 0}},
        // The largest storable value, 2^127 - 2^87, from the largest input that does not
        // round up to 2^127.
        {std::nextafter(std::ldexp(1.0, 127) - std::ldexp(1.0, 86), 0.0),
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        {-(std::ldexp(1.0, 127) - std::ldexp(1.0, 87)), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodeReal6(c.value), c.bytes) << c.value;
    }
}

// 2^127 would need the exponent byte 127 + 129 = 256, one more than a byte holds. The limit
// applies after rounding: 2^127 - 2^86 lies half a step above the largest storable value, so it
// rounds up to 2^127 and is refused as well. Infinities and NaN have no encoding and give the same
// error.
TEST(Real6Test, ValuesThatCannotBeStoredAreAFloatingPointOverflow) {
    const double cases[] = {
        std::ldexp(1.0, 127),
        -std::ldexp(1.0, 127),
        std::nextafter(std::ldexp(1.0, 127), 0.0),
        std::ldexp(1.0, 127) - std::ldexp(1.0, 86),  // rounds up to 2^127
        -(std::ldexp(1.0, 127) - std::ldexp(1.0, 86)),
        1e300,
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
    };
    for (double value : cases) {
        try {
            encodeReal6(value);
            // Reached only when encodeReal6 returns normally. An exception of another type is not
            // caught here and fails the test through the framework.
            ADD_FAILURE() << value << " was stored";
        } catch (const ProgramError& error) {
            EXPECT_EQ(error.category, ErrorCategory::FloatingPointOverflow) << value;
        }
    }
}

struct DecodeCase {
    Real6 bytes;
    double value;
};

// These comparisons are exact: a Real6 has 40 significant bits with the implied one, which fit in
// the 53 of a double. For 0.1 the stored bits with the leading one put back are 0xCCCCCCCCCD, and
// the exponent 0x7D - 129 = -4 less the 39 fraction bits gives the factor 2^-43. The last two rows
// set single bits to pin the byte order: bit 0 of byte 1 is worth 2^-39, bit 0 of byte 4 is worth
// 2^-15.
TEST(Real6Test, DecodesBytesToTheirValues) {
    const DecodeCase cases[] = {
        {{0x81, 0, 0, 0, 0, 0}, 1.0},
        {{0x82, 0, 0, 0, 0, 0x80}, -2.0},
        {{0x82, 0, 0, 0, 0, 0x40}, 3.0},
        {{0x01, 0, 0, 0, 0, 0}, std::ldexp(1.0, -128)},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, std::ldexp(1.0, 127) - std::ldexp(1.0, 87)},
        {{0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}, std::ldexp(0xCCCCCCCCCDULL * 1.0, -43)},
        {{0x81, 0x01, 0x00, 0x00, 0x00, 0x00}, 1.0 + std::ldexp(1.0, -39)},
        {{0x81, 0x00, 0x00, 0x00, 0x01, 0x00}, 1.0 + std::ldexp(1.0, -15)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeReal6(c.bytes), c.value) << c.value;
    }
}

TEST(Real6Test, AZeroExponentIsZeroWhateverTheOtherBytesHold) {
    const Real6 cases[] = {
        {0, 0x12, 0x34, 0x56, 0x78, 0x1A},
        {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0, 0, 0, 0, 0, 0x80},
    };
    for (const auto& bytes : cases) {
        const double value = decodeReal6(bytes);
        EXPECT_EQ(value, 0.0);
        // The comparison above accepts -0.0 too, since both zeros compare equal, so the sign needs
        // its own check.
        EXPECT_FALSE(std::signbit(value)) << "a zero default must not show as -0";
    }
}

// Loading and saving a record must not change numbers the user left alone. That holds for bytes
// with a nonzero exponent, because decoding loses nothing and encoding then has nothing to round.
// A zero exponent with other bytes set would come back as six zero bytes, so no such case is
// listed.
TEST(Real6Test, StoredBytesAreWrittenBackUnchanged) {
    const Real6 cases[] = {
        {0x81, 0, 0, 0, 0, 0},
        {0x01, 0x01, 0x02, 0x03, 0x04, 0x05},
        {0x8D, 0x11, 0x22, 0x33, 0x44, 0x55},
        {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0xCC},
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0xFE, 0x00, 0x00, 0x00, 0x00, 0x80},
    };
    for (const auto& bytes : cases) {
        EXPECT_EQ(encodeReal6(decodeReal6(bytes)), bytes);
    }
}

TEST(Real6Test, TypicalValuesSurviveARoundTripToThirtyNineFractionBits) {
    // Values with at most 40 significant bits come back exactly.
    const double exact[] = {8000, 1234.5, 0.5, 40, 44100, 3400, 0.25, -12.75, 12, 24, 16, 2047};
    for (double value : exact) {
        EXPECT_EQ(decodeReal6(encodeReal6(value)), value);
    }
    // Others come back to within half of the last kept bit.
    const double rounded[] = {0.1, 1.0 / 3, 3.14159, 6.28318, 0.01, 123456.789, -9.87e-20, 6.02e23};
    // The last kept bit of a value in [2^e, 2^(e+1)) is worth 2^(e-39), so rounding is off by at
    // most 2^(e-40), which is no more than the value times 2^-40. The second check makes sure that
    // the sample really exercises rounding and does not belong in the exact list.
    for (double value : rounded) {
        const double back = decodeReal6(encodeReal6(value));
        EXPECT_LE(std::fabs(back - value), std::ldexp(std::fabs(value), -40)) << value;
        EXPECT_NE(back, value) << value << " was expected to need rounding";
    }
}

// ---- the file ------------------------------------------------------------------------------

// One record whose bytes were worked out by hand, field by field in file order.
const Bytes kHandBuiltBytes = {
    0x8A, 0x00, 0x00, 0x00, 0x00, 0x7A,  // 0  passEdgeHighHz 1000
    0x88, 0x00, 0x00, 0x00, 0x80, 0x7A,  // 6  passEdgeLowHz 250.5
    0x87, 0x00, 0x00, 0x00, 0x00, 0x7A,  // 12 stopEdgeLowHz 125
    0x8B, 0x00, 0x00, 0x00, 0x80, 0x3B,  // 18 stopEdgeHighHz 1500
    0x8D, 0x00, 0x00, 0x00, 0x00, 0x7A,  // 24 sampleRateHz 8000
    0x86, 0x00, 0x00, 0x00, 0x00, 0x20,  // 30 stopAttenuationDb 40
    0x8B, 0x00, 0x00, 0x00, 0xE0, 0xFF,  // 36 signalAmplitude -2047
    0x84, 0x00, 0x00, 0x00, 0x00, 0x20,  // 42 sweepStartHz 10
    0x8C, 0x00, 0x00, 0x00, 0x60, 0x79,  // 48 sweepEndHz 3990
    0x80, 0x00, 0x00, 0x00, 0x00, 0x00,  // 54 passRippleDb 0.5
    0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C,  // 60 sweepStepHz 0.1 to 39 bits
    0x0C, 0x00, 0x2C, 0x01, 0xFE, 0xFF,  // 66 adcBits 12, aluBits 300, coeffBits -2
};

// The same record as kHandBuiltBytes, as values. Change the two together: tests load the bytes and
// expect this record, and save this record and expect the bytes. As a worked field, 1000 =
// 1.953125 * 2^9 gives exponent byte 9 + 129 = 0x8A and top fraction byte 0.953125 * 128 = 122 =
// 0x7A.
SettingsRecord handBuiltRecord() {
    SettingsRecord r;
    r.passEdgeHighHz = 1000;
    r.passEdgeLowHz = 250.5;
    r.stopEdgeLowHz = 125;
    r.stopEdgeHighHz = 1500;
    r.sampleRateHz = 8000;
    r.stopAttenuationDb = 40;
    r.signalAmplitude = -2047;
    r.sweepStartHz = 10;
    r.sweepEndHz = 3990;
    r.passRippleDb = 0.5;
    // The double 0.1 would not do here: the file keeps 39 fraction bits, so the loaded number
    // differs slightly from it and an exact comparison would fail.
    r.sweepStepHz = std::ldexp(0xCCCCCCCCCDULL * 1.0, -43);
    r.adcBits = 12;
    r.aluBits = 300;
    r.coeffBits = -2;
    return r;
}

// Every field has a different nonzero value, so swapped, skipped or defaulted fields show up in a
// comparison. Small whole numbers are stored exactly, so the record also survives a save and a
// load unchanged.
SettingsRecord distinctRecord() {
    SettingsRecord r;
    r.passEdgeHighHz = 3;
    r.passEdgeLowHz = 5;
    r.stopEdgeLowHz = 7;
    r.stopEdgeHighHz = 9;
    r.sampleRateHz = 11;
    r.stopAttenuationDb = 13;
    r.signalAmplitude = 15;
    r.sweepStartHz = 17;
    r.sweepEndHz = 19;
    r.passRippleDb = 21;
    r.sweepStepHz = 23;
    r.adcBits = 25;
    r.aluBits = 27;
    r.coeffBits = 29;
    return r;
}

void writeFile(const std::string& name, const Bytes& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    // ASSERT in a helper returns from the helper only: the test is marked as failed, but its body
    // goes on after the call.
    ASSERT_TRUE(out.good()) << name;
}

// A file that cannot be opened reads as an empty vector and raises no failure here. saveOnFullDisk
// relies on this when no settings file exists.
Bytes readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// How an action run in a child process ended: the run-time error code (0 when it succeeded)
// and the report main() would print for it.
struct ChildOutcome {
    // Besides the run-time numbers, the child uses three codes of its own: 253 when the report
    // could not be written to the pipe, 254 when root could not be given up, 255 for an exception
    // other than ProgramError.
    int code = -1;
    std::string report;
};

// Runs the action in a child process without the privileges of root, so that permission bits
// are obeyed.
ChildOutcome asOrdinaryUser(const std::function<void()>& action) {
    // Giving up root cannot be undone, so it happens in a forked child and the test process keeps
    // its rights for checking and cleaning up. The child inherits the working directory, so
    // relative names still lead to the fixture's directory. Only the exit code and the piped text
    // come back: changes the action makes to variables, and expectations that fail inside it, stay
    // in the child.
    int reportPipe[2];
    EXPECT_EQ(::pipe(reportPipe), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(reportPipe[0]);
        constexpr uid_t kNobody = 65534;
        // The order matters: once the user id is changed, the process may no longer change its
        // groups. Supplementary groups are dropped too, as they could still grant access. When the
        // tests do not run as root, this is skipped and the child stays the same user.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(254);
        }
        int code = 0;
        try {
            action();
        } catch (const ProgramError& error) {
            code = runTimeNumberOf(error.category);
            const std::string report = describeRunTimeError(error);
            if (::write(reportPipe[1], report.data(), report.size()) < 0) {
                code = 253;
            }
        } catch (...) {
            code = 255;
        }
        ::_exit(code);
    }
    ::close(reportPipe[1]);
    ChildOutcome outcome;
    std::array<char, 512> buffer{};
    // Read to the end before waiting, so that the child cannot block on a full pipe while the
    // parent waits for it. The end is seen only because the parent has closed its own copy of the
    // write end.
    for (ssize_t got; (got = ::read(reportPipe[0], buffer.data(), buffer.size())) > 0;) {
        outcome.report.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(reportPipe[0]);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    outcome.code = WEXITSTATUS(status);
    return outcome;
}

int codeAsOrdinaryUser(const std::function<void()>& action) {
    return asOrdinaryUser(action).code;
}

// Gives a test an empty private directory and makes it the working directory, where
// kSettingsFileName is then looked up.
class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "zel-settings-XXXXXX";
        // mkdtemp writes the chosen name over the X characters in the string itself, so dir_ can
        // be taken from pattern only afterwards. The directory is created with access for its
        // owner alone, which is why tests that use another user widen it first.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        home_ = fs::current_path();
        fs::current_path(dir_);
    }
    void TearDown() override {
        // Leave the directory before deleting it, so that the process does not go on in a removed
        // one. Owner rights are added back because some tests take write access away, and without
        // it an ordinary user could not remove the entries.
        fs::current_path(home_);
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }

    // The names in the working directory: a failed save must leave no temporary file.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            names.push_back(entry.path().filename().string());
        }
        // A directory iterator gives names in no particular order. Expected lists must therefore
        // be written sorted.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
    fs::path home_;
};

const std::vector<std::string> kOnlyTheSettingsFile = {kSettingsFileName};

TEST_F(SettingsFileTest, AnAbsentFileLeavesLastInputUnchanged) {
    // Starting from nonzero fields shows that an absent file is no error and that the record is
    // not reset either.
    SettingsRecord lastInput = distinctRecord();
    loadSettings(lastInput);
    EXPECT_EQ(lastInput, distinctRecord());
    EXPECT_TRUE(entries().empty()) << "loading must not create the file";
}

TEST_F(SettingsFileTest, AFileOfZeroBytesLoadsAllZeroLikeTheStartUpState) {
    // An exponent byte of 0 decodes to zero, so a file of zero bytes is valid input. The record
    // starts out nonzero to prove that loading overwrites every field.
    writeFile(kSettingsFileName, Bytes(kSettingsRecordSize, 0));
    SettingsRecord lastInput = distinctRecord();
    loadSettings(lastInput);
    EXPECT_EQ(lastInput, SettingsRecord{});
}

TEST_F(SettingsFileTest, EveryFieldIsLoadedFromItsOffset) {
    writeFile(kSettingsFileName, kHandBuiltBytes);
    SettingsRecord lastInput;
    loadSettings(lastInput);
    const SettingsRecord expected = handBuiltRecord();
    // Fields are compared one by one so that a failure names the field whose offset or type is
    // off.
    EXPECT_EQ(lastInput.passEdgeHighHz, expected.passEdgeHighHz);
    EXPECT_EQ(lastInput.passEdgeLowHz, expected.passEdgeLowHz);
    EXPECT_EQ(lastInput.stopEdgeLowHz, expected.stopEdgeLowHz);
    EXPECT_EQ(lastInput.stopEdgeHighHz, expected.stopEdgeHighHz);
    EXPECT_EQ(lastInput.sampleRateHz, expected.sampleRateHz);
    EXPECT_EQ(lastInput.stopAttenuationDb, expected.stopAttenuationDb);
    EXPECT_EQ(lastInput.signalAmplitude, expected.signalAmplitude);
    EXPECT_EQ(lastInput.sweepStartHz, expected.sweepStartHz);
    EXPECT_EQ(lastInput.sweepEndHz, expected.sweepEndHz);
    EXPECT_EQ(lastInput.passRippleDb, expected.passRippleDb);
    EXPECT_EQ(lastInput.sweepStepHz, expected.sweepStepHz);
    EXPECT_EQ(lastInput.adcBits, expected.adcBits);
    EXPECT_EQ(lastInput.aluBits, expected.aluBits);
    EXPECT_EQ(lastInput.coeffBits, expected.coeffBits);
}

TEST_F(SettingsFileTest, ALongerFileIsReadFromItsFirstRecordAndTruncatedByTheNextSave) {
    Bytes longer = kHandBuiltBytes;
    // Eight extra bytes make 80. Loading ignores them, and the next save must leave exactly 72
    // bytes, without the old tail.
    longer.insert(longer.end(), {0x81, 0x00, 0x00, 0x00, 0x00, 0x00, 0x55, 0xAA});
    writeFile(kSettingsFileName, longer);
    SettingsRecord lastInput;
    loadSettings(lastInput);
    EXPECT_EQ(lastInput, handBuiltRecord());
    saveSettings(lastInput);
    EXPECT_EQ(readFile(kSettingsFileName), kHandBuiltBytes);
}

TEST_F(SettingsFileTest, AShortFileIsADiskReadErrorNamingTheFile) {
    // An empty file is an error, unlike an absent one. Size 40 ends inside signalAmplitude, which
    // takes bytes 36 to 41, and the last size lacks only the high byte of coeffBits. In each case
    // the record must stay as it was: fields read before the end may not be handed over.
    for (std::size_t size : {std::size_t{0}, std::size_t{40}, kSettingsRecordSize - 1}) {
        writeFile(kSettingsFileName, Bytes(kHandBuiltBytes.begin(),
                                           kHandBuiltBytes.begin() + static_cast<long>(size)));
        SettingsRecord lastInput = distinctRecord();
        const auto error = runTimeErrorOf([&] { loadSettings(lastInput); });
        ASSERT_TRUE(error.has_value()) << size;
        EXPECT_EQ(error->category, ErrorCategory::DiskReadError) << size;
        EXPECT_EQ(error->fileName, kSettingsFileName);
        EXPECT_NE(describeRunTimeError(*error).find(kSettingsFileName), std::string::npos);
        EXPECT_EQ(lastInput, distinctRecord()) << size;
    }
}

// Being readable is not enough: a file that cannot be written is already refused when it is
// loaded, not first when it is saved.
TEST_F(SettingsFileTest, AReadOnlyFileIsAccessDeniedAtStartUp) {
    writeFile(kSettingsFileName, kHandBuiltBytes);
    fs::permissions(kSettingsFileName,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Without this the other user could not even enter the directory, and the refusal would say
    // nothing about the file's own mode.
    fs::permissions(dir_, fs::perms::all);
    EXPECT_EQ(codeAsOrdinaryUser([] {
                  SettingsRecord lastInput;
                  loadSettings(lastInput);
              }),
              runTimeNumberOf(ErrorCategory::AccessDenied));
}

TEST_F(SettingsFileTest, ADirectoryOfThatNameIsAccessDeniedAndLeftAlone) {
    fs::create_directory(kSettingsFileName);
    writeFile(std::string(kSettingsFileName) + "/inside", {1, 2, 3});
    SettingsRecord lastInput = distinctRecord();
    const auto loadError = runTimeErrorOf([&] { loadSettings(lastInput); });
    ASSERT_TRUE(loadError.has_value());
    EXPECT_EQ(loadError->category, ErrorCategory::AccessDenied);
    EXPECT_FALSE(loadError->reason.empty());
    EXPECT_EQ(lastInput, distinctRecord());

    const auto saveError = runTimeErrorOf([&] { saveSettings(lastInput); });
    ASSERT_TRUE(saveError.has_value());
    EXPECT_EQ(saveError->category, ErrorCategory::AccessDenied);
    EXPECT_EQ(entries(), kOnlyTheSettingsFile);
    EXPECT_TRUE(fs::is_directory(kSettingsFileName));
}

TEST_F(SettingsFileTest, APipeOfThatNameIsRefusedWithoutWaitingForDataAndKept) {
    // Nothing has the other end open, so a plain blocking open or read would hang the test instead
    // of failing it.
    ASSERT_EQ(::mkfifo(kSettingsFileName, 0644), 0);
    SettingsRecord lastInput;
    const auto error = runTimeErrorOf([&] { loadSettings(lastInput); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->category, ErrorCategory::AccessDenied);

    // Saving neither writes into it nor replaces it.
    const auto saveError = runTimeErrorOf([&] { saveSettings(lastInput); });
    ASSERT_TRUE(saveError.has_value());
    EXPECT_EQ(saveError->category, ErrorCategory::AccessDenied);
    // The exact wording is part of the check; it says that this is not a regular file.
    EXPECT_EQ(saveError->reason, "это не обычный файл");
    EXPECT_TRUE(fs::is_fifo(kSettingsFileName));
    EXPECT_EQ(entries(), kOnlyTheSettingsFile);
}

TEST_F(SettingsFileTest, ASaveWritesExactlyTheRecordBytes) {
    saveSettings(handBuiltRecord());
    EXPECT_EQ(readFile(kSettingsFileName), kHandBuiltBytes);
    EXPECT_EQ(entries(), kOnlyTheSettingsFile);
    SettingsRecord back;
    loadSettings(back);
    EXPECT_EQ(back, handBuiltRecord());
}

TEST_F(SettingsFileTest, ANewFileGetsTheModeOfAPlainlyCreatedFile) {
    // A plainly created file gets 0666 without the umask bits: 0666 & ~027 = 0640. A temporary
    // file from mkstemp starts as 0600, so a save that renamed one without setting its mode would
    // fail here.
    const mode_t saved = ::umask(027);
    saveSettings(distinctRecord());
    ::umask(saved);
    struct stat info {};
    ASSERT_EQ(::stat(kSettingsFileName, &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(SettingsFileTest, AReplacedFileKeepsItsMode) {
    writeFile(kSettingsFileName, kHandBuiltBytes);
    // 0604 lets others read but not the group. A new file under a common umask such as 022 would
    // be 0644, so the old mode must really have been carried over.
    ASSERT_EQ(::chmod(kSettingsFileName, 0604), 0);
    saveSettings(distinctRecord());
    struct stat info {};
    ASSERT_EQ(::stat(kSettingsFileName, &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0604u);
    SettingsRecord back;
    loadSettings(back);
    EXPECT_EQ(back, distinctRecord());
}

// Renaming a new file over an old one needs write access to the directory only, not to the old
// file. A read-only file is therefore kept only if the save checks the file itself.
TEST_F(SettingsFileTest, AReadOnlyFileIsNotReplaced) {
    writeFile(kSettingsFileName, kHandBuiltBytes);
    fs::permissions(kSettingsFileName,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The directory itself is writable: only the file's own protection can refuse the save.
    fs::permissions(dir_, fs::perms::all);
    EXPECT_EQ(codeAsOrdinaryUser([] { saveSettings(distinctRecord()); }),
              runTimeNumberOf(ErrorCategory::AccessDenied));
    EXPECT_EQ(readFile(kSettingsFileName), kHandBuiltBytes);
    EXPECT_EQ(entries(), kOnlyTheSettingsFile);
}

// Names can still be listed and opened, but none can be created, renamed or removed. Call it after
// the test has set up its files; TearDown gives the owner write access again.
void makeReadOnlyForEveryone(const fs::path& directory) {
    fs::permissions(directory, fs::perms::owner_read | fs::perms::owner_exec |
                                   fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
}

// No temporary file can be made beside it: the file is rewritten where it stands, a longer
// one cut to the record, and it stays the same file.
TEST_F(SettingsFileTest, ADirectoryWithoutWriteAccessGetsTheFileRewrittenInPlace) {
    Bytes longer = kHandBuiltBytes;
    // The file is now 102 bytes long. A rewrite that did not cut it would leave 30 bytes of 0x55
    // behind the record.
    longer.insert(longer.end(), 30, 0x55);
    writeFile(kSettingsFileName, longer);
    fs::permissions(kSettingsFileName, fs::perms::all);
    struct stat before {};
    ASSERT_EQ(::stat(kSettingsFileName, &before), 0);
    makeReadOnlyForEveryone(dir_);
    EXPECT_EQ(codeAsOrdinaryUser([] { saveSettings(handBuiltRecord()); }), 0);
    EXPECT_EQ(readFile(kSettingsFileName), kHandBuiltBytes);
    struct stat after {};
    ASSERT_EQ(::stat(kSettingsFileName, &after), 0);
    // The same inode number means the file was rewritten and not replaced by a new one of the same
    // name.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(entries(), kOnlyTheSettingsFile);

    SettingsRecord back;
    loadSettings(back);
    EXPECT_EQ(back, handBuiltRecord());
}

// Neither a new file nor an old one to rewrite: the report names the directory that refused.
TEST_F(SettingsFileTest, ADirectoryWithoutWriteAccessAndNoFileIsNamedInTheReport) {
    makeReadOnlyForEveryone(dir_);
    // The exit code alone does not tell which path was refused, so the text of the report is
    // needed as well.
    const ChildOutcome outcome = asOrdinaryUser([] { saveSettings(distinctRecord()); });
    EXPECT_EQ(outcome.code, runTimeNumberOf(ErrorCategory::AccessDenied));
    EXPECT_NE(outcome.report.find("в каталоге " + dir_.string()), std::string::npos)
        << outcome.report;
    EXPECT_TRUE(entries().empty());
}

// The directory is read-only and so is the file: the file's own protection is what refuses.
TEST_F(SettingsFileTest, AReadOnlyFileInAReadOnlyDirectoryIsAccessDeniedAndKept) {
    writeFile(kSettingsFileName, kHandBuiltBytes);
    fs::permissions(kSettingsFileName,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    makeReadOnlyForEveryone(dir_);
    EXPECT_EQ(codeAsOrdinaryUser([] { saveSettings(distinctRecord()); }),
              runTimeNumberOf(ErrorCategory::AccessDenied));
    EXPECT_EQ(readFile(kSettingsFileName), kHandBuiltBytes);
}

// A symbolic link stays a link: its target is replaced, in the target's own directory, through
// any number of links, relative or absolute, and a dangling one is followed where its directory
// exists.
TEST_F(SettingsFileTest, ASymbolicLinkKeepsPointingAtTheReplacedTarget) {
    fs::create_directories("store/deeper");
    struct Case {
        const char* name;
        std::function<void()> arrange;
        fs::path target;
    };
    // An absolute link needs the fixture's directory, whose name is known only at run time.
    const fs::path absoluteTarget = dir_ / "store" / "absolute.ini";
    for (const Case& c : std::vector<Case>{
             {"relative",
              [] {
                  writeFile("store/real.ini", kHandBuiltBytes);
                  fs::create_symlink("store/real.ini", kSettingsFileName);
              },
              "store/real.ini"},
             {"absolute",
              [&] {
                  writeFile(absoluteTarget.string(), kHandBuiltBytes);
                  fs::create_symlink(absoluteTarget, kSettingsFileName);
              },
              absoluteTarget},
             {"chain",
              [] {
                  writeFile("store/deeper/last.ini", kHandBuiltBytes);
                  // A relative link is resolved from the directory that holds it: this one means
                  // store/deeper/last.ini. Resolving it from the working directory would look for
                  // deeper/last.ini, which does not exist.
                  fs::create_symlink("deeper/last.ini", "store/link.ini");
                  fs::create_symlink("store/link.ini", kSettingsFileName);
              },
              "store/deeper/last.ini"},
             {"dangling", [] { fs::create_symlink("store/new.ini", kSettingsFileName); },
              "store/new.ini"},
         }) {
        c.arrange();
        saveSettings(distinctRecord());
        EXPECT_TRUE(fs::is_symlink(kSettingsFileName)) << c.name;
        // Equal bytes alone would also hold for two unreadable files, as both read as empty. The
        // reload below proves that the new record is there.
        EXPECT_EQ(readFile(c.target.string()), readFile(kSettingsFileName)) << c.name;
        SettingsRecord back;
        loadSettings(back);
        EXPECT_EQ(back, distinctRecord()) << c.name;
        // A leftover temporary file would lie beside the target, in a subdirectory that entries()
        // does not look into, so the whole tree is searched.
        for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
                << c.name << ": " << entry.path();
        }
        // This removes the link and not its target, which frees the name for the next case.
        fs::remove(kSettingsFileName);
    }
}

// Where the link's directory does not exist, nothing is created: path not found, naming it.
TEST_F(SettingsFileTest, ALinkIntoAMissingDirectoryIsPathNotFound) {
    fs::create_symlink("nowhere/real.ini", kSettingsFileName);
    const auto error = runTimeErrorOf([] { saveSettings(distinctRecord()); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->category, ErrorCategory::PathNotFound);
    EXPECT_NE(std::string(error->what()).find("nowhere/"), std::string::npos) << error->what();
    EXPECT_FALSE(fs::exists("nowhere"));
    EXPECT_TRUE(fs::is_symlink(kSettingsFileName));
}

TEST_F(SettingsFileTest, ALinkLoopIsAWriteErrorAndChangesNothing) {
    // The two links point at each other, so following them never reaches a file. The save must
    // give up with an error instead of going round for ever.
    fs::create_symlink("other.ini", kSettingsFileName);
    fs::create_symlink(kSettingsFileName, "other.ini");
    const auto error = runTimeErrorOf([] { saveSettings(distinctRecord()); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->category, ErrorCategory::DiskWriteError);
    EXPECT_TRUE(fs::is_symlink(kSettingsFileName));
    EXPECT_EQ(entries(), (std::vector<std::string>{kSettingsFileName, "other.ini"}));
}

// A working directory deleted under the program is its own error, path not found, and not
// the code 2 of a missing file (which is also what a missing terminal ends with).
TEST_F(SettingsFileTest, ADeletedWorkingDirectoryIsReportedAsSuch) {
    fs::create_directory("gone");
    // The directory can be removed while the process is in it, through its full path. From then on
    // relative names lead nowhere, until the test returns to dir_ before it checks the result.
    fs::current_path("gone");
    fs::remove(dir_ / "gone");
    const auto error = runTimeErrorOf([] { saveSettings(distinctRecord()); });
    fs::current_path(dir_);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->category, ErrorCategory::PathNotFound);
    EXPECT_NE(std::string(error->what()).find("каталог"), std::string::npos) << error->what();
}

// Lets a write stop part of the way, as on a full disk: files may grow to 40 bytes only.
std::optional<ProgramError> saveWithFileSizeLimit(const SettingsRecord& record) {
    rlimit saved{};
    EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    // Only the soft limit is lowered: an ordinary process may raise it again up to the hard limit,
    // but could not restore a lowered hard limit. The record has 72 bytes, so a write stops after
    // 40.
    limited.rlim_cur = 40;
    // By default, writing past the limit kills the process with SIGXFSZ. Ignored, the signal turns
    // into a failed write that the save can report. It is ignored before the limit is set and
    // restored after the limit is lifted, so the default action is never exposed in between.
    const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    auto error = runTimeErrorOf([&] { saveSettings(record); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previousHandler);
    return error;
}

// A rewrite in place would get only the first 40 of the 72 bytes in and spoil the old record. The
// old bytes must still be whole, and the partly written copy must be gone.
TEST_F(SettingsFileTest, AWriteFailingHalfWayKeepsTheOldFile) {
    writeFile(kSettingsFileName, kHandBuiltBytes);
    const auto error = saveWithFileSizeLimit(distinctRecord());
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->category, ErrorCategory::DiskWriteError);
    EXPECT_EQ(error->fileName, kSettingsFileName);
    EXPECT_FALSE(error->reason.empty());
    EXPECT_EQ(readFile(kSettingsFileName), kHandBuiltBytes);
    EXPECT_EQ(entries(), kOnlyTheSettingsFile);
}

// What a save on a full disk comes to: its error code or "saved", the record then on disk and
// the names in the directory.
std::string saveOnFullDisk(const std::function<std::vector<std::string>()>& names) {
    const auto error = runTimeErrorOf([] { saveSettings(distinctRecord()); });
    std::string seen =
        error ? "error " + std::to_string(runTimeNumberOf(error->category)) : "saved";
    const Bytes stored = readFile(kSettingsFileName);
    seen += stored == kHandBuiltBytes ? ", old record" : "";
    // A file of the right size that is not the old record is loaded to tell the new record from a
    // mixture of bytes.
    if (stored.size() == kSettingsRecordSize && stored != kHandBuiltBytes) {
        SettingsRecord back;
        loadSettings(back);
        seen += back == distinctRecord() ? ", new record" : ", another record";
    }
    for (const std::string& name : names()) {
        seen += " " + name;
    }
    return seen;
}

// No room for a copy, but the existing file's own place takes the new record: the design is
// kept and nothing is left behind.
TEST_F(SettingsFileTest, AFullDiskGetsTheExistingFileRewrittenInPlace) {
    // The second argument puts the old record in place, and the third does the save and describes
    // the result. No value comes back where the full disk cannot be set up, and the test is then
    // skipped, not failed.
    const auto observed = observeOnFullDisk(
        dir_.string(), [] { writeFile(kSettingsFileName, kHandBuiltBytes); },
        [this] { return saveOnFullDisk([this] { return entries(); }); });
    if (!observed) {
        GTEST_SKIP() << "no file system can be mounted here";
    }
    EXPECT_EQ(*observed, std::string("saved, new record daduv1.ini ") + kFillerFile);
}

TEST_F(SettingsFileTest, AFullDiskWithoutASettingsFileIsAWriteErrorAndLeavesNothing) {
    const auto observed = observeOnFullDisk(
        dir_.string(), [] {}, [this] { return saveOnFullDisk([this] { return entries(); }); });
    if (!observed) {
        GTEST_SKIP() << "no file system can be mounted here";
    }
    // With no settings file there is no space to reuse, so the save fails. No record is mentioned
    // because none is there, and the filler is the only name left.
    EXPECT_EQ(*observed, std::string("error 101 ") + kFillerFile);
}

TEST_F(SettingsFileTest, AValueThatCannotBeStoredKeepsTheOldFile) {
    writeFile(kSettingsFileName, kHandBuiltBytes);
    SettingsRecord record = distinctRecord();
    // This is far above the format's limit of about 1.7e38. Eight numbers that can be stored come
    // before this field, so a save that wrote fields as it encoded them would have damaged the
    // file by then.
    record.sweepEndHz = 1e300;
    const auto error = runTimeErrorOf([&] { saveSettings(record); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->category, ErrorCategory::FloatingPointOverflow);
    EXPECT_EQ(readFile(kSettingsFileName), kHandBuiltBytes);
    EXPECT_EQ(entries(), kOnlyTheSettingsFile);
}

// The reloaded record carries the lower edges 250.5 and 125 through the second save although only
// the upper edges were set. A save from a fresh record would have written zeros at offsets 6 and
// 12.
TEST_F(SettingsFileTest, ALowPassDesignLeavesTheStoredLowerEdgesAlone) {
    SettingsRecord lastInput = distinctRecord();
    lastInput.passEdgeLowHz = 250.5;
    lastInput.stopEdgeLowHz = 125;
    saveSettings(lastInput);

    SettingsRecord reloaded;
    loadSettings(reloaded);
    reloaded.passEdgeHighHz = 1000;
    reloaded.stopEdgeHighHz = 1500;
    saveSettings(reloaded);

    // Offsets 0 to 24 now hold the four edges of the hand-built record.
    const Bytes after = readFile(kSettingsFileName);
    ASSERT_EQ(after.size(), kSettingsRecordSize);
    EXPECT_EQ(Bytes(after.begin(), after.begin() + 24),
              Bytes(kHandBuiltBytes.begin(), kHandBuiltBytes.begin() + 24));
}

}  // namespace
}  // namespace zel
