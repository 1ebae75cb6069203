#pragma once
// The table controller: the piles, the counters, the clock, the input lock,
// the zone lights and the undo history of one game.
//
// Its operations are defined by the subsystems that own them: the counters and
// lights here, the stock and waste, undo, clock, win check and power-ups in
// flow/, the placement search in moves/, the snapshots in persistence/.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "persistence/stored_values.h"
#include "platform/clock.h"
#include "platform/graphic.h"
#include "platform/node.h"
#include "platform/shared_instance.h"
#include "platform/sequence.h"
#include "table/table_hold.h"
#include "table/undo_record.h"

namespace tallowby {

class Card;
class DropZone;
class Draggable;

class GameManager : public Component, public SharedInstance<GameManager> {
public:
    // --- shared by the whole program -----------------------------------------
    static std::int32_t move_number;
    static UndoStack undoProporties;
    // What undo took back and redo can make again (flow/redo.cpp).
    static RedoSteps redoSteps;

    // --- per controller ---------------------------------------------------------
    std::vector<Card*> stack;                 // the stock; element 0 is drawn first
    std::vector<Card*> temp_stack;            // the waste, oldest first
    std::vector<Node*> three_positions;       // scene data: the waste slots
    std::int32_t draw_count = 3;
    Picture* draw_button = nullptr;           // scene data: the stock picture
    Node* temp_parent = nullptr;              // scene data: where moving cards hang
    std::int32_t temp_index = 2;
    float speed = 0.2f;
    std::vector<DropZone*> collector_zone;    // scene data
    std::vector<DropZone*> play_zone;         // scene data
    bool isStart = false;
    std::int32_t score = 0;
    TextLabel* score_text = nullptr;          // scene data
    TextLabel* move_text = nullptr;           // scene data
    TextLabel* time_text = nullptr;           // scene data
    bool lol = false;  // scene data; nothing reads it; kept as part of the component's state
    Button* undo_button = nullptr;            // scene data
    Button* redo_button = nullptr;            // scene data: shown while there is something to redo
    Node* fireworks = nullptr;                // scene data
    Node* temp_position_card = nullptr;       // scene data: the flights' placeholder
    float prefHeight = 240;                   // scene data
    std::vector<Picture*> dropzone_lights;    // scene data
    // Locked while some move holds the table (table/table_hold.h); moves
    // take their hold with isLocked.take().
    TableLock isLocked;
    DateTime start_date;
    DateTime finish_date;
    bool isLoaded = false;
    double total_hour = 0;
    double total_min = 0;
    double total_sec = 0;
    bool isFinished = false;
    Node* auto_complete = nullptr;            // scene data
    float card_move_speed = 0.5f;  // nothing reads it; kept as part of the component's state
    std::int32_t deck_restart_counter = 0;
    // The newest tap on a card made while the table was held; it is made
    // when the table is let go (moves/kept_tap.cpp).
    Draggable* kept_tap = nullptr;
    // What the win bettered among the records of the game's draw count.
    bool new_best_score = false;
    bool new_fewest_moves = false;
    // Set once "Show me" has made a move: a win is then booked as finished
    // by the game, not won by the player.
    bool played_by_game = false;
    // Set while a panel or an advert covers the table: when the clock
    // stopped. The time under the cover is not play (flow/clock.cpp).
    std::optional<DateTime> clock_stopped_at;
    // Stored keys whose out-of-range value this game has logged already.
    stored::ReportedKeys reported_values;

    ~GameManager() override;
    void awake() override;  // creation
    void start() override;  // scene start
    void update(float dt) override;
    // Makes the kept tap once the table is free (moves/kept_tap.cpp).
    void make_kept_tap();

    // counters and lights
    void update_score(std::int32_t add_score);
    void update_move();
    void remove_lights(float timer_limit);
    void set_dropzone_light(std::int32_t i);
    void remove_dropzone_light(std::int32_t i);
    void set_dropZones();
    void initialize_zones();
    // Pushes a record; once the game has begun the undo button is usable
    // again whatever emptied the stack before.
    void push_undo(std::unique_ptr<UndoProporties> record);

    // stock and waste
    void draw_card(bool isShuffle);
    void move_forward();
    void move_back();
    void undo_draw_cards();

    // placement search: collector zones first, then play zones, each in list
    // order; the zones' acceptance is table/klondike_rules.h
    DropZone* first_zone_taking(const Draggable& d) const;
    bool check_available_place(Draggable* d, bool isHint);
    bool check_collector_hint(Draggable* d, bool isHint);

    // undo
    void undo();
    Sequence undo_routine();

    // redo (flow/redo.cpp): makes the newest undone step again, as the
    // player made it; any other new move forgets what is left to redo
    void redo();
    Sequence redo_routine();
    void forget_redo();
    void show_redo();
    // A card (with the cards above it) to `target` as a tap move would take
    // it there: the same booking, flight, landing and save. A card the zone
    // does not take goes back at once; `as_redo` keeps what is left to redo.
    Sequence move_card_to(Card& card, DropZone& target, bool as_redo);

    // clock
    void save_date();
    // Stops the clock while a panel or an advert covers the table and lets
    // it go on when the table is free; every frame checks.
    void follow_cover();
    // The play time as the clock counts it at `now`.
    TimeSpan played_until(DateTime now) const;
    Sequence timer();
    void set_time_values();
    void calculate_total();

    // win check and automatic finish
    bool winlost_check();
    bool check_for_auto_collect();
    // Hides the automatic-finish control once the finish is no longer on
    // offer; every frame checks.
    void withdraw_auto_complete();
    void start_auto_complete();
    Sequence auto_complete_routine();
    Sequence show_inter();

    // shuffle
    void shuffle_cards();
    Sequence shuffle_cards_helper();

    // snapshots
    void save_game();
    void save_try_game();
    // False when the stored snapshot does not describe a table; nothing is
    // placed then.
    bool load_game();
    bool try_load_game();
    void load_values(std::vector<Card*> temp_collector_card, std::vector<Card*> temp_notCollector_card,
                     std::vector<Card*> temp_stack_card, std::vector<Card*> temp_tempStack_card,
                     const std::string& isTry);

    // The pile a node belongs to, as a zone, or null.
    static DropZone* zone_of(const Node* pile);
    std::int32_t collector_index(const DropZone* z) const;
    std::int32_t play_index(const DropZone* z) const;

private:
    bool redoing_ = false;  // a redo books its move: its undo record keeps the rest to redo
    void write_snapshot(const std::string& prefix);
    bool classify(const std::string& prefix, std::vector<Card*> (&groups)[4]);
    bool snapshot_is_sound(const std::string& prefix, const std::vector<Card*> (&groups)[4]);
    bool snapshot_is_a_table(const std::string& prefix, const std::vector<Card*> (&groups)[4]);
    bool snapshot_holds_these_cards();
    void lay_out_resumed_waste(std::int32_t top_slot);
    void show_stock_back();
    void show_stock_empty();
    void scale_card(Card& card, float to);
    void move_card_world(Card& card, Vec3 to);
    void lay_on_slot(Card& card, std::size_t slot, bool top);
public:
    // A card into the stock at once: face down (with the flip when asked),
    // stock size, at the stock picture, appended to the stock list.
    void put_in_stock(Card& card, bool flip);

private:
    void play_time_to_counters(TimeSpan span);
};

}  // namespace tallowby
