#pragma once
// The depth-first search: the newest position is expanded first, and only
// the current line is kept, so it needs little memory beyond the set of
// positions searched.

#include <cstdint>
#include <vector>

#include "solver/search_shared.h"

namespace tallowby::solver {

class DepthFirst : public Holder {
public:
    explicit DepthFirst(Shared& shared);
    // Goes on until 'quota' more new positions are recorded, a win is found
    // (the line is then line()), or there is nothing left to expand.
    Outcome run(std::uint64_t quota);
    const std::vector<Step>& line() const { return log_; }
    std::size_t bytes() const override;

private:
    // A position reached by one move from its parent. Once the searches
    // have run a while it is played as soon as the parent's moves are
    // generated, so that the look-ups in the visited set of all the
    // siblings are under way together; it is searched (or found searched
    // before) only in its turn.
    struct Child {
        explicit Child(const Position& parent) : position(parent) {}
        Position position;
        Probe probe{};                                 // its entry in the visited set
        std::uint32_t steps_begin = 0, steps_end = 0;  // the steps of its move, automatic moves included
        std::uint32_t move = 0;                        // until played: its move in the list of moves waiting
        MoveKind kind{};                               // of the move's first part
        bool played = false;                           // its move played, and what follows known
        bool refused = false;                          // the rules refused the move
        bool won = false;                              // the rest plays out in order
    };
    struct Frame {
        std::uint32_t child = 0;                     // its position
        std::uint32_t begin = 0, next = 0, end = 0;  // its children
        std::uint32_t steps_begin = 0;               // their steps
        std::uint32_t waiting_begin = 0;             // their moves waiting to be played
    };

    void play(Child& c, const Move& move);
    void expand(std::uint32_t at);
    // Grows the arrays ahead of an expansion; false if that would pass the byte budget.
    bool room_ahead();
    void line_to(const Child& last);

    Shared& shared_;
    std::vector<Frame> stack_;
    std::vector<Child> children_;
    std::vector<Move> moves_;    // of the position being expanded
    std::vector<Move> waiting_;  // of children not played yet
    std::vector<Step> steps_;    // of every child still on the stack or in line
    std::vector<Step> log_;      // the winning line
};

}  // namespace tallowby::solver
