// The particle-system entity: generation, emission under a parent that
// scales, the opacity flag and the degenerate scale, with the particles
// drawn into the offscreen frame and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "support/GfxFixture.h"
#include "engine/kesParticle.h"
#include "engine/kesSprite.h"
#include "framework/ParticleSystemEntity.h"
#include "support/EntityTestSupport.h"

using namespace entitytest;

namespace {

class ParticleEntityTest : public gfxtest::GfxFixture {
 protected:
  void SetUp() override {
    GfxFixture::SetUp();
    luatest::OpenTestLog();
    engine = std::make_unique<TestEngine>();
    engine->SetKES(kes);
    manager = engine->GetEntityManager();
    sprite = std::make_unique<kesSprite>(0, 0, 0, 4, 4);
    sprite->SetColor(0xFFFFFFFFu);
    sprite->SetHotSpot(2, 2);
  }
  void TearDown() override {
    engine.reset();
    sprite.reset();  // it holds the engine
    luatest::CloseTestLog();
    GfxFixture::TearDown();
  }
  // A description: still, white particles of the sprite's size, emitted
  // for the system's life time, each living for the given time.
  std::string Psi(const std::string& name, float systemLife, float particleLife, int perSecond) {
    kesParticleSystemInfo info;
    info.nEmission = perSecond;
    info.fLifetime = systemLife;
    info.fParticleLifeMin = info.fParticleLifeMax = particleLife;
    info.fSizeStart = info.fSizeEnd = 1.0f;
    info.colColorStart = info.colColorEnd = kesColor(1, 1, 1, 1);
    uint8_t bytes[kesParticleSystemInfo::kFileSize];
    info.ToBytes(bytes);
    return testsupport::WriteTempFile(name, std::string(reinterpret_cast<char*>(bytes), sizeof bytes));
  }
  CParticleSystemEntity* Make(float systemLife = -1.0f, float particleLife = 10.0f, int perSecond = 50) {
    auto* e = new CParticleSystemEntity;
    e->SetParticleSystem(Psi("spark.psi", systemLife, particleLife, perSecond), sprite.get());
    manager->AddEntity(e);
    return e;
  }
  // Two still frames put the emitter at the entity's screen position (it
  // emits along its way from the last position), then one emitting frame.
  void EmitAtPlace(CParticleSystemEntity* e, float dt) {
    e->SetGeneration(false);
    Frame(0.0f);
    Frame(0.0f);
    e->SetGeneration(true);
    Frame(dt);
  }
  // Lit pixels of the frame (particles are born up to 2 pixels off the
  // emitter, so their place is not fixed, their size is).
  int LitPixels() {
    int lit = 0;
    for (int y = 0; y < gfxtest::kScreenH; ++y)
      for (int x = 0; x < gfxtest::kScreenW; ++x)
        if (Rgb(x, y) != 0) ++lit;
    return lit;
  }
  void Frame(float dt) {
    manager->Update(dt);
    ASSERT_TRUE(kes->Gfx_BeginScene());
    kes->Gfx_Clear(0xFF000000u);
    manager->Render();
    kes->Gfx_EndScene();
  }

  std::unique_ptr<kesSprite> sprite;
  std::unique_ptr<TestEngine> engine;
  EntityManager* manager = nullptr;
};

TEST_F(ParticleEntityTest, WithGenerationAFiniteSystemStillEmitsAfterTenSeconds) {
  CParticleSystemEntity* e = Make(1.0f, 0.5f);
  e->SetGeneration(true);
  for (int i = 0; i < 100; ++i) Frame(0.1f);
  EXPECT_GT(e->GetParticleSystem()->GetParticlesAlive(), 0);
  // Off: emission stops at once and the live particles run out.
  e->SetGeneration(false);
  Frame(0.1f);
  const int alive = e->GetParticleSystem()->GetParticlesAlive();
  Frame(0.1f);
  EXPECT_LE(e->GetParticleSystem()->GetParticlesAlive(), alive);
  for (int i = 0; i < 6; ++i) Frame(0.1f);
  EXPECT_EQ(e->GetParticleSystem()->GetParticlesAlive(), 0);
}

TEST_F(ParticleEntityTest, AHiddenSystemDoesNotAgeItsParticles) {
  CParticleSystemEntity* e = Make(-1.0f, 1.0f);
  e->SetGeneration(true);
  Frame(0.1f);
  Frame(0.1f);
  e->SetGeneration(false);
  e->Hide();
  for (int i = 0; i < 30; ++i) Frame(0.1f);
  EXPECT_GT(e->GetParticleSystem()->GetParticlesAlive(), 0) << "three seconds hidden, lives of one";
  e->Show();
  for (int i = 0; i < 11; ++i) Frame(0.1f);
  EXPECT_EQ(e->GetParticleSystem()->GetParticlesAlive(), 0);
}

TEST_F(ParticleEntityTest, TheFlagScalesParticlesWithTheParent) {
  for (bool flag : {false, true}) {
    SCOPED_TRACE(flag ? "affected by the parent" : "not affected");
    auto* parent = new Probe("parent");
    parent->SetXY(16, 16);
    parent->SetScale(2.0f);
    manager->AddEntity(parent);
    CParticleSystemEntity* e = Make(-1.0f, 10.0f, 10);  // one particle
    e->AttachTo(parent);
    e->AffectedByParentAngleAndScale(flag);
    EmitAtPlace(e, 0.15f);
    ASSERT_EQ(e->GetParticleSystem()->GetParticlesAlive(), 1);
    // 4 x 4 pixels unscaled, 8 x 8 when scaled with the parent.
    EXPECT_EQ(LitPixels(), flag ? 64 : 16);
    parent->Destroy();
    manager->Update(0.0f);
    manager->Update(0.0f);
  }
}

TEST_F(ParticleEntityTest, AParentScaledToZeroDrawsNothingWithTheFlag) {
  auto* parent = new Probe("parent");
  parent->SetXY(16, 16);
  manager->AddEntity(parent);
  CParticleSystemEntity* e = Make();
  e->AttachTo(parent);
  e->AffectedByParentAngleAndScale(true);
  EmitAtPlace(e, 0.1f);
  ASSERT_GT(LitPixels(), 0);
  parent->SetScale(0.0f);
  Frame(0.1f);
  EXPECT_EQ(LitPixels(), 0);
}

TEST_F(ParticleEntityTest, TheOpacityFlagFadesParticlesWithTheOpacityChain) {
  // Side by side, each under a parent at opacity 0.5 and itself at 0.5,
  // each with one particle (overlapping ones would add up).
  CParticleSystemEntity* systems[2];
  for (int i = 0; i < 2; ++i) {
    auto* parent = new Probe("parent");
    parent->SetOpacity(0.5f);
    manager->AddEntity(parent);
    systems[i] = Make(-1.0f, 10.0f, 10);
    systems[i]->AttachTo(parent);
    systems[i]->SetXY(16.0f + 24.0f * float(i), 16);
    systems[i]->SetOpacity(0.5f);
    systems[i]->SetGeneration(false);
  }
  systems[1]->m_drawWithOpacity = true;
  Frame(0.0f);
  Frame(0.0f);
  for (CParticleSystemEntity* e : systems) e->SetGeneration(true);
  Frame(0.15f);
  for (CParticleSystemEntity* e : systems) ASSERT_EQ(e->GetParticleSystem()->GetParticlesAlive(), 1);
  // The brightest red around each emitter (the one particle lies there).
  auto brightest = [&](int cx) {
    int best = 0;
    for (int y = 8; y < 25; ++y)
      for (int x = cx - 8; x < cx + 9; ++x) best = std::max(best, int((Rgb(x, y) >> 16) & 0xFF));
    return best;
  };
  EXPECT_EQ(brightest(16), 255) << "without the flag: full alpha";
  EXPECT_NEAR(brightest(40), 63, 2) << "with the flag: a quarter";
}

TEST_F(ParticleEntityTest, WithoutASystemNothingHappens) {
  auto* e = new CParticleSystemEntity;
  e->SetGeneration(true);
  manager->AddEntity(e);
  Frame(0.1f);
  EXPECT_EQ(Rgb(0, 0), 0u);
  EXPECT_EQ(e->GetParticleSystem(), nullptr);
}

}  // namespace
