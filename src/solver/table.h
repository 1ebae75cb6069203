#pragma once
// A plain model of the table, written for clarity rather than speed.
//
// It is deliberately separate from the search's packed state: solutions the
// search produces are replayed here, so a fault in the search's move
// generation shows up as an illegal or non-winning replay instead of being
// repeated by shared code.

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "solver/card.h"
#include "solver/solver.h"

namespace tallowby::solver {

struct TableCard {
    int code = 0;
    bool face_up = false;
};

class Table {
public:
    Table(const Deal& deal, int draw_count);
    // A game's table at any point; the layout must pass layout_error().
    Table(const Layout& layout, int draw_count);
    Layout layout() const;

    // One press of the stock: a draw, or a turn-over of the waste when the
    // stock is empty. Returns false (and changes nothing) when both are empty.
    bool press();

    // Plays one solution token ("s", "CODE>cN", "CODE>pN"). Returns a reason
    // when the token is malformed or the move is not legal here.
    std::optional<std::string> apply(std::string_view token);

    // Where a player puts this card on the collectors: an Ace on the first
    // empty one, any other card on its predecessor; -1 if it cannot go up.
    int collector_for(int code) const;

    bool won() const;
    int collected() const;

    const std::vector<TableCard>& column(int c) const { return columns_[static_cast<std::size_t>(c)]; }
    const std::deque<int>& stock() const { return stock_; }     // front() is drawn next
    const std::vector<int>& waste() const { return waste_; }    // back() is the top
    const std::vector<int>& collector(int z) const { return collectors_[static_cast<std::size_t>(z)]; }
    int draw_count() const { return draw_count_; }

    // True when the column's cards from index 'from' up are face up and form
    // a proper run (descending by one, alternating colours).
    bool proper_run(int c, std::size_t from) const;
    // True when 'code' may be laid on play zone c as the head of a run.
    bool fits_column(int code, int c) const;

private:
    void turn_up(int c);

    std::vector<TableCard> columns_[kColumns];
    std::deque<int> stock_;
    std::vector<int> waste_;
    std::vector<int> collectors_[kCollectors];
    int draw_count_;
};

struct ReplayResult {
    bool legal = false;     // every token was a legal move
    bool won = false;       // and the table ended with 52 collected cards
    int tokens = 0;         // tokens applied before stopping
    std::string error;      // why it stopped early, if it did
};

// Plays a space-separated solution from the deal. Also insists on the usual
// collector choice for every card sent up, so that solutions read naturally.
ReplayResult replay(const Deal& deal, int draw_count, std::string_view solution);
// The same from a layout, or from a table as it stands (which it plays on).
ReplayResult replay(const Layout& layout, int draw_count, std::string_view solution);
ReplayResult replay(Table& table, std::string_view solution);

// A draw-three line played in draw one: each press becomes the presses that
// bring the same card to the top of the waste (or, after a turn-over, the
// presses that empty it). The waste and stock then hold the same cards as in
// draw three after every token. Stops at the first token the draw-three
// table refuses.
std::string as_draw_one(const Layout& layout, std::string_view draw_three_line);

}  // namespace tallowby::solver
