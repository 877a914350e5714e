// A small particle effect: a burst of pictures (or coloured dots) thrown
// out from the object, falling under gravity and fading over their life.
// Enough for confetti and star bursts; `duration` is what scene helpers
// wait for. Particles live in the object's local space and draw with its
// sort key; deterministic from the world's random generator.
#pragma once

#include <vector>

#include "platform/scene/asset.h"
#include "platform/core/component.h"
#include "platform/render/render.h"

namespace kudak {

class ParticleSystem : public Component, public Drawable {
  KUDAK_COMPONENT(ParticleSystem)

  float duration = 1;       // seconds the effect lasts
  bool looping = false;     // burst again at the end of each duration
  bool playOnAwake = true;
  int burstCount = 30;
  float startLifetime = 1;  // seconds
  float startSpeed = 3;     // local units per second, in a random direction
  float startSize = 0.3f;
  Color startColor{1, 0.85f, 0.2f, 1};
  Vec2 gravity{0, -4};
  Sprite sprite;            // empty: round dots
  std::string sortingLayer = "Default";
  int sortingOrder = 10;

  void Fields(FieldVisitor& v) override {
    v("duration", duration);
    v("looping", looping);
    v("playOnAwake", playOnAwake);
    v("burstCount", burstCount);
    v("startLifetime", startLifetime);
    v("startSpeed", startSpeed);
    v("startSize", startSize);
    v("startColor", startColor);
    v("gravity", gravity);
    v("sprite", sprite);
    v("sortingLayer", sortingLayer);
    v("sortingOrder", sortingOrder);
  }
  void Methods(MethodVisitor& m) override {
    m("Play", [this] { Play(); });
    m("Stop", [this] { Stop(); });
  }

  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  size_t ParticleCount() const { return particles_.size(); }

  void Start() override;
  void OnEnable() override;
  void Update() override;
  SortKey GetSortKey() const override;
  void Draw(const DrawContext& ctx, DrawItems& out) const override;

 private:
  struct Particle {
    Vec2 position, velocity;
    float age = 0, life = 1, size = 1, spin = 0, rotation = 0;
  };
  void Burst();
  std::vector<Particle> particles_;
  float elapsed_ = 0;
  bool playing_ = false;
  bool began_ = false;
};

}  // namespace kudak
