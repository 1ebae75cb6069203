#pragma once
// What a node shows: a picture (a named sprite handle), a text label, and the
// button that makes a node a control.

#include <functional>
#include <string>

#include "platform/events.h"
#include "platform/node.h"
#include "platform/tween.h"

namespace tallowby {

// Something drawn on a node's rectangle. Drawn graphics catch pointer hits
// unless `hit_target` is cleared; a graphic whose drawing is off catches none.
class Graphic : public Component {
public:
    bool enabled() const { return enabled_; }
    void set_enabled(bool e) { enabled_ = e; }
    Color color() const { return color_; }
    void set_color(Color c) { color_ = c; }
    float opacity() const { return color_.a; }
    void set_opacity(float a) { color_.a = a; }
    bool hit_target() const { return hit_target_; }
    void set_hit_target(bool h) { hit_target_ = h; }

protected:
    Graphic() = default;

private:
    bool enabled_ = true;
    bool hit_target_ = true;
    Color color_{};
};

// A picture. Sprites are names such as "card/face/3/12"; the windowed front
// end turns names into textures, the headless engine only keeps them.
class Picture : public Graphic {
public:
    const std::string& sprite() const { return sprite_; }
    void set_sprite(std::string sprite) { sprite_ = std::move(sprite); }

    // Fades the opacity to `target` over `seconds`. The engine has no time
    // scale, so game time is the unscaled time a fade runs on.
    Tween fade_to(float target, float seconds);

private:
    std::string sprite_;
};

// An effect the front end draws over the node's rectangle with its own code
// while the node is shown, known to it by name. Catches no hits.
class Effect : public Graphic {
public:
    Effect() { set_hit_target(false); }
    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }

private:
    std::string name_;
};

class TextLabel : public Graphic {
public:
    TextLabel() { set_hit_target(false); }
    const std::string& text() const { return text_; }
    void set_text(std::string t) { text_ = std::move(t); }
    float font_size() const { return font_size_; }
    void set_font_size(float s) { font_size_ = s; }

private:
    std::string text_;
    float font_size_ = 40;
};

// A control: a click on its node (or a child without a click handler of its
// own) calls on_click while it is interactable.
class Button : public Component, public PointerClickHandler {
public:
    std::function<void()> on_click;

    bool interactable() const { return interactable_; }
    void set_interactable(bool b) { interactable_ = b; }

    // Activates the control as a tap on it would; false when it cannot be used.
    bool press();

    void on_pointer_click(PointerEvent&) override { press(); }

private:
    bool interactable_ = true;
};

}  // namespace tallowby
