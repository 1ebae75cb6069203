#include "solver/retime.h"

#include <algorithm>
#include <array>

namespace tallowby::solver {

namespace {

// The talon and collectors of a draw-one table as the rewritten line plays.
class Talon {
public:
    Talon(const Position& p, std::vector<Step>& out) : out_(out), home_(p.home), waste_(p.waste) {
        cards_.assign(p.talon.begin(), p.talon.begin() + p.talon_size);
    }

    bool holds(int card) const { return std::find(cards_.begin(), cards_.end(), card) != cards_.end(); }
    bool ready(int card) const { return home_[card_suit(card)] == card_rank(card) - 1; }

    // Presses until 'card' is on top of the waste, taking on the way every
    // held-back card that comes to the top and can go home.
    int press_to(int card, std::vector<int>& held) {
        int presses = 0;
        for (;;) {
            if (waste_ > 0) {
                const int top = cards_[waste_ - 1];
                if (top == card) return presses;
                if (take_held(top, held, presses)) {
                    presses = 0;
                    continue;
                }
            }
            waste_ = waste_ < static_cast<int>(cards_.size()) ? waste_ + 1 : 0;
            ++presses;
        }
    }

    // The step 'step' with its presses counted afresh, played.
    void play(Step step, std::vector<int>& held) {
        if (holds(step.card)) {
            step.presses = static_cast<std::uint8_t>(press_to(step.card, held));
            take_top();
        } else {
            step.presses = 0;
            if (!step.home) {
                // A column card moving, or a card coming down from its
                // collector: only the latter changes the collectors.
                const int suit = card_suit(step.card);
                if (home_[suit] == card_rank(step.card)) --home_[suit];
            }
        }
        if (step.home) ++home_[card_suit(step.card)];
        out_.push_back(step);
    }

    // Every held-back card of 'suit' (all of them when -1) goes home, lowest first.
    void release(int suit, std::vector<int>& held) {
        std::sort(held.begin(), held.end(), [](int a, int b) { return card_rank(a) < card_rank(b); });
        for (bool moved = true; moved;) {
            moved = false;
            for (std::size_t i = 0; i < held.size(); ++i) {
                const int card = held[i];
                if ((suit >= 0 && card_suit(card) != suit) || !ready(card)) continue;
                held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
                play(Step{0, static_cast<std::uint8_t>(card), true, 0}, held);
                moved = true;
                break;
            }
        }
    }

private:
    bool take_held(int top, std::vector<int>& held, int presses) {
        const auto it = std::find(held.begin(), held.end(), top);
        if (it == held.end() || !ready(top)) return false;
        held.erase(it);
        take_top();
        ++home_[card_suit(top)];
        out_.push_back(Step{static_cast<std::uint8_t>(presses), static_cast<std::uint8_t>(top), true, 0});
        return true;
    }
    void take_top() {
        cards_.erase(cards_.begin() + (waste_ - 1));
        --waste_;
    }

    std::vector<Step>& out_;
    std::array<std::uint8_t, 4> home_;
    int waste_;
    std::vector<int> cards_;
};

}  // namespace

void defer_talon_home(const Position& start, std::vector<Step>& line) {
    std::vector<Step> out;
    out.reserve(line.size());
    Talon talon(start, out);
    std::vector<int> held;
    for (const Step& step : line) {
        if (step.home && talon.holds(step.card) &&
            std::find(held.begin(), held.end(), step.card) == held.end()) {
            held.push_back(step.card);
            continue;
        }
        talon.release(card_suit(step.card), held);
        talon.play(step, held);
    }
    talon.release(-1, held);
    line = std::move(out);
}

}  // namespace tallowby::solver
