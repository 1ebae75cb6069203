/*
 * Keeps the tree of nodes, where each parent owns its children and each node its components.
 * Removal has two stages: destroy and remove mark things, stop their sequences and ask the engine
 * for a cleanup, and purge_removed later frees what was marked, so code still running on a node
 * does not lose it underneath. World transforms and visibility are not cached but worked out by
 * walking up the parents at each call. Changes that may alter visibility compare it before and
 * after and tell the components below only when it differs.
 */
#include "platform/node.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/graphic.h"

namespace tallowby {

namespace {
// A scale collapsed to nearly zero has no inverse; zero keeps infinities out of the transforms.
float safe_div(float a, float b) { return std::abs(b) < 1e-6f ? 0.0f : a / b; }
}  // namespace

// --- Component ----------------------------------------------------------------

Component::~Component() = default;

Engine& Component::engine() const { return node_->engine(); }

void Component::remove() {
    if (removed_) return;
    removed_ = true;
    stop_sequences();
    node_->engine().request_cleanup();
}

bool Component::live() const { return !removed_ && !node_->destroyed() && node_->shown(); }

void Component::start_sequence(Sequence sequence, const char* tag, Runs runs) {
    // Finished sequences are dropped here, so a component that starts many does not pile them up.
    std::erase_if(sequences_, [](const Sequence& s) { return s.done(); });
    // A host on its way out takes no new work (its first step may have been
    // what removed it); the sequence is dropped here.
    if (sequence.done() || removed_ || node_->destroyed()) return;
    sequence.handle().promise().tag = tag;
    sequence.handle().promise().runs = runs;
    engine().start_sequence(sequence);
    sequences_.push_back(std::move(sequence));
}

void Component::stop_sequences() {
    // Moved out first, so that anything run while the sequences are destroyed finds the member
    // list already empty.
    auto doomed = std::move(sequences_);
    sequences_.clear();
    doomed.clear();
}

// --- Node -----------------------------------------------------------------------

Node::Node(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

Node::~Node() {
    engine_->node_destroying(*this);
    // All sequences stop before the first on_destroy, so none is left suspended in a component
    // that has been torn down. Components go before the child nodes, which are still there during
    // on_destroy.
    for (auto& c : components_) c->stop_sequences();
    for (auto& c : components_) {
        if (c->awoken_) c->on_destroy();
        engine_->component_destroyed(*c);
    }
    components_.clear();
    graphic_ = nullptr;
    children_.clear();
}

Node& Node::add_child(std::string name) {
    auto child = std::make_unique<Node>(*engine_, std::move(name));
    child->parent_ = this;
    children_.push_back(std::move(child));
    // The node lives behind a unique_ptr, so this reference survives growth and reordering of the
    // list.
    return *children_.back();
}

// Needs a parent. Ownership passes to the caller, and dropping the result destroys this node.
std::unique_ptr<Node> Node::detach_from_parent() {
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& p) { return p.get() == this; });
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    return self;
}

void Node::set_parent(Node& new_parent, bool keep_world) {
    // A root stays where it is, and a node cannot go under itself or its own descendant, which
    // would leave a cycle owning itself.
    if (!parent_ || new_parent.is_descendant_of(*this)) return;
    // Read before detaching, since all of these depend on the old parent.
    const bool was_shown = shown();
    const Vec3 world_pos = world_position();
    const Vec3 world_sc = world_scale();
    const float world_rot = world_rotation_z();
    auto self = detach_from_parent();
    parent_ = &new_parent;
    new_parent.children_.push_back(std::move(self));
    if (keep_world) {
        set_world_position(world_pos);
        const Vec3 ps = new_parent.world_scale();
        // A node of world scale 1 moved under a parent of scale 2 gets a local scale of 0.5, and
        // so looks the same.
        scale_ = {safe_div(world_sc.x, ps.x), safe_div(world_sc.y, ps.y), safe_div(world_sc.z, ps.z)};
        rotation_.z = world_rot - new_parent.world_rotation_z();
    }
    notify_visibility(was_shown, shown());
}

std::size_t Node::sibling_index() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<std::size_t>(
        std::find_if(s.begin(), s.end(), [this](const auto& p) { return p.get() == this; }) - s.begin());
}

void Node::set_sibling_index(std::size_t i) {
    if (!parent_) return;
    auto& s = parent_->children_;
    const std::size_t from = sibling_index();
    // The index is the final place, counted after removal: moving A to 2 in A B C D gives B C A D.
    // The clamp keeps the insertion inside the shortened list.
    const std::size_t to = std::min(i, s.size() - 1);
    auto self = std::move(s[from]);
    s.erase(s.begin() + static_cast<std::ptrdiff_t>(from));
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(to), std::move(self));
}

void Node::set_as_last_sibling() {
    if (parent_) set_sibling_index(parent_->children_.size());
}

bool Node::is_descendant_of(const Node& other) const {
    // The walk starts at the node itself, so a node counts as its own descendant.
    for (const Node* n = this; n; n = n->parent_)
        if (n == &other) return true;
    return false;
}

Node* Node::find(std::string_view path) {
    Node* at = this;
    // An empty path gives this node and a missing part gives null. Only the first live child of a
    // name is followed, with no turning back to a later namesake.
    while (!path.empty() && at) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        Node* next = nullptr;
        for (auto& c : at->children_)
            if (c->name_ == part && !c->destroyed_) {
                next = c.get();
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at;
}

void Node::destroy() {
    if (destroyed_) return;
    const bool was_shown = shown();
    destroyed_ = true;
    for (auto& c : components_) c->stop_sequences();
    // Told before the children are marked, so one walk reaches the whole shown subtree. Each
    // child's own destroy then finds itself already hidden through this node and sends nothing
    // twice.
    if (was_shown) notify_visibility(true, false);
    for (auto& c : children_) c->destroy();
    engine_->request_cleanup();
}

void Node::purge_removed() {
    for (auto it = components_.begin(); it != components_.end();) {
        if ((*it)->removed_) {
            if ((*it)->awoken_) (*it)->on_destroy();
            engine_->component_destroyed(**it);
            // Cleared before the erase below frees the component, or it would dangle.
            if (graphic_ == it->get()) graphic_ = nullptr;
            it = components_.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(children_, [](const auto& c) { return c->destroyed_; });
    for (auto& c : children_) c->purge_removed();
}

// --- transform -------------------------------------------------------------------

Vec3 Node::world_scale() const {
    if (!parent_) return scale_;
    const Vec3 p = parent_->world_scale();
    return {p.x * scale_.x, p.y * scale_.y, p.z * scale_.z};
}

float Node::world_rotation_z() const { return (parent_ ? parent_->world_rotation_z() : 0.0f) + rotation_.z; }

Vec2 Node::to_world(Vec2 local) const {
    const Vec3 s = world_scale();
    const Vec3 w = world_position();
    // Scale, then turn, then move: for a node at (100, 0) with scale 2 turned 90 degrees, local
    // (10, 0) becomes (20, 0), then (0, 20), then (100, 20). to_local undoes these in reverse
    // order.
    return w.xy() + rotate({local.x * s.x, local.y * s.y}, world_rotation_z());
}

Vec2 Node::to_local(Vec2 world) const {
    const Vec3 s = world_scale();
    const Vec2 d = rotate(world - world_position().xy(), -world_rotation_z());
    return {safe_div(d.x, s.x), safe_div(d.y, s.y)};
}

Vec3 Node::world_position() const {
    if (!parent_) return local_position_;
    const Vec2 p = parent_->to_world(local_position_.xy());
    // Depth is not inherited: z stays the node's own, whatever its parents hold.
    return {p.x, p.y, local_position_.z};
}

void Node::set_world_position(Vec3 p) {
    if (!parent_) {
        local_position_ = p;
        return;
    }
    const Vec2 l = parent_->to_local(p.xy());
    local_position_ = {l.x, l.y, p.z};
}

bool Node::contains_world_point(Vec2 p) const {
    const Vec3 s = world_scale();
    if (std::abs(s.x) < 1e-6f || std::abs(s.y) < 1e-6f) return false;
    const Vec2 d = rotate(p - world_position().xy(), -world_rotation_z());
    // The size is scaled up instead of the point being divided down; a node 100 wide at scale 2
    // reaches 100 to either side, edges included. The absolute values let mirrored nodes be hit
    // too.
    return std::abs(d.x) <= std::abs(s.x) * size_.x / 2 && std::abs(d.y) <= std::abs(s.y) * size_.y / 2;
}

// --- visibility ----------------------------------------------------------------------

bool Node::shown() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->shown_ || n->destroyed_) return false;
    return true;
}

void Node::set_shown(bool s) {
    if (shown_ == s) return;
    const bool was = shown();
    shown_ = s;
    // Under a hidden ancestor both values are false, so the flag changes without any callback.
    notify_visibility(was, shown());
}

void Node::notify_visibility(bool was, bool now) {
    if (was == now) return;
    // Only nodes that are themselves shown change visibility with an ancestor.
    std::vector<Node*> todo{this};
    while (!todo.empty()) {
        Node* n = todo.back();
        todo.pop_back();
        // The starting node is exempt because, when it is being hidden, its own flag is already
        // false and its components must still hear of it.
        if (!n->shown_ && n != this) continue;
        for (auto& c : n->components_) {
            if (c->removed_ || !c->awoken_) continue;
            if (now)
                c->on_shown();
            else
                c->on_hidden();
        }
        for (auto& ch : n->children_) todo.push_back(ch.get());
    }
}

bool Node::catches_hits() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->takes_hits_) return false;
    return true;
}

// --- layout ------------------------------------------------------------------------------

void Node::apply_layout() {
    if (!layout_) return;
    std::vector<Node*> laid;
    for (auto& c : children_)
        if (!c->ignore_layout_ && !c->destroyed_ && c->shown_) laid.push_back(c.get());
    const auto height = [](const Node& c) { return c.preferred_height_ >= 0 ? c.preferred_height_ : c.size_.y; };
    float spacing = layout_->spacing;
    // Five children 100 high with spacing 20 and share 1 need 400 + 80 before the last. In a
    // column 460 high without padding the room is 360, so spacing becomes (360 - 400) / 4 = -10
    // and they overlap slightly. It never goes below the tightest value, even if the column then
    // overflows.
    if (layout_->tightest < spacing && laid.size() > 1) {
        // Each step but the last child's, as (height + spacing) * share.
        float heights = 0, shares = 0;
        for (std::size_t i = 0; i + 1 < laid.size(); ++i) {
            heights += height(*laid[i]) * laid[i]->gap_share_;
            shares += laid[i]->gap_share_;
        }
        const float room = size_.y - layout_->padding_top - height(*laid.back());
        if (shares > 0 && heights + spacing * shares > room)
            spacing = std::max(layout_->tightest, (room - heights) / shares);
    }
    // Positions count from the node's centre with y pointing down, so the top edge is minus half
    // the height.
    float cursor = -size_.y / 2 + layout_->padding_top;
    for (Node* c : laid) {
        const float h = height(*c);
        c->size_.y = h;
        // Like a phone UI's layout groups, the layout ignores scale: a card
        // shrinking in a flip keeps its place in the column.
        c->local_position_ = {0, cursor + h / 2, c->local_position_.z};
        // The share scales the whole step: at 0.5, a child 100 high with spacing 20 moves the next
        // one down by 60.
        cursor += (h + spacing) * c->gap_share_;
    }
}

// --- components ---------------------------------------------------------------------------

void Node::attach(std::unique_ptr<Component> component) {
    // Set before the engine hears of the component, whose engine() goes through this pointer.
    component->node_ = this;
    Component& ref = *component;
    // The first graphic attached stays the node's graphic; later ones do not replace it.
    if (auto* g = dynamic_cast<Graphic*>(&ref); g && !graphic_) graphic_ = g;
    components_.push_back(std::move(component));
    engine_->component_created(ref);
}

}  // namespace tallowby
