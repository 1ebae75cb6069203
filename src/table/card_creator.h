#pragma once
// The deck owner: the 52 card slots, the deal data, the card pictures, the
// deal sets and the seven columns; it deals every game.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/node.h"
#include "platform/shared_instance.h"
#include "platform/sequence.h"
#include "table/card.h"

namespace tallowby {

class GameConstructSet;
class RetiredDealSets;

class CardCreator : public Component, public SharedInstance<CardCreator> {
public:
    std::vector<CardSprites> card_sprites;        // scene data
    std::vector<std::string> minicard_sprites;    // scene data
    // The same faces in four colours (scene data), shown while four_colour is set.
    std::vector<CardSprites> card_sprites_four;
    std::vector<std::string> minicard_sprites_four;
    bool four_colour = false;  // "four_colour_suits", read at scene start and by set_theme
    std::vector<std::string> back_sprite;         // scene data
    std::string empty_sprite;                     // scene data
    Node* parent_of_cards = nullptr;              // scene data: the stock-and-waste area
    Node* myCanvas = nullptr;                     // scene data
    std::vector<std::int32_t> card_representations = ordered_deck();
    std::vector<Card*> cards;                     // scene data: the 52 slots
    std::vector<std::int32_t> temp_cards;  // nothing reads it; kept as part of the component's state
    std::shared_ptr<GameConstructSet> GCSet1_EASY;  // scene data
    std::shared_ptr<GameConstructSet> GCSet1_HARD;  // scene data
    std::shared_ptr<GameConstructSet> GCSet2_EASY;  // scene data
    std::shared_ptr<GameConstructSet> GCSet2_HARD;  // scene data
    std::vector<std::shared_ptr<GameConstructSet>> gameConstructSets;  // nothing reads it; kept as part of the component's state
    // scene data: the deal sets of earlier versions, by version, for games
    // saved or offered for try again before the sets changed
    std::map<std::int32_t, std::shared_ptr<const RetiredDealSets>> retired_sets;
    // Set at scene start when the stored game's deal could not be dealt
    // (its deal set is not in this build) and a new deal took its place;
    // the table says so.
    std::string lost_deal_note;
    std::vector<Node*> vertical_layouts;          // scene data: the play zones' nodes
    Vec2 deck_card_size{174, 240};
    // Counts the hints that lit a zone; a light's fade-out belongs to the
    // newest one only.
    std::int32_t hint_light_turn = 0;
    bool hint_proposed = false;  // whether the last hint() shook a card
    bool dealing = false;  // while the deal lays the cards out (taps then are not kept)

    static constexpr const char* kLostDealNote = "YOUR SAVED GAME'S DEAL IS GONE: NEW DEAL";

    static std::vector<std::int32_t> ordered_deck();

    void awake() override;  // creation
    // Scene start, in pieces: the player's settings and the deal chosen, the
    // cards given their identities, the stored game (resumed, replayed or
    // put aside), the game's start recorded, the deal begun.
    bool start_piece() override;
    void start() override;  // every piece at once

    // deal sources
    void general_solvable_setter();
    void set_solvable_distrubiton(std::int32_t draw_count, const std::string& diff, bool isDaily);
    void load_from_path(std::int32_t draw_type, std::int32_t diff, std::int32_t index);
    void load_from_path(const std::string& file_path);

    // themes, hint and magic
    void set_theme();
    void hint();
    void do_magic();
    Sequence do_magic_helper();

private:
    Sequence card_distribute();
    void assign_identities(bool mini);
    // Loads the replay source's deal; false when the stored texts do not
    // name a deal (then a new game is dealt instead).
    bool load_replay_source();
    // Keeps the date of a daily deal for the table to show, or clears it
    // for any other new deal; replays and resumes keep what is there.
    void remember_daily_date(bool isDaily);
    // The day whose daily challenge is dealt: a past day the calendar picked
    // (spent here), else today.
    struct DailyDay {
        int year, month, day;
    };
    DailyDay daily_deal_day();
    DailyDay daily_day_{};
    // Where start_piece stands, and what its earlier pieces found: the
    // faces, and the stored game taken up.
    enum class StoredGame { none, resume, replay };
    int start_pieces_done_ = 0;
    bool start_mini_ = false;
    StoredGame start_stored_ = StoredGame::none;
    // The stored game's deal given to the cards (or, when it names none,
    // the store's game put aside and a new deal chosen).
    StoredGame take_stored_game();
    // The stored game resumed, or its deal dealt again.
    bool begin_stored_game();
};

}  // namespace tallowby
