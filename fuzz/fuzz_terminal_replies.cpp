// The terminal's replies among arbitrary bytes, at start-up and later: what the start-up
// reader makes of them is bounded to a real screen, the input queue takes out every reply
// and never spins, and every other byte or key comes out once, in order.
//
// Input: the first byte says how many of the following bytes the terminal sent at start-up;
// the rest is what it sends afterwards. In both, 0xFF and a selector byte stand for a whole
// reply of a real terminal, a read that timed out, a decoded key, or the byte 0xFF itself.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/terminal/terminal_input.h"
#include "platform/terminal/terminal_queries.h"

namespace {

constexpr std::array<std::string_view, 8> kReplies = {
    "\x1b[?62;22c",          "\x1b[?63;1;2;4;6;9;15;22c",
    "\x1b[6;16;8t",          "\x1b[4;400;640t",
    "\x1b[?2;0;1000;792S",   "\x1b_Gi=31;OK\x1b\\",
    "\x1b[6;100000;100000t", "\x1b[?2;0;2147483647;2147483647S",
};
constexpr int kEscape = 0x1b;

struct Script {
    std::vector<int> units;  // bytes, key codes, kNoInput
    std::vector<int> keys;   // what must come out when no raw byte is an Esc
    bool rawEscape = false;
};

void decode(const std::uint8_t* data, std::size_t size, Script& script) {
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] != 0xFF || i + 1 == size) {
            script.units.push_back(data[i]);
            script.keys.push_back(data[i]);
            script.rawEscape = script.rawEscape || data[i] == kEscape;
            continue;
        }
        const std::uint8_t selector = data[++i];
        switch (selector % 4) {
            case 0:
                script.units.push_back(zel::kNoInput);
                break;
            case 1:
                for (const char byte : kReplies[(selector / 4) % kReplies.size()]) {
                    script.units.push_back(static_cast<unsigned char>(byte));
                }
                break;
            case 2:
                script.units.push_back(0x100 + selector);
                script.keys.push_back(0x100 + selector);
                break;
            default:
                script.units.push_back(0xFF);
                script.keys.push_back(0xFF);
                break;
        }
    }
}

void checkBounded(const zel::TerminalAnswers& answers) {
    if (answers.cell) {
        ZEL_FUZZ_CHECK(zel::believableCell(*answers.cell));
    }
    for (const auto& size : {answers.textArea, answers.largestSixel}) {
        if (size) {
            ZEL_FUZZ_CHECK(size->width > 0 && size->width <= zel::kLargestScreen.width);
            ZEL_FUZZ_CHECK(size->height > 0 && size->height <= zel::kLargestScreen.height);
        }
    }
}

bool isSubsequence(const std::vector<int>& part, const std::vector<int>& whole) {
    std::size_t at = 0;
    for (const int unit : whole) {
        if (at < part.size() && part[at] == unit) {
            ++at;
        }
    }
    return at == part.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t early = std::min<std::size_t>(data[0], size - 1);
    Script startup;
    decode(data + 1, early, startup);
    Script later;
    decode(data + 1 + early, size - 1 - early, later);

    std::string received;
    for (const int unit : startup.units) {
        if (unit >= 0 && unit <= 0xFF) {
            received += static_cast<char>(unit);  // a terminal sends bytes only
        }
    }
    checkBounded(zel::parseReplies(received));

    std::size_t next = 0;
    int sourceCalls = 0;
    auto now = std::chrono::steady_clock::time_point{};
    const auto source = [&](int timeoutMs) {
        ++sourceCalls;
        now += std::chrono::milliseconds(1);
        if (next == later.units.size()) {
            now += std::chrono::milliseconds(timeoutMs);
            return zel::kNoInput;
        }
        return later.units[next++];
    };
    zel::TerminalInput input(source, received, [&] { return now; });
    std::vector<int> keys;
    const std::size_t most = 2 * (received.size() + later.units.size()) + 4;
    for (std::size_t call = 0; next < later.units.size() || call == 0; ++call) {
        ZEL_FUZZ_CHECK(call <= most);  // every call takes a byte or a reply: no spinning
        while (const auto key = input.next(50)) {
            keys.push_back(*key);
            ZEL_FUZZ_CHECK(keys.size() <= received.size() + later.units.size());
        }
    }
    ZEL_FUZZ_CHECK(static_cast<std::size_t>(sourceCalls) <= most);
    if (const auto answers = input.takeAnswers()) {
        checkBounded(*answers);
    }

    std::vector<int> sent;
    for (const char byte : received) {
        sent.push_back(static_cast<unsigned char>(byte));
    }
    for (const int unit : later.units) {
        if (unit != zel::kNoInput) {
            sent.push_back(unit);
        }
    }
    ZEL_FUZZ_CHECK(isSubsequence(keys, sent));  // nothing invented, nothing reordered
    if (!startup.rawEscape && !later.rawEscape) {
        // Every reply taken out, every key kept.
        std::vector<int> expected;
        for (const int key : startup.keys) {
            if (key <= 0xFF) {
                expected.push_back(key);
            }
        }
        expected.insert(expected.end(), later.keys.begin(), later.keys.end());
        ZEL_FUZZ_CHECK(keys == expected);
    }
    return 0;
}
