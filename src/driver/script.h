#pragma once
// The driver's script grammar: one command a line; blank lines and lines
// starting with # are skipped. Shared by the headless driver and the
// window's screenshot mode.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tallowby::sim {

// The bounds of the grammar's numbers, checked when the script is read.
inline constexpr std::int64_t kMaxTick = std::int64_t{1} << 53;  // ms; frames can add ages without overflow
inline constexpr long long kMaxFrames = 24LL * 3600 * 60;       // a day of frames
inline constexpr double kMaxWaitSeconds = 24.0 * 3600;          // a day
inline constexpr double kMaxCoordinate = 100'000;               // canvas units either side of the origin
inline constexpr int kMaxSurface = 16384;                        // pixels a side of the surface

struct Command {
    int line = 0;                    // 1-based line number in the script
    std::string verb;                // "launch", "tap", "drag", ...
    std::vector<std::string> args;   // the words after the verb
};

struct ParseError {
    int line = 0;
    std::string why;
};

// Every command of the script, or the first line that is not one.
struct Script {
    std::vector<Command> commands;
    std::optional<ParseError> error;
};

Script parse_script(const std::string& text);

// The whole word as a number (decimal or exponent form; also nan and inf),
// without a locale, a leading blank or a plus sign; nothing when it is not
// one or lies beyond a double. The checks and the commands read numbers
// through this alone, so a number accepted is the number carried out.
std::optional<double> number(const std::string& word);
// The whole word as a whole decimal number that fits in 64 bits, or nothing.
std::optional<long long> whole_number(const std::string& word);

// Card codes 101-113, 201-213, 301-313, 401-413.
bool is_card_code(const std::string& word);
// Zone names c0-c3 and p0-p6.
bool is_zone_name(const std::string& word);

}  // namespace tallowby::sim
