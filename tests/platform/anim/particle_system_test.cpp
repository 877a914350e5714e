/*
 * Runs a particle system inside a stepped world and checks its burst, its end and its looping
 * through the playing flag and the particle count.
 */
#include <gtest/gtest.h>

#include "platform/anim/particle_system.h"
#include "platform/core/world.h"

namespace kudak {
namespace {

TEST(ParticleSystem, BurstsOnEnableAndIsDoneAfterItsDuration) {
  World world;
  auto& ps = world.CreateObject("fx").AddComponent<ParticleSystem>();
  ps.duration = 0.5f;
  ps.startLifetime = 0.4f;
  ps.burstCount = 12;
  world.Step();
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_EQ(ps.ParticleCount(), 12u);
  world.Advance(0.5);
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_EQ(ps.ParticleCount(), 0u);  // every particle outlived its life
}

TEST(ParticleSystem, LoopingBurstsAgain) {
  World world;
  auto& ps = world.CreateObject("fx").AddComponent<ParticleSystem>();
  ps.duration = 0.5f;
  ps.startLifetime = 0.2f;
  ps.looping = true;
  // The first burst's particles live 0.2 s, so any still alive at 0.55 s must come from the second
  // burst at 0.5 s.
  world.Advance(0.55);
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_GT(ps.ParticleCount(), 0u);
}

}  // namespace
}  // namespace kudak
