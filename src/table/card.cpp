/*
 * Shows a playing card's face or back and animates the turn between them. The identity is stored
 * first, and the face is then looked up from it in the shared deck's picture lists, in two or four
 * colours. A flip narrows the node to zero width, swaps the picture while nothing is visible, and
 * widens it again.
 */
#include "table/card.h"

#include "persistence/stored_values.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "table/card_creator.h"

namespace tallowby {

namespace {
constexpr double kFlipHalf = 0.1;
constexpr double kFlipUpDelay = 0.1;
const Color kRed{1, 0, 0, 1};
const Color kBlack{0, 0, 0, 1};
const Color kClubsGreen{0.118f, 0.541f, 0.227f, 1};
const Color kDiamondsBlue{0.122f, 0.373f, 0.769f, 1};

// The mini face's rank label in the colour of its suit.
Color label_colour(std::int32_t sign, std::int32_t colour, bool four) {
    // Only suits 3 and 4 change in four colours; suits 1 and 2 keep red and black.
    if (four && sign == 4) return kClubsGreen;
    if (four && sign == 3) return kDiamondsBlue;
    return colour == 1 ? kRed : kBlack;
}

template <class T>
const std::vector<T>& faces_of(const std::vector<T>& two, const std::vector<T>& four, bool four_colour) {
    // The four-colour list is used only when it is as long as the two-colour one, so an index that
    // fits one fits the other.
    return four_colour && four.size() == two.size() ? four : two;
}
}  // namespace

std::string Card::get_number(std::int32_t i) {
    switch (i) {
        case 1: return "A";
        case 11: return "J";
        case 12: return "Q";
        case 13: return "K";
        default: return std::to_string(i);
    }
}

void Card::show_label(bool shown) {
    if (card_number) card_number->set_enabled(shown);
}

void Card::set_cards(std::int32_t sign, std::int32_t value) {
    front_value_color = suit_colour(sign);
    front_value_sign = sign;
    front_value_number = value;
    set_images(sign, value);
    isEnable = true;
}

void Card::set_images(std::int32_t sign, std::int32_t value) {
    CardCreator* deck = CardCreator::instance;
    if (!deck || !image) return;
    const bool four = deck->four_colour;
    if (isMini) {
        // Suits count from 1 and the list from 0. A card without an identity (sign -1) makes at()
        // throw.
        image->set_sprite(faces_of(deck->minicard_sprites, deck->minicard_sprites_four, four)
                              .at(static_cast<std::size_t>(sign - 1)));
        show_label(true);
        if (card_number) {
            card_number->set_text(get_number(value));
            card_number->set_color(label_colour(sign, front_value_color, four));
        }
    } else {
        image->set_sprite(faces_of(deck->card_sprites, deck->card_sprites_four, four)
                              .at(static_cast<std::size_t>(sign - 1))
                              .sprites.at(static_cast<std::size_t>(value - 1)));
        show_label(false);
    }
}

void Card::set_images() {
    engine().log().line(isMini ? "lol" : "lol2");
    set_images(front_value_sign, front_value_number);
}

void Card::draw_back() {
    CardCreator* deck = CardCreator::instance;
    // An empty list has no back to index, so the current picture stays.
    if (!deck || !image || deck->back_sprite.empty()) return;
    image->set_sprite(deck->back_sprite[stored::back_theme(engine(), deck->back_sprite.size())]);
}

void Card::enable_card(bool anim) {
    // Only a face-down card on the table flips; otherwise the face appears at once.
    if (anim && !isEnable && isOnTable) {
        auto& tweens = engine().tweens();
        tweens.scale_x(node(), 0, kFlipHalf).set_delay(kFlipUpDelay).on_complete([this] {
            show_label(true);
            set_images(front_value_sign, front_value_number);
            engine().tweens().scale_x(node(), 1, kFlipHalf);
        });
    } else {
        show_label(true);
        set_images(front_value_sign, front_value_number);
    }
    // Set before the flip ends, so a second call meanwhile takes the immediate branch.
    isEnable = true;
}

void Card::disable_card(bool anim) {
    if (anim && isEnable) {
        // The callback runs later through this, so the card must outlive the tween. Unlike turning
        // up, there is no delay and isOnTable is not asked.
        engine().tweens().scale_x(node(), 0, kFlipHalf).on_complete([this] {
            show_label(false);
            draw_back();
            engine().tweens().scale_x(node(), 1, kFlipHalf);
        });
    } else {
        show_label(false);
        draw_back();
    }
    isEnable = false;
}

void Card::deactivate() {
    show_label(false);
    // Hides the picture but leaves isEnable and the identity alone, so activate() can show the
    // same card again.
    if (image) image->set_enabled(false);
}

void Card::activate() {
    show_label(true);
    if (image) image->set_enabled(true);
}

}  // namespace tallowby
