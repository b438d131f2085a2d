// Game objects of the fixture scene in the running program: who frees
// their animations, what the script gets for a missing animation or name,
// effectors attached to objects, the icon in hit tests, and the two
// highlight effects seen in snapshots.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "framework/Entity.h"
#include "framework/EntityManager.h"
#include "game/application/GameApp.h"
#include "game/base/GameManager.h"
#include "game/hint/ObjectHighlight.h"
#include "game/level/PlayField.h"
#include "support/ProgramHarness.h"
#include "support/SceneFixture.h"

using OrvexFramework::CEntity;
using OrvexFramework::GetGameApp;

namespace {

using namespace scenetest;

const std::vector<std::string> kScenePictures = {
    "data/Textures/Scene/room.png", "data/Textures/Scene/ring.png",     "data/Textures/Scene/apple.png",
    "data/Textures/Scene/key.png",  "data/Textures/Scene/card_red.png", "data/Textures/Scene/card_blue.png",
    "data/Textures/Scene/coin.png", "data/Textures/Scene/ghost.png"};

// The texture cache's uses of every scene picture, and the number of
// animation paths the game manager remembers.
struct CacheState {
  std::map<std::string, int> uses;
  size_t animationPaths = 0;
  bool operator==(const CacheState& o) const { return uses == o.uses && animationPaths == o.animationPaths; }
};

CacheState ReadCache() {
  CacheState state;
  GameManager* game = GameManager::GetInstance();
  for (const std::string& path : kScenePictures) state.uses[path] = game->GetTextureUseCount(path);
  state.animationPaths = game->GetAnimationPaths().size();
  return state;
}

CEntity* Find(const std::string& fullName) { return GetGameApp()->GetEntityManager()->FindEntity(fullName); }

// Loaded and freed twice, the scene leaves the cache as it found it; so
// do an animation Lua never hands over and one handed to an object that
// is deleted then (each freed once: the sanitizer build reports a leak or
// a second free).
TEST(SceneObjectsScenarioTest, AnimationsAreFreedOnceAndGiveTheirTexturesBack) {
  static std::vector<CacheState> states;
  states.clear();
  programtest::Scenario s;
  s.WithoutFirstScreen().FrameMs(20).FrameLimit(14);
  AddSceneFixture(s);
  const auto load = [] {
    g_field = new CPlayField("playField", nullptr);
    g_field->Load(kScene, false);
    states.push_back(ReadCache());
  };
  const auto unload = [] {
    g_field->Free();
    g_field->Destroy();
  };
  s.Call(1, [] { states.push_back(ReadCache()); });
  s.Call(1, load);
  s.Call(2, unload);
  s.Call(4, load);
  s.Call(5, unload);
  s.Call(7, [] { states.push_back(ReadCache()); });
  s.Lua(8, R"(
    local a = CreateAnimation('data/Textures/Scene/ring.png', 0, 0, 128, 128, 1, 0)
    local b = CreateAnimationByPath('data/Textures/Scene/key.png')
    a = nil b = nil
    collectgarbage() collectgarbage())");
  s.Call(9, [] { states.push_back(ReadCache()); });
  s.Call(9, [] {
    g_field = new CPlayField("playField", nullptr);
    g_field->Load(kScene, false);
  });
  s.Lua(10, R"(
    local anim = CreateAnimation('data/Textures/Scene/coin.png', 0, 0, 48, 48, 1, 0)
    playField:CreateObject('extra', anim, 10, 10, 5, 0, 1, 1)
    playField:DeleteObject('extra')
    collectgarbage())");
  s.Call(11, [] { g_field->Free(); });
  s.Call(11, [] { g_field->Destroy(); });
  s.Lua(12, "collectgarbage() collectgarbage()");
  s.Call(13, [] { states.push_back(ReadCache()); });
  const programtest::Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  ASSERT_EQ(states.size(), 6u);
  const CacheState& start = states[0];
  for (const auto& entry : start.uses) EXPECT_EQ(entry.second, 0) << entry.first;
  // While loaded every picture is in use (the room and the apple twice).
  EXPECT_EQ(states[1].uses.at("data/Textures/Scene/ring.png"), 1);
  EXPECT_EQ(states[1].uses.at("data/Textures/Scene/apple.png"), 2);
  EXPECT_EQ(states[1].animationPaths, 9u);
  EXPECT_EQ(states[2], states[1]) << "the second load takes what the first gave back";
  EXPECT_EQ(states[3], start);
  EXPECT_EQ(states[4], start) << "an animation never handed over goes with Lua's collector";
  EXPECT_EQ(states[5], start) << "an animation of a deleted object goes with it";
  EXPECT_TRUE(r.Rows("Warning").empty());
  EXPECT_TRUE(r.Rows("Error").empty());
  EXPECT_EQ(r.liveCountAfter, 0);
}

// What a script gets for a missing animation, an unknown name, an
// animation another object owns already, and icons in hit tests.
TEST(SceneObjectsScenarioTest, ScriptsGetNilForWhatCannotBeAndIconsAreHitTested) {
  programtest::Scenario s = SceneScenario(5);
  s.Lua(2, R"(
    local function at(x, y)
      local o = playField:FindObjectByPos(Vector(x, y))
      return o and o:GetName() or 'none'
    end
    Log('no animation: ' .. tostring(playField:CreateObject('broken', nil, 1, 2, 3, 0, 1, 1)))
    Log('has broken: ' .. tostring(playField:HasObject('broken')))
    Log('unknown: ' .. tostring(playField:GetObject('nobody')))
    -- An object's own picture cannot be handed over again; neither can an
    -- animation that went to another object already.
    local ring = playField:GetObject('ring')
    Log('owned: ' .. tostring(pcall(function()
      return playField:CreateObject('ring2', ring:GetAnimation(), 1, 2, 3, 0, 1, 1) end)))
    local shared = CreateAnimation('data/Textures/Scene/coin.png', 0, 0, 48, 48, 1, 0)
    playField:CreateObject('first', shared, 1, 2, 3, 0, 1, 1)
    Log('twice: ' .. tostring(playField:CreateObject('second', shared, 1, 2, 3, 0, 1, 1)))
    local card = playField:GetObject('card_red')
    local icon = CreateAnimation('data/Textures/Scene/coin.png', 0, 0, 48, 48, 1, 0)
    icon:SetHotSpot(24, 24)
    card:SetIcon(icon)
    Log('icon set: ' .. at(700, 160) .. ' ' .. card:GetAnimation():GetWidth())
    card:RenderIcon(true)
    Log('icon shown: ' .. at(700, 160) .. ' ' .. at(720, 200) .. ' ' .. card:GetAnimation():GetWidth())
    card:RenderIcon(false)
    Log('icon hidden: ' .. at(700, 160))
    icon = nil
    collectgarbage())");
  const programtest::Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(RowsStarting(SceneRows(r), {"no animation", "has broken", "unknown", "owned", "twice", "icon "}),
            (std::vector<std::string>{"no animation: nil", "has broken: false", "unknown: nil",
                                      "owned: false", "twice: nil", "icon set: card_red 64",
                                      "icon shown: none card_red 48", "icon hidden: card_red"}));
  const std::vector<std::string> errors = r.Rows("Error");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("\"broken\""), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("\"second\""), std::string::npos) << errors[1];
}

// Effectors reach objects by the object and by its full name; one aimed at
// an object deleted since stays where it was.
TEST(SceneObjectsScenarioTest, EffectorsAttachedToObjectsMoveThem) {
  programtest::Scenario s = SceneScenario(16);
  s.Lua(2, R"(
    local e = CreateAnimationEffector()
    e:AttachTo(playField:GetObject('coin'))
    e:SetMode(0) e:SetKey(1, 0, 300) e:SetKey(1, 0.1, 340) e:Play()
    local f = CreateAnimationEffectorAE()
    f:AttachTo(playField:GetName() .. '.card_red')
    f:SetMode(0) f:SetKey(2, 0, 200) f:SetKey(2, 0.1, 260) f:Play()
    ghost = playField:GetObject('ghost')
    playField:DeleteObject('ghost'))");
  s.Lua(5, R"(
    local g = CreateAnimationEffector()
    g:AttachTo(ghost)
    Log('to deleted: ' .. tostring(g:IsPaused()))
    local h = CreateAnimationEffectorAE()
    h:AttachTo(playField:GetName() .. '.ghost'))");
  s.Lua(14, R"(
    Log('coin x ' .. playField:GetObject('coin'):GetX())
    Log('card y ' .. playField:GetObject('card_red'):GetY()))");
  s.Call(15, [] { g_field->Free(); });
  const programtest::Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(RowsStarting(SceneRows(r), {"coin x", "card y"}),
            (std::vector<std::string>{"coin x 340", "card y 260"}));
  EXPECT_EQ(r.Rows("Warning"),
            (std::vector<std::string>{"Attaching to a NULL object", "Attaching to a NULL object"}));
  EXPECT_TRUE(r.Rows("Error").empty());
}

// Pixels of the snapshot that differ from another's inside a rectangle.
int Differing(const programtest::Image& a, const programtest::Image& b, int x1, int y1, int x2, int y2) {
  int count = 0;
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x)
      if (a.At(x, y) != b.At(x, y)) ++count;
  return count;
}

// The sparkle runs for its duration and is gone after twice the longest
// particle life; the star is as large on screen over an object of scale 2
// as over one of scale 0.75 and goes after 2.69 s; a highlight of the
// fully transparent object keeps the frames coming.
TEST(SceneObjectsScenarioTest, HighlightsComeAndGo) {
  static std::map<std::string, float> seen;
  seen.clear();
  const int frameMs = 50;
  // Highlighted in frame 3 (first updated in frame 4); the sparkle's
  // emission stops at 0.5 s and its end is 0.5 + 2 * 0.8 s later.
  programtest::Scenario s = SceneScenario(64, frameMs);
  s.SnapshotAfter(2);
  s.Lua(3, R"(
    HighlightGameObject(playField:GetObject('apple_big'), nil, 0.5)
    HighlightGameObject(playField:GetObject('ghost'), playField:GetTimer(), 0.5)
    HighlightActiveZone(playField:GetObject('apple'), nil, 10)
    HighlightActiveZone(playField:GetObject('apple_big'), nil, 10))");
  const std::string helper = ObjectFullName("apple_big") + ".HighlightParticleHelper_apple_big";
  const std::string particle = helper + ".apple_big_GameObject_HihglightEffect_PSystem";
  s.Call(8, [=] {
    seen["particle during"] = Find(particle) ? 1.0f : 0.0f;
    const auto* h = dynamic_cast<CHighlightParticleHelper*>(Find(helper));
    seen["generating during"] = h && h->IsGenerating() ? 1.0f : 0.0f;
    for (const char* name : {"apple", "apple_big"}) {
      const CEntity* star = Find(ObjectFullName(name) + "." + name + "_GameObject_HighlightActiveZone");
      seen[std::string("star ") + name] = star ? star->GetScrScaleX() : -1.0f;
    }
  });
  s.SnapshotAfter(8);
  // 0.5 s after the first update: the emission has just stopped.
  s.Call(15, [=] {
    const auto* h = dynamic_cast<CHighlightParticleHelper*>(Find(helper));
    seen["generating after duration"] = h && h->IsGenerating() ? 1.0f : 0.0f;
  });
  s.Call(50, [=] { seen["particle after end"] = Find(particle) ? 1.0f : 0.0f; });
  s.Call(62, [=] {
    seen["star after life"] =
        Find(ObjectFullName("apple") + ".apple_GameObject_HighlightActiveZone") ? 1.0f : 0.0f;
  });
  s.SnapshotAfter(62);
  const programtest::Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_GE(r.framesRendered, 64) << "the transparent object's highlight must not stop the frames";
  EXPECT_EQ(seen["particle during"], 1.0f);
  EXPECT_EQ(seen["generating during"], 1.0f);
  EXPECT_EQ(seen["generating after duration"], 0.0f);
  EXPECT_EQ(seen["particle after end"], 0.0f);
  EXPECT_EQ(seen["star after life"], 0.0f);
  // Both stars have the same scale on screen at the same moment.
  ASSERT_GT(seen["star apple"], 0.0f);
  EXPECT_NEAR(seen["star apple"], seen["star apple_big"], 1e-4f);
  const programtest::Image& before = r.frames.at(2).image;
  const programtest::Image& during = r.frames.at(8).image;
  const programtest::Image& after = r.frames.at(62).image;
  // Sparkles over the big apple (786..914 x 496..624) while it runs.
  EXPECT_GT(Differing(before, during, 786, 496, 914, 624), 20);
  EXPECT_EQ(Differing(before, after, 0, 0, before.width, before.height), 0);
  EXPECT_TRUE(r.Rows("Error").empty());
}

}  // namespace
