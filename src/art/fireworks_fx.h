#pragma once
// The win's fireworks: rockets rising from the bottom of the table and
// bursting into coloured sparks that fall, slow down and fade. Our own small
// particle system, driven by frame time; positions are canvas units.

#include <cstdint>
#include <vector>

#include "art/raster.h"
#include "base/random.h"
#include "platform/math.h"

namespace tallowby {

// The name of the `Effect` the front ends draw with this.
inline constexpr const char* kFireworksEffect = "fireworks";

struct Particle {
    enum class Kind { rocket, spark, trail } kind = Kind::spark;
    Vec2 position, velocity;
    float age = 0, life = 1;  // seconds
    float size = 10;          // diameter, canvas units
    art::Rgba colour;
    float burst_height = 0;   // rockets: the height at which they burst
};

class FireworksEffect {
public:
    explicit FireworksEffect(std::int64_t seed = 0xF12E);

    // Advances by `dt` seconds over the area (the fireworks node's rectangle).
    void update(double dt, Vec2 area_centre, Vec2 area_size);
    // Forgets every particle: the next showing starts afresh.
    void reset();
    const std::vector<Particle>& particles() const { return particles_; }
    // How bright a particle is now, 0..1.
    static float brightness(const Particle& p);
    // The diameter a particle's spark is drawn at, canvas units: a soft dot
    // reaches beyond the particle, a rocket's head more.
    static float spark_size(const Particle& p) { return p.size * (p.kind == Particle::Kind::rocket ? 1.3f : 1.0f) * 1.6f; }

private:
    void launch(Vec2 area_centre, Vec2 area_size);
    void burst(const Particle& rocket);
    Random random_;
    std::vector<Particle> particles_;
    double until_next_ = 0;
};

}  // namespace tallowby
