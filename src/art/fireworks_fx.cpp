/*
 * Simulates fireworks as one flat list of particles that update() steps forward by frame time. A
 * timer launches rockets; each rocket leaves trail particles as it climbs and is replaced by a
 * ring of sparks when it bursts. Particles leave the list when their age reaches their life, so
 * ending one early means setting its age. The y axis points down, so upward speeds are negative.
 */
#include "art/fireworks_fx.h"

#include <algorithm>
#include <cmath>

namespace tallowby {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kGravity = 520;       // units/s², pulling sparks down
constexpr float kSparkDrag = 1.6f;    // per second: sparks slow as they spread
constexpr std::size_t kMaxParticles = 1600;

const art::Rgba kColours[] = {art::hex(0xFF5A5A), art::hex(0xFFD84A), art::hex(0x5AD8FF), art::hex(0x9DFF6A),
                              art::hex(0xFF8AF0), art::hex(0xFFFFFF), art::hex(0xFFA53A)};

}  // namespace

FireworksEffect::FireworksEffect(std::int64_t seed) : random_(seed) {}

void FireworksEffect::reset() {
    particles_.clear();
    // A timer of zero makes the next update() launch a rocket at once. The random generator is not
    // reseeded, so the next showing carries on its sequence.
    until_next_ = 0;
}

float FireworksEffect::brightness(const Particle& p) {
    const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
    switch (p.kind) {
        case Particle::Kind::rocket: return 1.0f;
        case Particle::Kind::trail: return 0.6f * (1 - t);
        // Fades slowly at first and faster near the end, with a flicker between half and full
        // strength. The size is added to the angle so that sparks of different sizes flicker out
        // of step.
        case Particle::Kind::spark: return (1 - t * t) * (0.75f + 0.25f * std::cos(p.age * 40.0f + p.size));
    }
    return 0;
}

void FireworksEffect::launch(Vec2 c, Vec2 size) {
    Particle r;
    r.kind = Particle::Kind::rocket;
    const float x = c.x + size.x * (static_cast<float>(random_.unit()) - 0.5f) * 0.7f;
    r.position = {x, c.y + size.y / 2};
    // Above the centre: a draw of 0 gives a tenth of the area's height, a draw of 1 four tenths.
    r.burst_height = c.y - size.y * (0.1f + 0.3f * static_cast<float>(random_.unit()));
    r.velocity = {static_cast<float>(random_.unit() - 0.5) * 120.0f, -size.y * (0.85f + 0.1f * static_cast<float>(random_.unit()))};
    r.life = 4;
    r.size = 14;
    r.colour = kColours[random_.below(std::size(kColours))];
    particles_.push_back(r);
}

void FireworksEffect::burst(const Particle& rocket) {
    const int count = 90 + static_cast<int>(random_.below(50));
    const float speed = 520 + 260 * static_cast<float>(random_.unit());
    const art::Rgba second = kColours[random_.below(std::size(kColours))];
    // The cap cuts a burst short instead of removing older particles.
    for (int i = 0; i < count && particles_.size() < kMaxParticles; ++i) {
        Particle s;
        s.kind = Particle::Kind::spark;
        s.position = rocket.position;
        // Sparks are spread evenly round the circle, then nudged. With 90 sparks the spacing is
        // about 0.07 radians, so a nudge of up to 0.2 hides the regular spokes.
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(count) + static_cast<float>(random_.unit()) * 0.2f;
        // Mostly a sphere seen flat: speeds vary so the burst fills in.
        const float v = speed * (0.55f + 0.45f * static_cast<float>(random_.unit()));
        s.velocity = Vec2{std::cos(a), std::sin(a)} * v + rocket.velocity * 0.1f;
        s.life = 1.3f + 0.8f * static_cast<float>(random_.unit());
        s.size = 13 + 9 * static_cast<float>(random_.unit());
        s.colour = i % 3 == 0 ? second : rocket.colour;
        particles_.push_back(s);
    }
}

void FireworksEffect::update(double dt_seconds, Vec2 c, Vec2 size) {
    // A long pause between frames counts as at most 0.1 s, so particles do not leap across the
    // table, and a negative step counts as none.
    const float dt = static_cast<float>(std::clamp(dt_seconds, 0.0, 0.1));
    until_next_ -= dt;
    if (until_next_ <= 0) {
        launch(c, size);
        // The timer is set afresh, not added to, so one update launches at most one rocket.
        until_next_ = 0.35 + 0.5 * random_.unit();
    }
    // New particles wait until the walk is over: the list must not grow under it.
    std::vector<Particle> born, bursting;
    for (Particle& p : particles_) {
        p.age += dt;
        switch (p.kind) {
            case Particle::Kind::rocket: {
                p.velocity.y += kGravity * 0.35f * dt;
                p.position = p.position + p.velocity * dt;
                Particle t;
                t.kind = Particle::Kind::trail;
                t.position = p.position + Vec2{static_cast<float>(random_.unit() - 0.5) * 6, 0};
                t.velocity = {0, 40};
                t.life = 0.45f;
                t.size = 8;
                t.colour = art::hex(0xFFE2A8);
                born.push_back(t);
                // Bursts at the chosen height, or when gravity has stopped the climb, so a rocket
                // never falls back unburst.
                if (p.position.y <= p.burst_height || p.velocity.y >= 0) {
                    // Stores a copy, taken before the age is changed, so burst() does not depend
                    // on the particle in the list.
                    bursting.push_back(p);
                    p.age = p.life;  // the rocket is spent
                }
                break;
            }
            case Particle::Kind::spark: {
                // The exponential makes drag independent of frame rate: two steps of 0.05 s slow a
                // spark exactly as much as one of 0.1 s.
                const float k = std::exp(-kSparkDrag * dt);
                p.velocity = p.velocity * k;
                p.velocity.y += kGravity * dt;
                p.position = p.position + p.velocity * dt;
                break;
            }
            case Particle::Kind::trail: p.position = p.position + p.velocity * dt; break;
        }
    }
    // Sparks go in before trails, so near the cap a burst gets the free places first. `r` lives in
    // `bursting`, so it stays valid while particles_ grows.
    for (const Particle& r : bursting) burst(r);
    for (Particle& b : born)
        if (particles_.size() < kMaxParticles) particles_.push_back(b);
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
}

}  // namespace tallowby
