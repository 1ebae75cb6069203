/*
 * Answers a request for a hint in two stages: the deck's own hint first, then a solver search of
 * the table and of the tables that undoing would bring back. An Asking copies all of these into
 * plain layouts of card codes when it is made, and its step() searches them from the newest back
 * until it can answer. The caller either runs it to the end at once or gives it a slice of each
 * frame from a sequence. Either way the answer goes into `last` and then to show(). The counters
 * asked_ and turn_ let a sequence that wakes late see that a newer question or display has taken
 * its place.
 */
#include "moves/winning_hint.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <sstream>

#include "platform/engine.h"
#include "table/card.h"
#include "table/card_creator.h"
#include "table/draggable.h"
#include "table/drop_zone.h"
#include "table/game_manager.h"

namespace tallowby {

namespace {

constexpr double kLightHold = 0.5;   // as the table's hint holds its zone light
constexpr float kLightFade = 0.3f;
constexpr float kLightLevel = 0.5f;
constexpr double kWordsHold = 3.0;   // long enough to read a sentence
// The searches of one answer keep to this much memory together.
constexpr std::size_t kBudgetBytes = std::size_t{64} << 20;

std::vector<int> codes(const std::vector<Card*>& cards) {
    std::vector<int> out;
    out.reserve(cards.size());
    for (const Card* c : cards) out.push_back(c->code());
    return out;
}

// Where a card lies in a layout: its pile and its place there.
struct Place {
    // Null when the card was not found. It points into the layout that was searched, so a Place
    // must not outlive that layout.
    std::vector<int>* pile = nullptr;
    int column = -1;  // the column's index, for a column
    std::size_t index = 0;
};

// Looks through the columns, the collectors and the waste, but not the stock: a card lying there
// comes back with a null pile, just like a code that is nowhere.
Place find(solver::Layout& l, int code) {
    for (std::size_t c = 0; c < l.columns.size(); ++c)
        if (auto it = std::find(l.columns[c].begin(), l.columns[c].end(), code); it != l.columns[c].end())
            return {&l.columns[c], static_cast<int>(c), static_cast<std::size_t>(it - l.columns[c].begin())};
    for (auto& z : l.collectors)
        if (auto it = std::find(z.begin(), z.end(), code); it != z.end())
            return {&z, -1, static_cast<std::size_t>(it - z.begin())};
    if (auto it = std::find(l.waste.begin(), l.waste.end(), code); it != l.waste.end())
        return {&l.waste, -1, static_cast<std::size_t>(it - l.waste.begin())};
    return {};
}

std::string undo_words(int steps) {
    return "No way to win from here: undo " + std::to_string(steps) + (steps == 1 ? " move" : " moves") +
           " to get back to a winnable game";
}

}  // namespace

// There is no default case, so a compiler that checks enum switches can point at a kind added
// without a name. The last return covers a value outside the enum.
const char* hint_kind_name(HintAnswer::Kind kind) {
    switch (kind) {
        case HintAnswer::Kind::none: return "none";
        case HintAnswer::Kind::table_hint: return "table_hint";
        case HintAnswer::Kind::move: return "move";
        case HintAnswer::Kind::stock: return "stock";
        case HintAnswer::Kind::undo_back: return "undo_back";
        case HintAnswer::Kind::lost: return "lost";
        case HintAnswer::Kind::not_found: return "not_found";
    }
    return "none";
}

namespace winning_hint {

// Piles keep their order, so the back of each column, collector and waste list is its top card;
// undone() relies on this when it cuts and appends runs. Zones beyond the layout's own arrays are
// left out.
solver::Layout layout_of(const GameManager& gm) {
    solver::Layout l;
    for (std::size_t c = 0; c < gm.play_zone.size() && c < l.columns.size(); ++c) {
        const auto cards = pile_cards(gm.play_zone[c]->node());
        l.columns[c] = codes(cards);
        // Counts the cards from the bottom up to the first enabled one: disabled, disabled,
        // enabled, enabled gives 2. An empty column gives 0.
        int down = 0;
        while (down < static_cast<int>(cards.size()) && !cards[static_cast<std::size_t>(down)]->isEnable) ++down;
        l.face_down[c] = down;
    }
    for (std::size_t z = 0; z < gm.collector_zone.size() && z < l.collectors.size(); ++z)
        l.collectors[z] = codes(pile_cards(gm.collector_zone[z]->node()));
    l.stock = codes(gm.stack);
    l.waste = codes(gm.temp_stack);
    return l;
}

// Works on a copy and leaves `layout` as it was. Records must be taken back newest first, because
// each one describes a change to the table that the later ones started from.
std::optional<solver::Layout> undone(const solver::Layout& layout, const UndoProporties& record, int draw_count) {
    solver::Layout l = layout;
    if (record.isDraw) {
        // As undo puts a draw back: the newest cards of the waste go to the
        // front of the stock in their order; an empty waste was a turn-over.
        if (l.waste.empty()) {
            l.waste = std::move(l.stock);
            // A moved-from vector may hold anything, so the stock is emptied explicitly.
            l.stock.clear();
            return l;
        }
        // Drawing three with a waste of 5, 9, 12, 20 gives r = 3: the stock now begins 9, 12, 20
        // and the waste keeps 5. The minimum covers a waste that holds fewer cards than a full
        // draw.
        const std::size_t r = std::min(l.waste.size(), static_cast<std::size_t>(draw_count == 1 ? 1 : 3));
        l.stock.insert(l.stock.begin(), l.waste.end() - static_cast<std::ptrdiff_t>(r), l.waste.end());
        l.waste.resize(l.waste.size() - r);
        return l;
    }
    if (!record.card) return std::nullopt;
    const Place at = find(l, record.card->code());
    if (!at.pile) return std::nullopt;
    // The card goes back with the cards above it.
    std::vector<int> run(at.pile->begin() + static_cast<std::ptrdiff_t>(at.index), at.pile->end());
    // The run had to be copied out first, since this cuts those cards off the pile. The face-down
    // count is then lowered where needed, so that it is not larger than the number of cards left
    // in the column.
    at.pile->resize(at.index);
    if (at.column >= 0)
        l.face_down[static_cast<std::size_t>(at.column)] =
            std::min(l.face_down[static_cast<std::size_t>(at.column)], static_cast<int>(at.pile->size()));
    const GameManager* gm = GameManager::instance;
    const DropZone* home = GameManager::zone_of(record.belong);
    // No zone stands for the waste here. Only a single card can go back there, so a longer run
    // means that the record does not fit this layout.
    if (!home) {
        if (run.size() != 1) return std::nullopt;
        l.waste.push_back(run.front());
    } else if (home->isCollector) {
        // The index in the manager's list serves for the layout too, because layout_of() filled
        // the collectors, and likewise the columns, in that same order.
        const std::int32_t i = gm ? gm->collector_index(home) : -1;
        if (i < 0) return std::nullopt;
        auto& pile = l.collectors[static_cast<std::size_t>(i)];
        pile.insert(pile.end(), run.begin(), run.end());
    } else {
        const std::int32_t j = gm ? gm->play_index(home) : -1;
        if (j < 0) return std::nullopt;
        auto& pile = l.columns[static_cast<std::size_t>(j)];
        // The card it had uncovered there turns down again if it had been down.
        if (const UndoProporties* inner = record.undo.get(); inner && inner->card && !inner->isEnabled)
            if (!pile.empty() && pile.back() == inner->card->code())
                l.face_down[static_cast<std::size_t>(j)] = static_cast<int>(pile.size());
        // This has to follow the test above, which needs the pile's top from before the run
        // returns. If the column holds 7, 21 and the inner record names 21 as not enabled,
        // face_down becomes 2 and the run then lies face up on those two.
        pile.insert(pile.end(), run.begin(), run.end());
    }
    return l;
}

// The manager and the undo history are read only here. step() works on the copies, so a caller
// that lets play go on between steps must itself notice when the table has changed.
Asking::Asking(const GameManager& gm, double seconds) : left_(seconds) {
    options_.draw_count = gm.draw_count == 1 ? 1 : 3;
    options_.budget.max_bytes = kBudgetBytes;
    // The table now, then each table undo steps back to, as far as the
    // records reach.
    tables_.push_back(layout_of(gm));
    const auto& history = GameManager::undoProporties;
    // Goes from the newest record to the oldest, so tables_[k] is the table after k undo steps and
    // at_ can serve as the number of steps. A record that does not fit ends the list, as the older
    // ones could only be applied on top of it.
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
        const auto before = undone(tables_.back(), **it, options_.draw_count);
        if (!before) break;
        tables_.push_back(*before);
    }
}

Asking::~Asking() = default;

// Gives nullopt when the slice is used up; search_ and at_ keep the place for the next call. Once
// an answer has been returned the object is finished and must not be stepped again: after a lost
// answer at_ is already one past the last table.
std::optional<HintAnswer> Asking::step(double slice) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const auto used = [&] { return std::chrono::duration<double>(Clock::now() - started).count(); };
    const auto not_found = [] {
        HintAnswer a;
        a.kind = HintAnswer::Kind::not_found;
        a.words = "No hint found";
        return a;
    };
    for (;;) {
        if (!search_) {
            // The present table is searched even with no budget at all, for at least the
            // millisecond set below. Tables further back get a search only while some budget
            // remains.
            if (at_ > 0 && left_ <= 0) return not_found();
            // Each search gets what the earlier ones left over: with 0.12 s in all and 0.05 s
            // used, the next may take 0.07 s.
            options_.budget.max_seconds = std::max(left_, 1e-3);
            search_ = std::make_unique<solver::Search>(tables_[at_], options_);
        }
        // Only the time spent inside run_for() is charged to the budget, so the wait between two
        // frames costs nothing. An infinite slice stays infinite after the subtraction.
        const double before = used();
        const auto r = search_->run_for(std::max(0.0, slice - before));
        left_ -= used() - before;
        if (!r) return std::nullopt;
        search_.reset();
        HintAnswer answer;
        // An undecided table ends the question even when older tables remain. It might be winnable
        // itself, so a count of steps taken from an older table could be larger than needed.
        if (r->verdict == solver::Verdict::undecided) return not_found();
        if (r->verdict == solver::Verdict::winnable) {
            if (at_ > 0) {
                answer.kind = HintAnswer::Kind::undo_back;
                answer.undo_steps = static_cast<int>(at_);
                answer.words = undo_words(answer.undo_steps);
                return answer;
            }
            // Only the first move of the line is used. "s" is a draw from the stock, while "23>p4"
            // gives card 23 and zone "p4". A first word of neither shape leaves the kind at none.
            std::istringstream in(r->solution);
            std::string first;
            in >> first;
            if (first == "s") {
                answer.kind = HintAnswer::Kind::stock;
            } else if (const auto arrow = first.find('>'); arrow != std::string::npos) {
                answer.kind = HintAnswer::Kind::move;
                answer.card = std::stoi(first.substr(0, arrow));
                answer.zone = first.substr(arrow + 1);
            }
            return answer;
        }
        // Lost from this table: how far back does undo reach one that wins?
        if (++at_ == tables_.size()) {
            // Each table the undo records could rebuild has been searched without finding a win.
            answer.kind = HintAnswer::Kind::lost;
            answer.words = "This game can no longer be won";
            return answer;
        }
        // If the slice still has time, the loop goes straight on to the next older table.
        if (used() >= slice) return std::nullopt;
    }
}

// With an infinite slice only the budget in `seconds` limits the search, so the caller is held up
// until the answer is there.
HintAnswer ask_solver(const GameManager& gm, double seconds) {
    Asking asking(gm, seconds);
    for (;;)
        if (auto answer = asking.step(std::numeric_limits<double>::infinity())) return *answer;
}

}  // namespace winning_hint

void WinningHint::awake() {
    if (!register_instance(*this)) remove();
}

// `last` is reset to kind none while the table is locked or finished, and also while a search over
// frames is still running, so none can mean that the answer is yet to come.
void WinningHint::hint() {
    CardCreator* deck = CardCreator::instance;
    GameManager* gm = GameManager::instance;
    if (!deck || !gm) return;
    // The table's own hint first, as it always was.
    deck->hint();
    if (deck->hint_proposed) {
        last = HintAnswer{};
        last.kind = HintAnswer::Kind::table_hint;
        return;
    }
    // A card in the air is in no pile: the table is asked about once at rest.
    if (gm->isLocked || gm->isFinished) {
        last = {};
        return;
    }
    if (frame_share_seconds <= 0) {
        last = winning_hint::ask_solver(*gm, budget_seconds);
        show(last);
        return;
    }
    // A share of each frame until the answer is there.
    last = {};
    // Raised before the sequence starts, so the new one carries the current number while an older
    // one still searching finds a different number and ends.
    ++asked_;
    start_sequence(ask_over_frames(asked_), "winning_hint_asking");
}

Sequence WinningHint::ask_over_frames(int asked) {
    GameManager& gm = *GameManager::instance;
    winning_hint::Asking asking(gm, budget_seconds);
    // Noted together with the tables Asking has just read, with no wait in between, so these
    // values belong to the very table being searched. They are compared again before each slice.
    const std::size_t moves = GameManager::undoProporties.size();
    const int game = gm.move_number;
    for (;;) {
        // A newer question, a move or an undo since: this answer is of a
        // table that is gone.
        if (asked != asked_ || GameManager::undoProporties.size() != moves || gm.move_number != game || gm.isFinished)
            co_return;
        if (auto answer = asking.step(frame_share_seconds)) {
            last = *answer;
            show(last);
            co_return;
        }
        co_await next_frame();
    }
}

void WinningHint::show(const HintAnswer& answer) {
    GameManager& gm = *GameManager::instance;
    // Raised for every answer, even one that lights nothing, so that timers started by earlier
    // answers no longer match.
    const int turn = ++turn_;
    Picture* light = nullptr;
    if (answer.kind == HintAnswer::Kind::stock) {
        light = stock_light;
    } else if (answer.kind == HintAnswer::Kind::move) {
        for (Card* c : CardCreator::instance->cards)
            if (c->code() == answer.card)
                if (auto* d = c->node().get_component<Draggable>()) d->shake();
        // Collector lights come first in the list, then those of the columns: "c2" is light 2 and
        // "p3" is light 4 + 3 = 7. A zone that is not two characters long gives -1, and the test
        // below then leaves the index unused.
        const int n = answer.zone.size() == 2 ? answer.zone[1] - '0' : -1;
        const std::size_t i = answer.zone[0] == 'c' ? static_cast<std::size_t>(n) : static_cast<std::size_t>(4 + n);
        if (n >= 0 && i < gm.dropzone_lights.size()) light = gm.dropzone_lights[i];
    }
    if (light) {
        // A fade still running from before would go on changing the opacity set next, so it is
        // ended first.
        engine().tweens().kill_picture(*light);
        light->set_opacity(kLightLevel);
        start_sequence(fade_light(light, turn), "winning_hint_light");
    }
    if (words) {
        // An answer without words also clears and hides the label, which takes away the sentence
        // of an earlier answer.
        words->set_text(answer.words);
        words->node().set_shown(!answer.words.empty());
        if (!answer.words.empty()) start_sequence(fade_words(turn), "winning_hint_words");
    }
}

Sequence WinningHint::fade_light(Picture* light, int turn) {
    co_await wait_seconds(kLightHold);
    const GameManager* gm = GameManager::instance;
    if (turn != turn_ || (gm && gm->isLocked)) co_return;
    light->fade_to(0, kLightFade);
}

Sequence WinningHint::fade_words(int turn) {
    co_await wait_seconds(kWordsHold);
    // If answers come at 0 s and 2 s, the first timer wakes at 3 s, sees that the turn has moved
    // on and leaves the newer words alone; the second hides them at 5 s.
    if (turn != turn_ || !words) co_return;
    words->node().set_shown(false);
}

}  // namespace tallowby
