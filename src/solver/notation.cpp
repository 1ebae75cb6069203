/*
 * Writes each step as text while tracking which collector every suit occupies, since the steps
 * themselves name only cards and columns. Suits without a collector at the start get one at their
 * first step home.
 */
#include "solver/notation.h"

namespace tallowby::solver {

std::string notation(const std::vector<Step>& log, const std::array<std::int8_t, kCollectors>& zone_of_suit) {
    std::array<int, kCollectors> collector{};
    std::array<bool, kCollectors> taken{};
    for (int suit = 0; suit < kCollectors; ++suit) {
        collector[suit] = zone_of_suit[suit];
        if (collector[suit] >= 0) taken[collector[suit]] = true;
    }
    std::string out;
    auto token = [&](const std::string& t) {
        if (!out.empty()) out += ' ';
        out += t;
    };
    for (const Step& step : log) {
        for (int i = 0; i < step.presses; ++i) token("s");
        const int code = code_of(step.card);
        if (step.home) {
            int& zone = collector[card_suit(step.card)];
            if (zone < 0) {  // Aces never leave, so a zone once taken stays taken
                // Lowest free zone: with zones {2, -1, 0, -1}, suit 1 going home first gets 1,
                // then suit 3 gets 3.
                zone = 0;
                while (taken[zone]) ++zone;
                taken[zone] = true;
            }
            token(std::to_string(code) + ">c" + std::to_string(zone));
        } else {
            token(std::to_string(code) + ">p" + std::to_string(step.column));
        }
    }
    return out;
}

}  // namespace tallowby::solver
