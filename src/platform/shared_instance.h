#pragma once
// The one live component of a class that the others reach through
// `T::instance` (class T : public Component, public SharedInstance<T>).
//
// The first of its class to wake registers itself in `awake`; another woken
// while it lives is refused and takes itself away. Destroying the registered
// one clears the field, so a component destroyed with its scene counts as
// absent. The field is cleared once the class's own members are gone and
// before the component's hosted sequences and the rest of `Component` are.

namespace tallowby {

template <class T>
class SharedInstance {
public:
    static inline T* instance = nullptr;

    SharedInstance(const SharedInstance&) = delete;
    SharedInstance& operator=(const SharedInstance&) = delete;

protected:
    SharedInstance() = default;
    ~SharedInstance() {
        if (registered_) instance = nullptr;
    }

    // Makes `self` the instance; false, and nothing changes, while another
    // one is registered.
    bool register_instance(T& self) {
        if (instance && instance != &self) return false;
        instance = &self;
        registered_ = true;
        return true;
    }

private:
    bool registered_ = false;
};

}  // namespace tallowby
