#pragma once
// Puts the built scene where a TableLayout says: the zones, their lights,
// the stock and the waste slots, the score line, the controls, and the
// panels (each in its arrangement's form, sized to the surface). Laid out
// anew while a game is under way, it carries along what is free on the
// table: the stock and waste cards, a card in the air and where it is
// heading, the pause panel's resting place. Nothing of the game changes.
//
// It lives on the "game" node; every frame it gives a column's face-down
// cards half a strip, and lays the table out again when the left-handed
// choice has changed.

#include <string>
#include <vector>

#include "platform/node.h"
#include "scene/table_layout.h"

namespace tallowby {

class TableArranger : public Component {
public:
    // The arranger of the scene under `root`, or null.
    static TableArranger* of(Node& root);

    // A panel's pieces at size factor 1: the portrait form is what the
    // builder made; `landscape` moves some pieces (by path below the panel)
    // and gives the panel another size.
    struct Form {
        Vec2 size;
        std::vector<std::pair<std::string, Vec2>> moved;
    };
    // Notes a built panel: its descendants' places, sizes and fonts become
    // its portrait form. `smallest_button` and `smallest_text` are the sizes
    // the touch and legibility rules are kept for.
    void add_panel(Node& panel, float smallest_button, float smallest_text, Form landscape = {});

    // Lays the scene out; the first call (at the build) has nothing to carry along.
    void arrange(const layout::TableLayout& to);
    const layout::TableLayout& current() const { return layout_; }
    // The factor a panel is drawn at now (1 before it is arranged).
    float panel_factor(const Node& panel) const;

    void update(float dt) override;

private:
    struct Piece {
        Node* node;
        Vec3 position;
        Vec2 size;
        float font;  // 0: no text
    };
    struct Panel {
        Node* node;
        Vec2 size;
        float smallest_button, smallest_text;
        std::vector<Piece> pieces;
        Form landscape;
        float factor = 1;
    };
    void place_table(Node& root, const layout::TableLayout& L);
    void place_panels(Node& root, const layout::TableLayout& L);
    void carry_along(Node& root, const layout::TableLayout& from, const layout::TableLayout& to);

    layout::TableLayout layout_;
    bool arranged_ = false;
    std::vector<Panel> panels_;
};

}  // namespace tallowby
