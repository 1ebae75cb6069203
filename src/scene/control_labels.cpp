#include "scene/control_labels.h"

#include <cstring>

#include "platform/graphic.h"
#include "platform/node.h"
#include "scene/table_layout.h"

namespace tallowby {

namespace {

constexpr std::pair<const char*, const char*> kLabels[] = {
    {"settings", "SETTINGS"}, {"hint", "HINT"}, {"magic", "MAGIC"},
    {"shuffle", "SHUFFLE"},   {"undo", "UNDO"}, {"pause", "PAUSE"}};

// Under the 170-unit round buttons, clear of the canvas's bottom edge; the
// size of the score's caption, the smallest text of the table.
constexpr float kBelowCentre = 113;
constexpr float kFontSize = 34;

}  // namespace

const char* control_label(const char* control) {
    for (const auto& [name, word] : kLabels)
        if (std::strcmp(name, control) == 0) return word;
    return nullptr;
}

void label_control_bar(Node& controls) {
    // Each label is as wide as its share of the bar, so a long word shrinks
    // rather than running into its neighbour's.
    const float width = layout::canvas_w / 6 - 12;  // the arranger gives each its place and width
    for (std::size_t i = 0; i < controls.child_count(); ++i) {
        Node& button = *controls.child(i);
        const char* word = control_label(button.name().c_str());
        if (!word) continue;
        Node& n = button.add_child("label");
        n.set_local_position({0, kBelowCentre, 0});
        n.set_size({width, kFontSize * 1.4f});
        auto& text = n.add_component<TextLabel>();
        text.set_text(word);
        text.set_font_size(kFontSize);
    }
}

}  // namespace tallowby
