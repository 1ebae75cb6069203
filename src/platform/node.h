#pragma once
// Scene nodes and the components that live on them.
//
// Coordinates are the table's layout units with y pointing down. A node's
// position is the centre of its rectangle, relative to its parent's centre
// and in the parent's scaled and rotated frame. Children are drawn after
// their parent, in child order, so a later child covers an earlier one.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/math.h"
#include "platform/sequence.h"

namespace tallowby {

class Engine;
class Node;
class Graphic;

// A behaviour attached to a node. The engine calls awake once at creation,
// start once before the first update, update every frame, on_shown/on_hidden
// when the node's visibility in the hierarchy changes and on_focus when the
// app gains or loses focus.
class Component {
public:
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node& node() const { return *node_; }
    Engine& engine() const;

    virtual void awake() {}
    virtual void start() {}
    // A start long enough to matter to a frame stepped in parts may be done
    // in pieces: the engine calls start_piece until it returns true, and
    // may stop the frame between two pieces and go on with the next in its
    // next part (Engine::step_part); nothing else of the frame runs in
    // between. A piece that returns false must leave its component alive.
    // The pieces together are the component's start; the default is start()
    // in one piece.
    virtual bool start_piece() {
        start();
        return true;
    }
    virtual void update(float /*dt*/) {}
    virtual void on_shown() {}
    virtual void on_hidden() {}
    virtual void on_focus(bool /*focused*/) {}
    virtual void on_destroy() {}

    // Removes this component at the end of the frame; it gets no more calls.
    void remove();
    bool removed() const { return removed_; }
    // Live: not removed and its node is shown in the hierarchy.
    bool live() const;

    // Hosts a timed sequence; it is destroyed with this component. `tag`
    // names it for the log and the driver; `runs` says whether it is meant
    // to end (the driver's settle waits only for those that are).
    void start_sequence(Sequence sequence, const char* tag = "", Runs runs = Runs::to_an_end);
    void stop_sequences();

protected:
    Component() = default;

private:
    friend class Node;
    friend class Engine;
    Node* node_ = nullptr;
    bool removed_ = false;
    bool awoken_ = false;
    bool started_ = false;
    std::uint64_t order_ = 0;
    std::vector<Sequence> sequences_;
};

// Child layout of a column: children one below the other, from the top.
// A child's step to the next is (its height + spacing) times its gap share.
// With `tightest` below `spacing`, children that would run past the node's
// bottom close up evenly, the spacing going down to `tightest` at most.
struct VerticalLayout {
    float padding_top = 0;
    float spacing = 0;  // negative values overlap the children
    float tightest = 0;  // the closest spacing when fitting; not below `spacing`: no fitting
};

class Node {
public:
    Node(Engine& engine, std::string name);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& name() const { return name_; }
    Engine& engine() const { return *engine_; }

    // --- hierarchy --------------------------------------------------------
    Node* parent() const { return parent_; }
    std::size_t child_count() const { return children_.size(); }
    Node* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    Node& add_child(std::string name);
    // Moves this node under `new_parent` as its last child. With keep_world the
    // node stays where it is on screen until a layout or an animation moves it.
    void set_parent(Node& new_parent, bool keep_world = true);
    std::size_t sibling_index() const;
    // Moves this node to position i among its siblings; past the end means last.
    void set_sibling_index(std::size_t i);
    void set_as_last_sibling();
    bool is_descendant_of(const Node& other) const;
    Node* find(std::string_view path);  // "a/b/c" below this node

    // Destroys this node and its subtree at the end of the frame.
    void destroy();
    bool destroyed() const { return destroyed_; }

    // --- transform --------------------------------------------------------
    Vec3 local_position() const { return local_position_; }
    void set_local_position(Vec3 p) { local_position_ = p; }
    Vec3 world_position() const;
    void set_world_position(Vec3 p);
    Vec3 scale() const { return scale_; }
    void set_scale(Vec3 s) { scale_ = s; }
    Vec3 world_scale() const;
    // Euler angles in degrees; z turns the node in the table's plane.
    Vec3 rotation() const { return rotation_; }
    void set_rotation(Vec3 r) { rotation_ = r; }
    float world_rotation_z() const;
    Vec2 size() const { return size_; }
    void set_size(Vec2 s) { size_ = s; }
    // Maps a point of this node's frame to the table and back.
    Vec2 to_world(Vec2 local) const;
    Vec2 to_local(Vec2 world) const;
    // True when the table point lies on this node's rectangle.
    bool contains_world_point(Vec2 p) const;

    // --- visibility and input ---------------------------------------------
    bool shown_self() const { return shown_; }
    bool shown() const;  // this node and all its ancestors are shown
    void set_shown(bool shown);
    // This node's own hit switch: true while it may catch pointer hits; off,
    // it turns its whole subtree away. `catches_hits` also asks the ancestors.
    bool takes_hits() const { return takes_hits_; }
    void set_takes_hits(bool b) { takes_hits_ = b; }
    bool catches_hits() const;  // no ancestor (or itself) has the switch off

    // --- layout -------------------------------------------------------------
    void set_vertical_layout(VerticalLayout layout) {
        layout_ = std::make_unique<VerticalLayout>(layout);
    }
    const VerticalLayout* vertical_layout() const { return layout_.get(); }
    // Height given to this node by its parent's layout; below 0: its own height.
    float preferred_height() const { return preferred_height_; }
    void set_preferred_height(float h) { preferred_height_ = h; }
    // Its share of a whole step in its parent's layout (1 unless set).
    float gap_share() const { return gap_share_; }
    void set_gap_share(float share) { gap_share_ = share; }
    bool ignore_layout() const { return ignore_layout_; }
    void set_ignore_layout(bool b) { ignore_layout_ = b; }
    void apply_layout();

    // --- components ---------------------------------------------------------
    template <class T, class... Args>
    T& add_component(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    template <class T>
    T* get_component() const {
        for (const auto& c : components_)
            if (!c->removed())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->removed())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Graphic* graphic() const { return graphic_; }

private:
    friend class Engine;
    friend class Graphic;
    void attach(std::unique_ptr<Component> component);
    std::unique_ptr<Node> detach_from_parent();
    void notify_visibility(bool was, bool now);
    void purge_removed();  // frees removed components and destroyed children

    Engine* engine_;
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Graphic* graphic_ = nullptr;

    Vec3 local_position_{};
    Vec3 scale_{1, 1, 1};
    Vec3 rotation_{};
    Vec2 size_{100, 100};
    bool shown_ = true;
    bool takes_hits_ = true;
    bool destroyed_ = false;
    std::unique_ptr<VerticalLayout> layout_;
    float preferred_height_ = -1;
    float gap_share_ = 1;
    bool ignore_layout_ = false;
};

}  // namespace tallowby
