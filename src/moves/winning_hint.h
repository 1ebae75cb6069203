#pragma once
// The hint that always answers. The table's own hint runs first; when it
// proposes nothing, the solver is asked about the table as it stands, within
// a budget the player does not notice, and the first move of a winning line
// is shown (the card shaken with its zone lit, or the stock lit). When no
// line wins from here the table says so in words, with the number of undo
// steps back to a winnable game when there is one. Like the table's hint it
// moves no card, counts nothing and saves nothing.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphic.h"
#include "platform/node.h"
#include "platform/sequence.h"
#include "platform/shared_instance.h"
#include "solver/solver.h"

namespace tallowby {

class GameManager;
struct UndoProporties;

struct HintAnswer {
    enum class Kind { none, table_hint, move, stock, undo_back, lost, not_found };
    Kind kind = Kind::none;
    int card = 0;           // move: the card to move
    std::string zone;       // move: where, "cN" or "pN"
    int undo_steps = 0;     // undo_back: how many undo presses back to a winnable game
    std::string words;      // what the table says
};

const char* hint_kind_name(HintAnswer::Kind kind);

namespace winning_hint {

// The table as the solver reads it.
solver::Layout layout_of(const GameManager& gm);
// The layout one undo step would leave from `layout`, taking back `record`;
// nullopt when the record does not fit the layout.
std::optional<solver::Layout> undone(const solver::Layout& layout, const UndoProporties& record, int draw_count);
// The solver's answer for the table (no table hint): the first winning
// move, the undo steps back to a winnable game, lost, or not found within
// `seconds` (all the searches together).
HintAnswer ask_solver(const GameManager& gm, double seconds);

// The same question a slice at a time: the tables are read when it is made;
// each step() searches on for about `slice` seconds and gives the answer
// once there is one (the one ask_solver gives).
class Asking {
public:
    Asking(const GameManager& gm, double seconds);
    ~Asking();
    std::optional<HintAnswer> step(double slice);

private:
    solver::Options options_;
    double left_;
    std::vector<solver::Layout> tables_;  // now, then one undo step back each
    std::size_t at_ = 0;
    std::unique_ptr<solver::Search> search_;
};

}  // namespace winning_hint

class WinningHint : public Component, public SharedInstance<WinningHint> {
public:
    TextLabel* words = nullptr;     // scene data: the table's words, hidden while silent
    Picture* stock_light = nullptr; // scene data: lights the stock
    // The whole budget of one answer; a player does not notice 150 ms.
    double budget_seconds = 0.12;
    // The search time each frame may give the answer; 0: the whole answer
    // on the frame of the press (the window: within the budget, a player
    // does not notice). The browser keeps it off the frame (web_app.cpp).
    static inline double frame_share_seconds = 0;
    HintAnswer last;  // the latest answer, for the driver's dump

    void awake() override;
    // The hint control.
    void hint();

private:
    void show(const HintAnswer& answer);
    Sequence ask_over_frames(int asked);
    int asked_ = 0;
    Sequence fade_words(int turn);
    Sequence fade_light(Picture* light, int turn);
    int turn_ = 0;
};

}  // namespace tallowby
