// The subdivided mesh and its shaders: the grid, the wave and the noise,
// and a sprite drawn through a mesh with zero offsets against the same
// sprite drawn without one, read back from the offscreen frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/GfxFixture.h"
#include "engine/kesSprite.h"
#include "framework/SpriteExEntity.h"
#include "framework/SubdividedMesh.h"
#include "support/EntityTestSupport.h"
#include "support/HeadlessEngineFixture.h"

using namespace entitytest;

namespace {

// A 10 by 10 grid of a 100 by 50 area has 11 × 11 = 121 points, numbered row by row with 11 to a
// row, and 100 cells. Cell 0 takes points 0 and 1 and then 12 and 11 of the next row. Cell 99 (row
// 9, column 9) starts at 9 × 11 + 9 = 108, so the last point, 120, sits at the far corner (100,
// 50).
TEST(SubdividedMeshTest, ATenByTenGridHasItsPointsAndCells) {
  SubdividedMesh mesh(10, 10, 100, 50);
  ASSERT_EQ(mesh.GetVertexCount(), 121u);
  ASSERT_EQ(mesh.GetQuadCount(), 100u);
  EXPECT_EQ(std::vector<unsigned>(mesh.GetQuadIndices(0), mesh.GetQuadIndices(0) + 4),
            (std::vector<unsigned>{0, 1, 12, 11}));
  EXPECT_EQ(std::vector<unsigned>(mesh.GetQuadIndices(99), mesh.GetQuadIndices(99) + 4),
            (std::vector<unsigned>{108, 109, 120, 119}));
  EXPECT_EQ(mesh.GetVertex(120).x, 100.0f);
  EXPECT_EQ(mesh.GetVertex(120).y, 50.0f);
  // Every offset starts at zero on both axes.
  for (size_t i = 0; i < mesh.GetVertexCount(); ++i) EXPECT_EQ(mesh.OffsetAt(i), std::make_pair(0.0f, 0.0f));
}

TEST(SubdividedMeshTest, TheWaveUsesEachPointsOwnColumnAndRowAndGrowsItsPhaseByDt) {
  SubdividedMesh mesh(10, 10, 100, 100);
  // A non-zero x offset is planted at point 5 so the check below can show that a wave with no x
  // amplitude leaves the x axis alone.
  mesh.OffsetAt(5).first = 7.0f;
  CWaveShader wave(2.0f, 3.0f, 0.0f, 1.0f);  // no x amplitude
  // The offsets come from the phase before this call's dt is added. The first Apply uses phase 0,
  // giving sin(3 × r / 10) × 2 for row r, and only then moves the phase to 0.25.
  wave.Apply(mesh, 0.25f);
  EXPECT_EQ(wave.GetPhase(), 0.25f);
  EXPECT_EQ(mesh.OffsetAt(5).first, 7.0f) << "an axis without amplitude keeps its offsets";
  // Every point of a row moves alike: the wave does not tear.
  for (unsigned r = 0; r <= 10; ++r)
    for (unsigned c = 0; c <= 10; ++c)
      EXPECT_FLOAT_EQ(mesh.Offset(c, r).second, std::sin(3.0f * float(r) / 10.0f) * 2.0f) << c << "," << r;
  // This call uses phase 0.25 and leaves 0.75; at row 4 the expected y offset is sin(0.25 + 3 ×
  // 0.4) × 2.
  wave.Apply(mesh, 0.5f);
  EXPECT_EQ(wave.GetPhase(), 0.75f);
  EXPECT_FLOAT_EQ(mesh.Offset(3, 4).second, std::sin(0.25f + 3.0f * 0.4f) * 2.0f) << "the next frame's wave";
}

// Each Apply sets both axes of every point to 0 or to the amplitude 3.
TEST(SubdividedMeshTest, NoiseSetsEveryOffsetToTheAmplitudeOrZero) {
  SubdividedMesh mesh(10, 10, 100, 100);
  CNoiseShader noise(3.0f);
  int amplitudes = 0;
  for (int frame = 0; frame < 4; ++frame) {
    noise.Apply(mesh, 0.0f);
    for (size_t i = 0; i < mesh.GetVertexCount(); ++i) {
      for (float v : {mesh.OffsetAt(i).first, mesh.OffsetAt(i).second}) {
        ASSERT_TRUE(v == 0.0f || v == 3.0f) << v;
        if (v == 3.0f) ++amplitudes;
      }
    }
  }
  EXPECT_GT(amplitudes, 0);
  // Over 4 frames there are 4 × 121 × 2 = 968 values, and the count of 3s must be neither 0 nor
  // 968, so the noise is neither all off nor all on.
  EXPECT_LT(amplitudes, 4 * 242);
}

struct MeshDrawCase {
  std::string name;
  float angle, scale;
  float rx, ry, rw, rh;  // the texture rectangle
  int textureSize;       // of the image; 12 pads to a 16 texture
};
// Makes gtest print a case by its name alone.
void PrintTo(const MeshDrawCase& c, std::ostream* os) { *os << c.name; }

// SetUp binds a fresh TestEngine to the fixture's kes after the base fixture and the log are up,
// and TearDown drops the engine before closing them in reverse order.
class MeshDraw : public gfxtest::GfxFixture, public ::testing::WithParamInterface<MeshDrawCase> {
 protected:
  void SetUp() override {
    GfxFixture::SetUp();
    luatest::OpenTestLog();
    engine = std::make_unique<TestEngine>();
    engine->SetKES(kes);
  }
  void TearDown() override {
    engine.reset();
    luatest::CloseTestLog();
    GfxFixture::TearDown();
  }
  // Returns the whole screen after drawing only this entity on opaque black. EXPECT is used on
  // BeginScene rather than ASSERT, since gtest's ASSERT macros only compile in functions returning
  // void.
  std::vector<uint32_t> Frame(SpriteExEntity& e) {
    EXPECT_TRUE(kes->Gfx_BeginScene());
    kes->Gfx_Clear(0xFF000000u);
    e.Render();
    kes->Gfx_EndScene();
    return device->ReadPixels(0, 0, gfxtest::kScreenW, gfxtest::kScreenH, 0);
  }
  std::unique_ptr<TestEngine> engine;
};

TEST_P(MeshDraw, ZeroOffsetsDrawWhatTheSpriteDraws) {
  const MeshDrawCase& c = GetParam();
  // A picture whose four quadrants differ, so any misplaced texel shows.
  const int n = c.textureSize;
  std::string tga = Tga(n, n, 0xFFFF0000u);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Left half red, right half green, and the bottom half adds blue, giving four distinct
      // colours, so a flipped or shifted texel changes a pixel.
      const uint32_t argb = (x < n / 2 ? 0xFFFF0000u : 0xFF00FF00u) | (y < n / 2 ? 0u : 0x000000FFu);
      // Past the 18-byte TGA header each pixel takes 4 bytes, written blue, green, red; the fourth
      // byte keeps what Tga wrote.
      const size_t at = 18 + size_t(y * n + x) * 4;
      tga[at] = char(argb & 0xFF);
      tga[at + 1] = char((argb >> 8) & 0xFF);
      tga[at + 2] = char((argb >> 16) & 0xFF);
    }
  const std::string file = testsupport::WriteTempFile("quadrants.tga", tga);
  const HTEXTURE texture = kes->Texture_Load(file.c_str());
  // A handle of 0 means the load failed, and the case stops there.
  ASSERT_NE(texture, 0u);
  SpriteExEntity e;
  const kesSprite sprite(texture, c.rx, c.ry, c.rw, c.rh);
  e.SetSpriteCopy(&sprite);
  // The hot spot goes at the rectangle's centre, and both frames below share it.
  e.GetSprite()->SetHotSpot(c.rw / 2, c.rh / 2);
  e.SetXY(30, 22);
  e.SetAngle(c.angle);
  e.SetScale(c.scale);
  const std::vector<uint32_t> plain = Frame(e);
  // With all four values zero this wave leaves every offset at zero, so the meshed frame should
  // match the plain one.
  const CWaveShader still(0.0f, 0.0f, 0.0f, 0.0f);
  e.EnableSubdividedMesh(true, &still);
  ASSERT_NE(e.GetMesh(), nullptr);
  EXPECT_TRUE(e.IsActive());
  const std::vector<uint32_t> meshed = Frame(e);
  int differing = 0;
  // Only the RGB bytes are compared; the alpha byte of the read pixels is masked away.
  for (size_t i = 0; i < plain.size(); ++i)
    if ((plain[i] & 0xFFFFFFu) != (meshed[i] & 0xFFFFFFu)) ++differing;
  // Edges of a turned picture may fall on either side of a pixel centre.
  EXPECT_LE(differing, c.angle == 0.0f ? 0 : 8) << "pixels differ";
  // Turning the mesh off removes it and makes the entity inactive again.
  e.EnableSubdividedMesh(false, &still);
  EXPECT_EQ(e.GetMesh(), nullptr);
  EXPECT_FALSE(e.IsActive());
}

// The cases cover the whole texture and a scale of 2. They also cover an 8 by 8 cell at (4, 4) of
// the 16 texture, and a 12 image padded to 16, so the picture covers only part of its texture. The
// last two are a quarter turn of π/2 and a 12 by 16 cell turned by 0.5 and scaled by 1.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeshDraw,
    ::testing::Values(MeshDrawCase{"whole_texture_upright", 0.0f, 1.0f, 0, 0, 16, 16, 16},
                      MeshDrawCase{"scaled_by_two", 0.0f, 2.0f, 0, 0, 16, 16, 16},
                      MeshDrawCase{"an_atlas_cell", 0.0f, 1.0f, 4, 4, 8, 8, 16},
                      MeshDrawCase{"a_padded_texture", 0.0f, 1.0f, 0, 0, 12, 12, 12},
                      MeshDrawCase{"a_quarter_turn", 1.5707964f, 1.0f, 0, 0, 16, 16, 16},
                      MeshDrawCase{"turned_and_scaled_atlas_cell", 0.5f, 1.5f, 4, 0, 12, 16, 16}),
    [](const ::testing::TestParamInfo<MeshDrawCase>& info) { return info.param.name; });

// With no sprite set, enabling the mesh builds no mesh, keeps no shader and leaves the entity
// inactive.
TEST(SubdividedMeshTest, WithoutASpriteNothingIsBuiltAndTheEntityStaysInactive) {
  SpriteExEntity e;
  const CNoiseShader noise(1.0f);
  e.EnableSubdividedMesh(true, &noise);
  EXPECT_EQ(e.GetMesh(), nullptr);
  EXPECT_EQ(e.GetMeshShader(), nullptr);
  EXPECT_FALSE(e.IsActive());
}

}  // namespace
