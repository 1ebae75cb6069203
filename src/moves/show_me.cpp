#include "moves/show_me.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "moves/winning_hint.h"
#include "platform/engine.h"
#include "screens/pop_ups.h"
#include "solver/solver.h"
#include "table/card.h"
#include "table/card_creator.h"
#include "table/drop_zone.h"
#include "table/game_manager.h"

namespace tallowby {

void ShowMe::awake() {
    if (!register_instance(*this)) remove();
}

void ShowMe::play_out() {
    GameManager* gm = GameManager::instance;
    if (playing_ || !gm || gm->isFinished) return;
    if (PopUps::instance) PopUps::instance->close_pause();
    playing_ = true;
    // Marked as running endlessly for the driver's settle, which comes to
    // rest between its moves, as it does for the automatic finish.
    start_sequence(play(), "show_me", Runs::endlessly);
}

void ShowMe::stop() {
    playing_ = false;
    if (catcher) catcher->set_shown(false);
}

Sequence ShowMe::play() {
    GameManager& gm = *GameManager::instance;
    // The line from the table at rest.
    while (gm.isLocked) co_await next_frame();
    solver::Options options;
    options.draw_count = gm.draw_count == 1 ? 1 : 3;
    options.budget.max_seconds = budget_seconds;
    options.budget.max_bytes = std::size_t{64} << 20;
    const solver::Result line = solver::solve(winning_hint::layout_of(gm), options);
    if (line.verdict != solver::Verdict::winnable) {
        stop();
        // The hint says why there is nothing to show.
        if (WinningHint::instance) WinningHint::instance->hint();
        co_return;
    }
    std::istringstream in(line.solution);
    double last_start = engine().time();
    for (std::string token; in >> token;) {
        // A move starts every kMoveEvery seconds; its flight runs within them.
        co_await wait_seconds(std::max(0.0, last_start + kMoveEvery - engine().time()));
        while (gm.isLocked) co_await next_frame();
        last_start = engine().time();
        if (!playing_ || gm.isFinished) break;
        // From the first move on a tap anywhere stops the play (not the tap
        // on the control that started it).
        if (catcher) catcher->set_shown(true);
        gm.played_by_game = true;
        if (token == "s") {
            gm.draw_card(false);
            continue;
        }
        const auto arrow = token.find('>');
        if (arrow == std::string::npos || token.size() < arrow + 3) break;
        const int code = std::stoi(token.substr(0, arrow));
        const char kind = token[arrow + 1];
        const auto n = static_cast<std::size_t>(token[arrow + 2] - '0');
        const auto& zones = kind == 'c' ? gm.collector_zone : gm.play_zone;
        Card* card = nullptr;
        for (Card* c : CardCreator::instance->cards)
            if (c->code() == code) card = c;
        if (!card || n >= zones.size()) break;
        co_await gm.move_card_to(*card, *zones[n], false);
    }
    stop();
}

}  // namespace tallowby
