#pragma once
// One of the 52 playing cards: its identity, its faces and its flips.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphic.h"
#include "platform/node.h"
#include "table/klondike_rules.h"

namespace tallowby {

// The 13 face pictures of one suit, in rank order.
struct CardSprites {
    std::vector<std::string> sprites;
};

// A card code is suit × 100 + rank: suits 1-4 (1 and 3 red), ranks 1-13.
inline std::int32_t code_suit(std::int32_t code) { return code / 100; }
inline std::int32_t code_rank(std::int32_t code) { return code % 100; }
inline std::int32_t suit_colour(std::int32_t suit) { return suit % 2; }
inline bool valid_card_code(std::int32_t code) {
    return code_suit(code) >= 1 && code_suit(code) <= 4 && code_rank(code) >= 1 && code_rank(code) <= 13;
}

class Card : public Component {
public:
    std::int32_t front_value_color = -1;
    std::int32_t front_value_sign = -1;
    std::int32_t front_value_number = -1;
    std::int32_t one_value = 101;  // nothing reads it; kept as part of the component's state
    Picture* image = nullptr;  // scene data
    bool isEnable = false;
    bool isOnTable = false;
    bool isMini = true;
    TextLabel* card_number = nullptr;  // scene data: the node's first child
    bool isFoundationPoint = false;
    bool isTablePoint = false;
    bool isTurnedPoint = false;

    void set_cards(std::int32_t sign, std::int32_t value);
    void set_images(std::int32_t sign, std::int32_t value);
    void set_images();
    void enable_card(bool anim);
    void disable_card(bool anim);
    void deactivate();
    void activate();

    klondike::Face face() const { return {front_value_color, front_value_number, front_value_sign}; }

    // The code of the card's identity, or -1 before it has one.
    std::int32_t code() const {
        return front_value_sign < 0 ? -1 : front_value_sign * 100 + front_value_number;
    }

    static std::string get_number(std::int32_t i);

private:
    void draw_back();
    void show_label(bool shown);
};

}  // namespace tallowby
