#include "solver/notation.h"

namespace tallowby::solver {

std::string notation(const std::vector<Step>& log) {
    std::array<int, 4> collector{-1, -1, -1, -1};
    int used = 0;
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
            if (zone < 0) zone = used++;  // Aces never leave, so the first empty is the next unused
            token(std::to_string(code) + ">c" + std::to_string(zone));
        } else {
            token(std::to_string(code) + ">p" + std::to_string(step.column));
        }
    }
    return out;
}

}  // namespace tallowby::solver
