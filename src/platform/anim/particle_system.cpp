/*
 * Burst appends particles to one list, Update moves and ages them and erases the expired, and Draw
 * fades what is left by age. Play restarts the burst clock, which runs apart from the particles'
 * own lives.
 */
#include "platform/anim/particle_system.h"

#include <cmath>

#include "platform/core/world.h"

namespace kudak {

// The first burst waits for Start, so fields set right after the component
// is added still count; later showings burst again at once.
void ParticleSystem::Start() {
  began_ = true;
  if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
  if (began_ && playOnAwake) Play();
}

// Particles still in flight stay in the list, so playing again adds burstCount more to them.
void ParticleSystem::Play() {
  playing_ = true;
  elapsed_ = 0;
  Burst();
}

void ParticleSystem::Stop() {
  playing_ = false;
  particles_.clear();
}

void ParticleSystem::Burst() {
  auto& rng = world().random();
  for (int i = 0; i < burstCount; ++i) {
    float a = rng.Range(0.0f, 2 * kPi);
    float speed = startSpeed * rng.Range(0.5f, 1.0f);
    Particle p;
    p.velocity = {std::cos(a) * speed, std::sin(a) * speed};
    p.life = startLifetime * rng.Range(0.7f, 1.0f);
    p.size = startSize * rng.Range(0.6f, 1.2f);
    p.spin = rng.Range(-360.0f, 360.0f);
    particles_.push_back(p);
  }
}

void ParticleSystem::Update() {
  const float dt = world().DeltaTimeFor(object());
  // The negated test also turns away a NaN step, which would otherwise spread into every position.
  if (!(dt > 0)) return;
  for (auto& p : particles_) {
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
    p.age += dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  if (!playing_) return;
  elapsed_ += dt;
  if (elapsed_ >= duration) {
    if (looping) {
      // The overshoot is dropped: with duration 1, reaching 1.02 restarts at 0. A long frame
      // therefore gives one burst, not several.
      elapsed_ = 0;
      Burst();
    } else {
      // Unlike Stop, running out leaves the list alone, so particles fade over their remaining
      // life.
      playing_ = false;
    }
  }
}

SortKey ParticleSystem::GetSortKey() const { return {world().SortingLayerIndex(sortingLayer), sortingOrder}; }

void ParticleSystem::Draw(const DrawContext& ctx, DrawItems& out) const {
  // Without a sprite every particle is the same unit dot, placed by its matrix.
  static const std::vector<Vec2> kDot = draw::CirclePoints({0, 0}, 0.5f, 12);
  for (const auto& p : particles_) {
    Color c = startColor;
    // At age 0.25 of life 1 the factor is 0.75.
    c.a *= ctx.alpha * (1 - p.age / p.life);
    if (c.a <= 0) continue;
    Affine2 m = ctx.toScreen * Affine2::Trs(p.position, p.rotation, {p.size, p.size});
    if (sprite) draw::Quad(out, sprite, m, {-0.5f, -0.5f, 1, 1}, {0, 0, 1, 1}, c);
    else draw::Polygon(out, kDot, m, c);
  }
}

}  // namespace kudak
