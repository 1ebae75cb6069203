#include "table/card_creator.h"

#include <charconv>

#include "base/pref_keys.h"
#include "base/random.h"
#include "deal/deal_sets.h"
#include "deal/retired_sets.h"
#include "persistence/stored_values.h"
#include "platform/analytics.h"
#include "platform/assets.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "table/drop_zone.h"
#include "table/game_manager.h"

namespace tallowby {

namespace {

// A whole decimal number and nothing else.
std::optional<std::int32_t> decimal(const std::string& text) {
    std::int32_t v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

}  // namespace

std::vector<std::int32_t> CardCreator::ordered_deck() {
    std::vector<std::int32_t> deck;
    for (int suit = 1; suit <= 4; ++suit)
        for (int rank = 1; rank <= 13; ++rank) deck.push_back(suit * 100 + rank);
    return deck;
}

void CardCreator::awake() {
    if (!register_instance(*this)) {
        remove();
        return;
    }
    gameConstructSets = {GCSet1_EASY, GCSet1_HARD, GCSet2_EASY, GCSet2_HARD};
}

void CardCreator::assign_identities(bool mini) {
    for (std::size_t n = 0; n < cards.size(); ++n) {
        Card& card = *cards[n];
        card.isMini = mini;
        const std::int32_t code = card_representations.at(n);
        card.set_cards(code / 100, code % 100);
    }
}

bool CardCreator::load_replay_source() {
    auto& prefs = engine().prefs();
    const auto draw = decimal(prefs.get_text(keys::try_again_draw_count, keys::try_again_draw_count_default));
    const auto index = decimal(prefs.get_text(keys::try_again_random_deck, keys::try_again_random_deck_default));
    const auto diff = prefs.get_text(keys::try_again_diff, keys::try_again_diff_default);
    const auto version = decimal(prefs.get_text(keys::try_again_deal_set, keys::try_again_deal_set_default));
    // Texts that do not name a deal count as no replay source at all.
    if (!draw || (*draw != 1 && *draw != 3) || !index || *index < 0) return false;
    const std::int32_t hard = !diff.empty() && diff[0] == 'E' ? 0 : 1;
    if (version == kDealSetVersion) {
        load_from_path(*draw, hard, *index);
        return true;
    }
    // A deal of an earlier version of the sets is dealt from that version;
    // a version this build does not hold is not replaced by another deal.
    const auto retired = version ? retired_sets.find(*version) : retired_sets.end();
    const auto deal = retired != retired_sets.end() && retired->second
                          ? retired->second->deal((*draw == 1 ? 0 : 2) + hard, *index)
                          : std::nullopt;
    if (!deal) {
        engine().log().line("the stored game's deal (" +
                            (version ? "deal set version " + std::to_string(*version) : std::string("a deal set version that cannot be read")) +
                            ") is not in this build; a new deal is dealt");
        lost_deal_note = kLostDealNote;
        return false;
    }
    card_representations = *deal;
    return true;
}

void CardCreator::start() {
    while (!start_piece()) {
    }
}

bool CardCreator::start_piece() {
    bool done = false;
    switch (start_pieces_done_++) {
        case 0:
            deck_card_size = {174, GameManager::instance->prefHeight};
            start_mini_ = stored::mini_faces(engine());
            four_colour = stored::four_colour_suits(engine());
            general_solvable_setter();
            break;
        case 1: assign_identities(start_mini_); break;
        case 2: start_stored_ = take_stored_game(); break;
        case 3: done = start_stored_ != StoredGame::none && begin_stored_game(); break;
        case 4:
            if (auto* analytics = engine().services().analytics) analytics->progression("start", "1");
            break;
        default:
            start_sequence(card_distribute(), "deal");
            done = true;
    }
    // A start called again later begins again.
    if (done) start_pieces_done_ = 0;
    return done;
}

CardCreator::StoredGame CardCreator::take_stored_game() {
    auto& prefs = engine().prefs();
    const bool saved = prefs.get_int(keys::isSaved, 0) == 1;
    const bool replay = prefs.get_int(keys::try_again, 0) == 1;
    if ((saved || replay) && load_replay_source()) {
        assign_identities(start_mini_);
        return saved ? StoredGame::resume : StoredGame::replay;
    }
    if (saved || replay) {
        // The stored replay source names no deal: deal a new game instead.
        prefs.set_int(keys::isSaved, 0);
        prefs.set_int(keys::try_again, 0);
        general_solvable_setter();
        assign_identities(start_mini_);
    }
    return StoredGame::none;
}

bool CardCreator::begin_stored_game() {
    GameManager& gm = *GameManager::instance;
    if (start_stored_ == StoredGame::resume) {
        if (gm.load_game()) {
            gm.save_date();
            gm.save_game();
            return true;
        }
        // A snapshot that does not describe a table is dealt again from
        // its start, as a replay.
    }
    start_sequence(card_distribute(), "deal");
    return true;
}

Sequence CardCreator::card_distribute() {
    GameManager& gm = *GameManager::instance;
    temp_cards = card_representations;
    // The table is held until the stock is filled: a stock tap before then
    // would turn over an empty stock, and a card played from a column would
    // be written into the deal snapshot as dealt.
    TableHold hold = gm.isLocked.take();
    dealing = true;
    // The player's animation speed: with it off every card waits one frame.
    const double step = 0.01 * stored::animation_scale(engine());
    std::size_t slot = 0;
    for (std::size_t pass = 0; pass < 7; ++pass) {
        for (std::size_t column = pass; column < 7; ++column) {
            co_await wait_seconds(step);
            Card& card = *cards[slot];
            card.node().set_parent(*vertical_layouts[column]);
            card.isOnTable = true;
            card.isTablePoint = true;
            card.disable_card(false);
            if (column == pass) card.enable_card(true);
            vertical_layouts[column]->get_component<DropZone>()->set_front_values(
                card.front_value_color, card.front_value_number, card.front_value_sign);
            ++slot;
        }
    }
    // The rest is the stock, in slot order; face up since their identities
    // were given, they flip to their backs.
    for (; slot < cards.size(); ++slot) gm.put_in_stock(*cards[slot], true);
    gm.save_try_game();
    dealing = false;
}

// --- deal sources ------------------------------------------------------------------------

void CardCreator::general_solvable_setter() {
    auto& prefs = engine().prefs();
    if (prefs.get_int(keys::isSaved, 0) == 1 || prefs.get_int(keys::try_again, 0) == 1) return;
    // An out-of-range draw count must not reach the replay source: a source
    // that names no deal would cost the game saved with it.
    if (prefs.get_int(keys::daily_challenge, 0) != 0) {
        set_solvable_distrubiton(stored::draw_count(engine()), "HARD", true);
    } else if (prefs.get_int(keys::isSolvable, 0) == 1) {
        set_solvable_distrubiton(stored::draw_count(engine()), "EASY", false);
    } else {
        const std::int32_t r = engine().random().range(0, 100);
        const std::int32_t draw = stored::draw_count(engine());
        set_solvable_distrubiton(draw, r >= 60 ? "HARD" : "EASY", false);
    }
}

void CardCreator::set_solvable_distrubiton(std::int32_t draw_count, const std::string& diff, bool isDaily) {
    auto& prefs = engine().prefs();
    std::int64_t seed;
    if (isDaily) {
        prefs.set_int(keys::daily_challenge, 0);
        const DailyDay day = daily_deal_day();
        seed = day.year * 10000 + day.month * 100 + day.day;
    } else {
        seed = engine().clock().tick_ms();
    }
    remember_daily_date(isDaily);
    engine().random().set_seed(seed);
    const std::int32_t index = engine().random().range(0, 1000);
    prefs.set_text(keys::try_again_draw_count, std::to_string(draw_count));
    prefs.set_text(keys::try_again_diff, diff);
    prefs.set_text(keys::try_again_random_deck, std::to_string(index));
    prefs.set_text(keys::try_again_deal_set, std::to_string(kDealSetVersion));
    load_from_path(draw_count == 1 ? 1 : 3, !diff.empty() && diff[0] == 'E' ? 0 : 1, index);
}

void CardCreator::load_from_path(std::int32_t draw_type, std::int32_t diff, std::int32_t index) {
    std::shared_ptr<GameConstructSet> set;
    if (draw_type == 1 && diff == 0) set = GCSet1_EASY;
    else if (draw_type == 1 && diff == 1) set = GCSet1_HARD;
    else if (draw_type == 3 && diff == 0) set = GCSet2_EASY;
    else if (draw_type == 3 && diff == 1) set = GCSet2_HARD;
    else {
        set = GCSet1_EASY;
        index = 0;
    }
    const std::int32_t count = set ? set->LevelCount() : 0;
    if (count == 0) {
        // Without deals (the sets unreadable) every game would be the same
        // ordered deck. A shuffled one instead, drawn by the game's kind of
        // generator seeded from the deal's name, so that a replay or a
        // resume of this deal gets the same cards again.
        Random shuffle(static_cast<std::int64_t>(draw_type) * 1'000'000 + static_cast<std::int64_t>(diff) * 100'000 +
                       index);
        std::vector<std::int32_t> deck = ordered_deck();
        for (std::size_t i = deck.size() - 1; i > 0; --i) {
            const auto j = static_cast<std::size_t>(shuffle.range(0, static_cast<std::int32_t>(i) + 1));
            std::swap(deck[i], deck[j]);
        }
        card_representations = std::move(deck);
        engine().log().line("no deals in the chosen deal set (draw " + std::to_string(draw_type) + ", " +
                            (diff == 0 ? "EASY" : "HARD") + "); dealing a shuffled deck for deal " +
                            std::to_string(index) + " instead");
        return;
    }
    // An index beyond a short set wraps into it.
    const std::int32_t wrapped = ((index % count) + count) % count;
    const auto deal = set->GetLevelConstructSet(wrapped);
    if (deal && deal->cardData && is_complete_deck(*deal->cardData)) card_representations = *deal->cardData;
}

void CardCreator::load_from_path(const std::string& file_path) {
    const Assets* assets = engine().services().assets;
    std::optional<std::string> text = assets ? assets->read_text(file_path) : std::nullopt;
    std::string used = file_path;
    if (!text && assets) {
        used = "GAMES/DRAW1/EASY/1.txt";
        text = assets->read_text(used);
    }
    const auto codes = text ? parse_text_deal(*text) : std::nullopt;
    if (!codes || !is_complete_deck(*codes)) {
        engine().log().line("deal file " + used + " does not hold a complete deck; the deal is left as it was");
        return;
    }
    card_representations = *codes;
}

}  // namespace tallowby
