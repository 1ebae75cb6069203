#pragma once
// What the last move did, in words, for a screen reader: "7 of hearts to
// column 3", "drew 4 of spades", "undone", "won". Asked once a frame; it
// answers when a move has come to rest, and nothing otherwise.

#include <cstddef>
#include <string>

namespace tallowby {

class GameManager;

class MoveWords {
public:
    // The words for what changed since the last call, or empty.
    std::string after_frame();

private:
    const GameManager* game_ = nullptr;
    std::size_t depth_ = 0;  // undo records seen
    bool pending_ = false;   // a move made, not yet at rest
    bool won_ = false;
};

// "ace of hearts", "10 of clubs", "queen of spades".
std::string card_words(int code);

}  // namespace tallowby
