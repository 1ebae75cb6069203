#include "solver/player.h"

#include <string>
#include <vector>

#include "solver/table.h"

namespace tallowby::solver {

namespace {

struct Choice {
    int priority;
    std::string token;
};

// Face-down cards beneath the lowest face-up card of column c.
int hidden(const Table& t, int c) {
    int n = 0;
    for (const TableCard& card : t.column(c)) n += card.face_up ? 0 : 1;
    return n;
}

int lowest_face_up(const Table& t, int c) {
    const auto& col = t.column(c);
    for (std::size_t i = 0; i < col.size(); ++i)
        if (col[i].face_up) return static_cast<int>(i);
    return -1;
}

void collect_choices(const Table& t, std::vector<Choice>& out) {
    out.clear();
    auto home = [&](int code, int priority) {
        const int z = t.collector_for(code);
        if (z >= 0) out.push_back({priority, std::to_string(code) + ">c" + std::to_string(z)});
    };
    if (!t.waste().empty()) home(t.waste().back(), 100);
    for (int c = 0; c < kColumns; ++c) {
        const auto& col = t.column(c);
        if (col.empty()) continue;
        // Sending a card up that uncovers a face-down one is best of all.
        home(col.back().code, col.size() >= 2 && !col[col.size() - 2].face_up ? 110 : 100);

        // Moving part of a run aside to send the card under it home.
        for (std::size_t i = col.size() - 1; i > 0 && col[i - 1].face_up; --i) {
            if (t.collector_for(col[i - 1].code) < 0) continue;
            for (int d = 0; d < kColumns; ++d)
                if (d != c && !t.column(d).empty() && t.fits_column(col[i].code, d))
                    out.push_back({90, std::to_string(col[i].code) + ">p" + std::to_string(d)});
        }

        // Moving the whole face-up part off face-down cards turns one up.
        const int low = lowest_face_up(t, c);
        const int down = hidden(t, c);
        if (low < 0 || down == 0) continue;
        const int head = col[static_cast<std::size_t>(low)].code;
        bool to_empty_done = false;
        for (int d = 0; d < kColumns; ++d) {
            if (d == c || !t.fits_column(head, d)) continue;
            if (t.column(d).empty()) {
                if (to_empty_done) continue;
                to_empty_done = true;
            }
            out.push_back({80, std::to_string(head) + ">p" + std::to_string(d)});
        }
    }
    if (!t.waste().empty()) {
        const int top = t.waste().back();
        for (int d = 0; d < kColumns; ++d)
            if (t.fits_column(top, d)) {
                out.push_back({80, std::to_string(top) + ">p" + std::to_string(d)});
                if (t.column(d).empty()) break;
            }
    }
}

}  // namespace

bool play_once(const Deal& deal, int draw_count, Random& random) {
    Table table(deal, draw_count);
    std::vector<Choice> choices;
    int idle_presses = 0;
    for (int turn = 0; turn < 3000 && !table.won(); ++turn) {
        collect_choices(table, choices);
        if (!choices.empty()) {
            int best = choices[0].priority;
            for (const Choice& c : choices) best = std::max(best, c.priority);
            std::vector<const Choice*> top;
            for (const Choice& c : choices)
                if (c.priority == best) top.push_back(&c);
            const auto pick = random.below(static_cast<std::uint32_t>(top.size()));
            if (table.apply(top[pick]->token)) return false;  // cannot happen: choices are legal
            idle_presses = 0;
            continue;
        }
        // Nothing to do but press; give up after two fruitless trips through the talon.
        const int talon = static_cast<int>(table.stock().size() + table.waste().size());
        if (idle_presses > 2 * (talon / draw_count + 2) || !table.press()) return false;
        ++idle_presses;
    }
    return table.won();
}

double win_rate(const Deal& deal, int draw_count, int games, std::int64_t seed) {
    if (games <= 0) return 0;
    Random random(seed);
    int wins = 0;
    for (int g = 0; g < games; ++g) wins += play_once(deal, draw_count, random) ? 1 : 0;
    return static_cast<double>(wins) / games;
}

}  // namespace tallowby::solver
