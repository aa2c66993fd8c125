// The real program under a storm of what a terminal can send: random keys with invalid bytes
// and flow-control keys among them, resizes to any size, and one ending signal at a random
// moment. Every run ends, by itself or by the signal, and leaves the terminal as it was. The
// runs are few and short (seeded, so that a failure can be replayed).
#include <signal.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e/pty_terminal.h"

namespace zel::e2e {
namespace {

constexpr int kRuns = 8;
constexpr int kActions = 60;

// Bytes as a keyboard sends them, and some no keyboard should.
const std::vector<std::string> kKeys = {"\r",
                                        "\r",
                                        "\r",
                                        "\x1b",
                                        "\x7f",
                                        "\x1b[A",
                                        "\x1b[B",
                                        "\x1bOA",
                                        "\x1bOB",
                                        "\x1b[C",
                                        "0",
                                        "1",
                                        "5",
                                        "8",
                                        "9",
                                        ".",
                                        "-",
                                        "e",
                                        ",",
                                        "$",
                                        "\x13" /* Ctrl-S */,
                                        "\x11" /* Ctrl-Q */,
                                        "\xff",
                                        "\xd0",
                                        "\xe1",
                                        "\xd0\x96",
                                        "\x80",
                                        "\x1b[15~",
                                        "\x1b[",
                                        "\x00"};

constexpr std::array<int, 4> kEndingSignals = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

class Storm : public ::testing::TestWithParam<int> {};

TEST_P(Storm, EveryRunEndsAndRestoresTheTerminal) {
    std::mt19937 random(static_cast<unsigned>(GetParam()));
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    PtyTerminal term;
    ASSERT_TRUE(term.waitForTextAt(7, "ТИП ФИЛЬТРА"));

    const int signalAt = pick(0, kActions);  // kActions: no signal, the program must end alone
    const int signal = kEndingSignals[static_cast<std::size_t>(pick(0, 3))];
    ExitStatus status;
    for (int action = 0; action < kActions && !status.ended; ++action) {
        if (action == signalAt) {
            term.sendSignal(signal);
            break;
        }
        const int what = pick(0, 19);
        if (what == 0) {
            term.resize(pick(20, 140), pick(8, 50));
        } else if (what == 1) {
            term.resize(80, 25);
        } else {
            const std::string& key =
                kKeys[static_cast<std::size_t>(pick(0, static_cast<int>(kKeys.size()) - 1))];
            term.sendBytes(key == "\x00" ? std::string(1, '\0') : key);
        }
        term.settle(std::chrono::milliseconds(pick(0, 30)));
        status = term.waitForExit(0ms);
    }
    const bool signalled = signalAt < kActions;
    if (!signalled && !status.ended) {
        term.sendSignal(SIGTERM);
    }
    status = term.waitForExit(10s);
    ASSERT_TRUE(status.ended) << "seed " << GetParam() << ": the program did not end";
    const bool endedWell = status.killedBy(signalled ? signal : SIGTERM) || status.exitedWith(0) ||
                           status.exitedWith(1);
    EXPECT_TRUE(endedWell) << "seed " << GetParam() << ": " << describe(status);
    EXPECT_TRUE(terminalRestored(term)) << "seed " << GetParam();
}

std::string seedName(const ::testing::TestParamInfo<int>& seed) {
    return "Seed" + std::to_string(seed.param);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Storm, ::testing::Range(1, kRuns + 1), seedName);

}  // namespace
}  // namespace zel::e2e
