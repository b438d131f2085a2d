// Particle systems: the description record, emission and its residue, a
// seeded run checked against a hand computation, movement of the emitter,
// bounding boxes, drawing positions, inert systems and the manager.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "engine/kes.h"
#include "engine/kesParticle.h"
#include "engine/kesSprite.h"
#include "support/HeadlessEngine.h"
#include "support/test_support.h"

namespace {

constexpr float kPi = 3.14159265f;

// The engine's random generator as its contract states it, to predict
// the draws of a seeded run.
struct Lcg {
  uint32_t seed;
  double Float(double min, double max) {
    seed = seed * 214013u + 2531011u;
    return min + (max - min) * double(seed >> 16) * (1.0 / 65535.0);
  }
};

class ParticleTest : public HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    info_.sprite = &sprite_;
    info_.nEmission = 0;
    info_.fLifetime = -1;
    info_.fParticleLifeMin = info_.fParticleLifeMax = 10;
  }

  kesSprite sprite_{0, 0, 0, 4, 4};
  kesParticleSystemInfo info_;
};

void PutF32(uint8_t* at, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  for (int i = 0; i < 4; ++i) at[i] = uint8_t(bits >> (8 * i));
}

TEST_F(ParticleTest, RecordIsReadFieldByFieldLittleEndian) {
  uint8_t bytes[128];
  for (int i = 0; i < 128; ++i) bytes[i] = uint8_t(0xA5);  // garbage in the unused bytes
  bytes[4] = 0x2C;                                         // emission 300
  bytes[5] = 0x01;
  bytes[6] = bytes[7] = 0;
  const float values[] = {2.5f, 0.5f, 1.5f, 0.25f, 0.125f};  // offsets 8 .. 24
  for (int i = 0; i < 5; ++i) PutF32(bytes + 8 + 4 * i, values[i]);
  bytes[28] = 1;
  for (int i = 0; i < 24; ++i) PutF32(bytes + 32 + 4 * i, float(i + 1));  // offsets 32 .. 124
  kesParticleSystemInfo info;
  info.sprite = &sprite_;
  ASSERT_TRUE(info.FromBytes(bytes, sizeof bytes));
  EXPECT_EQ(info.sprite, &sprite_);  // the pointer slot is never read
  EXPECT_EQ(info.nEmission, 300);
  EXPECT_EQ(info.fLifetime, 2.5f);
  EXPECT_EQ(info.fParticleLifeMin, 0.5f);
  EXPECT_EQ(info.fParticleLifeMax, 1.5f);
  EXPECT_EQ(info.fDirection, 0.25f);
  EXPECT_EQ(info.fSpread, 0.125f);
  EXPECT_TRUE(info.bRelative);
  EXPECT_EQ(info.fSpeedMin, 1);
  EXPECT_EQ(info.fTangentialAccelMax, 8);
  EXPECT_EQ(info.fSizeStart, 9);
  EXPECT_EQ(info.fSpinVar, 14);
  EXPECT_EQ(info.colColorStart.r, 15);
  EXPECT_EQ(info.colColorStart.a, 18);
  EXPECT_EQ(info.colColorEnd.r, 19);
  EXPECT_EQ(info.colColorEnd.a, 22);
  EXPECT_EQ(info.fColorVar, 23);
  EXPECT_EQ(info.fAlphaVar, 24);

  uint8_t written[128];
  info.ToBytes(written);
  for (int i : {0, 1, 2, 3, 29, 30, 31}) bytes[i] = 0;
  EXPECT_EQ(std::memcmp(written, bytes, 128), 0);

  kesParticleSystemInfo untouched;
  EXPECT_FALSE(untouched.FromBytes(bytes, 127));
  EXPECT_EQ(untouched.nEmission, 0);
}

TEST_F(ParticleTest, LoadsAFileAndRejectsShortOnes) {
  info_.nEmission = 77;
  uint8_t bytes[128];
  info_.ToBytes(bytes);
  const std::string full =
      testsupport::WriteTempFile("ok.psi", std::string(reinterpret_cast<char*>(bytes), 128));
  const std::string shortFile =
      testsupport::WriteTempFile("short.psi", std::string(reinterpret_cast<char*>(bytes), 100));
  kesParticleSystem ok(full.c_str(), &sprite_);
  EXPECT_TRUE(ok.IsUsable());
  EXPECT_EQ(ok.info.nEmission, 77);
  EXPECT_EQ(ok.info.sprite, &sprite_);

  for (const std::string& path : {shortFile, testsupport::TempDir() + "missing.psi"}) {
    kesParticleSystem ps(path.c_str(), &sprite_);
    EXPECT_FALSE(ps.IsUsable()) << path;
    ps.FireAt(10, 10);
    ps.Update(1.0f);
    ps.Render();
    EXPECT_EQ(ps.GetParticlesAlive(), 0);
  }
  EXPECT_NE(Log().find("short.psi holds 100 bytes"), std::string::npos) << Log();
}

// A system without a sprite is inert, and reads as stopped and empty so an
// owner waiting for it to end is not kept waiting.
TEST_F(ParticleTest, WithoutASpriteItIsInertAndReadsAsStopped) {
  info_.nEmission = 100;
  info_.fLifetime = 0.25f;
  info_.fParticleLifeMin = info_.fParticleLifeMax = 0.5f;
  info_.sprite = nullptr;
  kesParticleSystem ps(&info_);
  EXPECT_FALSE(ps.IsUsable());
  ps.FireAt(0, 0);
  EXPECT_EQ(ps.GetAge(), -2.0f);
  ps.Update(0.1f);
  EXPECT_EQ(ps.GetParticlesAlive(), 0);
  ps.Fire();
  ps.Update(0.1f);
  ps.Render();
  ps.RenderWithAlpha(0.5f);
  EXPECT_EQ(ps.GetAge(), -2.0f);
  EXPECT_EQ(ps.GetParticlesAlive(), 0);
}

// Sizes, spins and colours change per second by (end - start) / life: a
// division, which in floats is not always the product with 1 / life.
TEST_F(ParticleTest, RatesAreTheChangeDividedByTheLife) {
  info_.nEmission = 20;
  info_.fParticleLifeMin = info_.fParticleLifeMax = 3;
  info_.fSizeStart = 0;
  info_.fSizeEnd = 5;
  info_.fSpinStart = 0;
  info_.fSpinEnd = 7;
  info_.colColorStart = kesColor(0, 0, 0, 0);
  info_.colColorEnd = kesColor(0.3f, 0, 0, 1);
  kesParticleSystem ps(&info_);
  ps.FireAt(0, 0);
  ps.Update(0.05f);
  ASSERT_EQ(ps.GetParticlesAlive(), 1);
  const kesParticle& p = *ps.GetParticle(0);
  volatile float life = 3, size = 5, spin = 7, red = 0.3f;  // kept from being folded at compile time
  EXPECT_EQ(p.fSizeDelta, size / life);
  EXPECT_EQ(p.fSpinDelta, spin / life);
  EXPECT_EQ(p.colColorDelta.r, red / life);
  EXPECT_EQ(p.colColorDelta.a, 1.0f / life);
}

TEST_F(ParticleTest, EmissionCarriesItsResidue) {
  info_.nEmission = 10;
  kesParticleSystem ps(&info_);
  ps.FireAt(0, 0);
  const int expected[] = {0, 1, 1, 2, 2, 3};
  for (int n : expected) {
    ps.Update(0.05f);
    EXPECT_EQ(ps.GetParticlesAlive(), n);
  }
  // A stopped system emits nothing.
  ps.Stop();
  ps.Update(1.0f);
  EXPECT_EQ(ps.GetParticlesAlive(), 3);
}

TEST_F(ParticleTest, SeededRunMatchesAHandComputation) {
  info_.nEmission = 20;
  info_.fDirection = kPi / 2;  // to the right
  info_.fSpeedMin = info_.fSpeedMax = 100;
  info_.fGravityMin = info_.fGravityMax = 50;
  info_.fRadialAccelMin = info_.fRadialAccelMax = 40;
  kesParticleSystem ps(&info_);
  ps.FireAt(100, 200);
  kes->Random_Seed(12345);
  Lcg rng{12345};

  // Each new particle takes 15 draws: life, place on the path, jitter x and
  // y, spread, speed, gravity, radial, tangential, size, spin, r, g, b, a.
  auto newParticle = [&](double* x, double* y) {
    rng.Float(10, 10);
    rng.Float(0, 1);
    *x = 100 + rng.Float(-2, 2);
    *y = 200 + rng.Float(-2, 2);
    for (int i = 0; i < 11; ++i) rng.Float(0, 0);
  };
  const double dt = 0.05;
  double x0, y0, vx = 100, vy = 0;
  ps.Update(0.05f);
  newParticle(&x0, &y0);
  ASSERT_EQ(ps.GetParticlesAlive(), 1);
  EXPECT_NEAR(ps.GetParticle(0)->x, x0, 1e-4);
  EXPECT_NEAR(ps.GetParticle(0)->y, y0, 1e-4);
  EXPECT_NEAR(ps.GetParticle(0)->vx, 100, 1e-4);
  EXPECT_NEAR(ps.GetParticle(0)->vy, 0, 1e-4);

  double x1 = 0, y1 = 0;
  for (int step = 0; step < 3; ++step) {
    // Radial acceleration pushes away from the emitter, gravity down.
    const double dx = x0 - 100, dy = y0 - 200, len = std::sqrt(dx * dx + dy * dy);
    vx += dt * 40 * dx / len;
    vy += dt * 40 * dy / len + dt * 50;
    x0 += dt * vx;
    y0 += dt * vy;
    ps.Update(0.05f);
    if (step == 0)
      newParticle(&x1, &y1);
    else
      newParticle(&x1, &x1);  // later particles are not followed
  }
  ASSERT_EQ(ps.GetParticlesAlive(), 4);
  EXPECT_NEAR(ps.GetParticle(0)->x, x0, 2e-3);
  EXPECT_NEAR(ps.GetParticle(0)->y, y0, 2e-3);
  EXPECT_NEAR(ps.GetParticle(0)->fAge, 0.15, 1e-5);
  EXPECT_GT(ps.GetParticle(0)->x, 100 - 2 + 3 * 5);  // it has moved right
}

TEST_F(ParticleTest, LifetimeEndsEmissionButNotTheParticles) {
  info_.nEmission = 10;
  info_.fLifetime = 2;
  info_.fParticleLifeMin = info_.fParticleLifeMax = 3;
  kesParticleSystem ps(&info_);
  ps.FireAt(0, 0);
  for (int i = 0; i < 4; ++i) ps.Update(0.5f);
  EXPECT_EQ(ps.GetAge(), -2.0f);
  EXPECT_EQ(ps.GetParticlesAlive(), 15);  // the fourth update reached the lifetime first
  ps.Update(1.0f);
  EXPECT_EQ(ps.GetParticlesAlive(), 15);
  ps.Update(1.0f);  // the first two batches have reached 3 seconds
  EXPECT_EQ(ps.GetParticlesAlive(), 5);
  ps.Update(1.0f);
  EXPECT_EQ(ps.GetParticlesAlive(), 0);
}

TEST_F(ParticleTest, NeverMoreThan500Particles) {
  info_.nEmission = 1000000;
  kesParticleSystem ps(&info_);
  ps.FireAt(0, 0);
  ps.Update(0.01f);
  EXPECT_EQ(ps.GetParticlesAlive(), KES_MAX_PARTICLES);
  ps.Update(0.01f);
  EXPECT_EQ(ps.GetParticlesAlive(), KES_MAX_PARTICLES);
  info_.nEmission = 2147483647;  // beyond any count: still bounded
  kesParticleSystem huge(&info_);
  huge.FireAt(0, 0);
  huge.Update(1e30f);
  EXPECT_EQ(huge.GetParticlesAlive(), KES_MAX_PARTICLES);
}

TEST_F(ParticleTest, MovingTheEmitter) {
  info_.nEmission = 4000;  // 200 per update of 0.05
  kesParticleSystem ps(&info_);
  // A running emitter fills the path it moved along.
  ps.FireAt(0, 0);
  ps.MoveTo(100, 0);
  ps.Update(0.05f);
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < ps.GetParticlesAlive(); ++i) {
    lo = std::min(lo, ps.GetParticle(i)->x);
    hi = std::max(hi, ps.GetParticle(i)->x);
  }
  EXPECT_LT(lo, 20);
  EXPECT_GT(hi, 80);
  // Fired elsewhere after a jump, it emits at the new place only.
  ps.Stop(true);
  ps.MoveTo(1000, 1000);
  ps.FireAt(100, 100);
  ps.Update(0.05f);
  ASSERT_GT(ps.GetParticlesAlive(), 0);
  for (int i = 0; i < ps.GetParticlesAlive(); ++i) {
    EXPECT_NEAR(ps.GetParticle(i)->x, 100, 2.0f);
    EXPECT_NEAR(ps.GetParticle(i)->y, 100, 2.0f);
  }
  // Moving with the particles shifts them all.
  const float before = ps.GetParticle(0)->x;
  ps.MoveTo(150, 100, true);
  EXPECT_FLOAT_EQ(ps.GetParticle(0)->x, before + 50);
  // A stopped emitter that jumps does not spray along the jump either.
  ps.Stop(true);
  ps.MoveTo(0, 0);
  ps.Fire();
  ps.Update(0.05f);
  for (int i = 0; i < ps.GetParticlesAlive(); ++i) EXPECT_NEAR(ps.GetParticle(i)->x, 0, 2.0f);
}

TEST_F(ParticleTest, BoundingBoxFollowsTheParticles) {
  info_.nEmission = 200;
  info_.fSpread = 2 * kPi;
  info_.fSpeedMin = 50;
  info_.fSpeedMax = 100;
  kesParticleSystem ps(&info_);
  ps.bBoundingBox = true;
  ps.FireAt(300, 300);
  for (int i = 0; i < 5; ++i) ps.Update(0.1f);
  kesRect box;
  ps.GetBoundingBox(&box);
  ASSERT_FALSE(box.IsClean());
  float x1 = 1e9f, y1 = 1e9f, x2 = -1e9f, y2 = -1e9f;
  for (int i = 0; i < ps.GetParticlesAlive(); ++i) {
    x1 = std::min(x1, ps.GetParticle(i)->x);
    y1 = std::min(y1, ps.GetParticle(i)->y);
    x2 = std::max(x2, ps.GetParticle(i)->x);
    y2 = std::max(y2, ps.GetParticle(i)->y);
  }
  EXPECT_EQ(box.x1, x1);
  EXPECT_EQ(box.y1, y1);
  EXPECT_EQ(box.x2, x2);
  EXPECT_EQ(box.y2, y2);
  ps.fScale = 2;
  ps.fTx = 1000;  // not part of the box
  ps.GetBoundingBox(&box);
  EXPECT_EQ(box.x1, 2 * x1);
  EXPECT_EQ(box.y2, 2 * y2);
  ps.Stop(true);
  ps.GetBoundingBox(&box);
  EXPECT_TRUE(box.IsClean());
}

TEST_F(ParticleTest, DrawsAtScaledAndTranslatedPositions) {
  info_.nEmission = 20;
  info_.fSizeStart = info_.fSizeEnd = 1.5f;
  sprite_.SetHotSpot(2, 2);
  sprite_.SetColor(0xFF102030);
  kesParticleSystem ps(&info_);
  ps.FireAt(50, 60);
  ps.Update(0.05f);
  ASSERT_EQ(ps.GetParticlesAlive(), 1);
  const kesParticle& p = *ps.GetParticle(0);
  ps.fScale = 2;
  ps.fTx = 10;
  ps.fTy = 20;
  ps.Render();
  const kesQuad& q = sprite_.GetQuad();
  const float cx = p.x * 2 + 10, cy = p.y * 2 + 20, half = 2 * 1.5f * 2;
  EXPECT_FLOAT_EQ(q.v[0].x, cx - half);
  EXPECT_FLOAT_EQ(q.v[0].y, cy - half);
  EXPECT_FLOAT_EQ(q.v[2].x, cx + half);
  EXPECT_FLOAT_EQ(q.v[2].y, cy + half);
  // The sprite gets its own colour back after drawing.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(sprite_.GetColor(i), 0xFF102030u);
}

TEST(ColorTest, PackedColour) {
  struct Case {
    kesColor c;
    uint32_t packed;
  } cases[] = {
      {kesColor(1, 0, 0, 1), 0xFFFF0000u},
      {kesColor(0.5f, 0.25f, 1, 0.5f), 0x7F7F3FFFu},
      {kesColor(0, 0, 0, 0), 0u},
      // Out of range components stay in their own byte.
      {kesColor(1.5f, -0.5f, 0, 2), 0xFFFF0000u},
      {kesColor(NAN, 0, 1, 1), 0xFF0000FFu},
  };
  for (const Case& c : cases) EXPECT_EQ(c.c.GetHWColor(), c.packed) << std::hex << c.packed;
  kesColor sum = kesColor(0.1f, 0.2f, 0.3f, 0.4f) + kesColor(0.1f, 0.1f, 0.1f, 0.1f) * 2;
  EXPECT_FLOAT_EQ(sum.g, 0.4f);
  EXPECT_FLOAT_EQ(sum.a, 0.6f);
}

TEST_F(ParticleTest, CopiesCarryTheLiveParticles) {
  info_.nEmission = 100;
  kesParticleSystem ps(&info_);
  ps.FireAt(5, 5);
  ps.Update(0.1f);
  kesParticleSystem copy(ps);
  ASSERT_EQ(copy.GetParticlesAlive(), ps.GetParticlesAlive());
  EXPECT_EQ(copy.GetParticle(3)->x, ps.GetParticle(3)->x);
  copy.Stop(true);
  EXPECT_EQ(ps.GetParticlesAlive(), 10);
}

TEST_F(ParticleTest, ManagerDropsSystemsThatHaveRunOut) {
  info_.nEmission = 100;
  info_.fLifetime = 0.2f;
  info_.fParticleLifeMin = info_.fParticleLifeMax = 0.5f;
  kesParticleManager manager;
  manager.Transpose(7, 8);
  kesParticleSystem* a = manager.SpawnPS(&info_, 10, 10);
  kesParticleSystem* b = manager.SpawnPS(&info_, 20, 20);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->fTx, 7);
  EXPECT_EQ(manager.GetCount(), 2);
  manager.KillPS(b);
  EXPECT_FALSE(manager.IsPSAlive(b));
  manager.Transpose(1, 2);
  EXPECT_EQ(a->fTy, 2);
  manager.Update(0.1f);
  EXPECT_TRUE(manager.IsPSAlive(a));
  EXPECT_GT(a->GetParticlesAlive(), 0);
  for (int i = 0; i < 10; ++i) manager.Update(0.1f);
  EXPECT_EQ(manager.GetCount(), 0);
  for (int i = 0; i < KES_MAX_PSYSTEMS; ++i) ASSERT_NE(manager.SpawnPS(&info_, 0, 0), nullptr);
  EXPECT_EQ(manager.SpawnPS(&info_, 0, 0), nullptr);
  manager.KillAll();
  EXPECT_EQ(manager.GetCount(), 0);
}

}  // namespace
