// The shipped study and kitchen as hidden-object rooms, measured through
// the play field's own hit test (the one every click goes through) on a
// 4-pixel grid over the whole room: the listed objects take a small share
// of what a click can find, many of them lie partly behind another thing,
// and the room holds many more things than the list asks for. Each listed
// object can still be found: some point finds it. The tip bar, shown with the level's longest
// tip, stays inside the window and lies over no listed object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "support/LevelScenario.h"

namespace {

using namespace levelscenario;

constexpr int kWidth = 1024, kHeight = 768, kGrid = 4;

struct Room {
  const char* what;
  const char* scene;
  // Lua that shows everything the level can show: every listed object in
  // view (the coin in the open chest, the lit candle, the rope in the open
  // box; the cog in the open oven).
  const char* revealAll;
  // The level's tips, by text key.
  std::vector<std::string> tips;
};

const Room kRooms[] = {
    {"the study", kLevel1,
     "gameState.chestOpen = true gameState.candleLit = true gameState.miniGame = {solved = true} "
     "Level1.ApplyState() Level1.MiniGameApplyState()",
     {"L1_TIP_WRONG_1", "L1_TIP_WRONG_2", "L1_TIP_WRONG_3", "L1_TIP_CHEST", "L1_TIP_CANDLE", "L1_TIP_TOOL",
      "L1_TIP_BOX_OPEN"}},
    {"the kitchen", kLevel2, "gameState.ovenOpen = true Level2.ApplyState()",
     {"L2_TIP_WRONG_1", "L2_TIP_WRONG_2", "L2_TIP_WRONG_3", "L2_TIP_OVEN", "L2_TIP_OVEN_OPEN", "L2_TIP_TOOL"}},
};

// The objects the level's tasks still ask for.
std::set<std::string> ListedObjects() {
  std::set<std::string> names;
  for (const CTask& task : Level()->GetTaskList())
    for (const std::string& name : task.GetRemainingObjects()) names.insert(name);
  return names;
}

bool Shown(const CGameObject* object) {
  return object && object->IsVisible() && object->GetScrOpacity() > 0.0f;
}

struct Figures {
  int points = 0;
  int listedPoints = 0;  // points where the hit test finds a listed object
  std::set<std::string> listed;
  std::set<std::string> things;      // every object some point finds, the room's picture aside
  std::set<std::string> seen;        // listed objects some point finds
  std::set<std::string> covered;     // listed objects with a point where another thing is found
};

Figures Measure() {
  Figures f;
  CHiddenObjectsPlayField* field = Field();
  f.listed = ListedObjects();
  std::vector<CGameObject*> listed;
  for (const std::string& name : f.listed)
    if (CGameObject* object = field->GetObject(name)) listed.push_back(object);
  for (int y = 0; y < kHeight; y += kGrid) {
    for (int x = 0; x < kWidth; x += kGrid) {
      ++f.points;
      CGameObject* hit = field->FindObjectByPos(float(x), float(y));
      if (hit && hit->GetName() != "Room") f.things.insert(hit->GetName());
      if (hit && f.listed.count(hit->GetName())) {
        ++f.listedPoints;
        f.seen.insert(hit->GetName());
      }
      for (CGameObject* object : listed)
        if (object != hit && Shown(object) && object->TestPoint(float(x), float(y)))
          f.covered.insert(object->GetName());
    }
  }
  return f;
}

std::string Join(const std::set<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

void Report(const std::string& what, const Figures& f) {
  std::printf("%s: listed objects answer %d of %d points (%.2f %%); %zu listed, %zu in view; %zu things in "
              "the room (%.1f times the list); %zu partly covered (%s)\n",
              what.c_str(), f.listedPoints, f.points, 100.0 * f.listedPoints / f.points, f.listed.size(),
              f.seen.size(), f.things.size(), double(f.things.size()) / double(f.listed.size()), f.covered.size(),
              Join(f.covered).c_str());
}

void ExpectHunting(const std::string& what, const Figures& f) {
  SCOPED_TRACE(what);
  ASSERT_FALSE(f.listed.empty());
  EXPECT_LT(f.listedPoints * 100, 8 * f.points) << "the listed objects take too much of the room";
  EXPECT_GE(f.covered.size() * 3, f.listed.size()) << "too few listed objects lie partly behind another thing: "
                                                    << Join(f.covered);
  EXPECT_GE(f.things.size(), 3 * f.listed.size()) << "too few things in the room: " << Join(f.things);
}

TEST(HiddenObjectRoomScenarioTest, ListedObjectsHideAmongManyThingsAndAreFoundByTheHitTest) {
  for (const Room& room : kRooms) {
    SCOPED_TRACE(room.what);
    Figures atStart, revealed;
    Scenario s;
    StartLevel(s, room.scene);
    s.Call(3, [&] { atStart = Measure(); });
    s.Lua(4, room.revealAll);
    s.Call(5, [&] { revealed = Measure(); });
    s.FrameLimit(6);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.Rows("Error").empty()) << r.Rows("Error").front();
    Report(std::string(room.what) + " at its start", atStart);
    Report(std::string(room.what) + " with everything shown", revealed);
    ExpectHunting("at its start", atStart);
    ExpectHunting("with everything shown", revealed);
    // Shown, every listed object answers somewhere: none is wholly hidden.
    EXPECT_EQ(revealed.seen, revealed.listed);
  }
}

// Pixels that a tip changed: it shows in full over a frame taken just
// before it came.
bool Changed(uint32_t a, uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    most = std::max(most, d < 0 ? -d : d);
  }
  return most > 12;
}

TEST(HiddenObjectRoomScenarioTest, TheTipBarStaysInTheWindowAndCoversNoListedObject) {
  constexpr int kBefore = 40, kTip = 41, kInView = kTip + 45;  // in full view 0.7 s after it comes
  for (const Room& room : kRooms) {
    SCOPED_TRACE(room.what);
    std::string longest = "local best = '' for _, key in ipairs({";
    for (const std::string& key : room.tips) longest += "'" + key + "', ";
    longest +=
        "}) do local t = GetTextString(key) if #t > #best then best = t end end "
        "playField:GetLevelScreen():ShowTip(best)";
    // Where each listed object in view has a pixel, on a 2-pixel grid.
    std::vector<std::pair<std::string, std::vector<bool>>> listed;
    Scenario s;
    StartLevel(s, room.scene);
    s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
    s.MouseMove(2, 1000, 20);
    s.Lua(3, room.revealAll);
    s.SnapshotAfter(kBefore);
    s.Lua(kTip, longest);
    s.SnapshotAfter(kInView);
    s.Call(kInView + 1, [&] {
      for (const std::string& name : ListedObjects()) {
        CGameObject* object = Field()->GetObject(name);
        if (!Shown(object)) continue;
        std::vector<bool> pixels(size_t(kWidth * kHeight), false);
        for (int y = 0; y < kHeight; y += 2)
          for (int x = 0; x < kWidth; x += 2) pixels[size_t(y * kWidth + x)] = object->TestPoint(float(x), float(y));
        listed.emplace_back(name, std::move(pixels));
      }
    });
    s.FrameLimit(kInView + 2);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_FALSE(listed.empty());
    const programtest::Image& before = r.frames.at(kBefore).image;
    const programtest::Image& tip = r.frames.at(kInView).image;
    int left = kWidth, right = -1, top = kHeight, bottom = -1;
    std::set<std::string> under;
    for (int y = 0; y < tip.height; ++y)
      for (int x = 0; x < tip.width; ++x) {
        if (!Changed(before.At(x, y), tip.At(x, y))) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        for (const auto& object : listed)
          if (object.second[size_t(y * kWidth + x)]) under.insert(object.first);
      }
    ASSERT_GE(right, 0) << "no tip showed";
    EXPECT_GT(left, 0) << "the tip leaves the window on the left";
    EXPECT_LT(right, kWidth - 1) << "the tip leaves the window on the right";
    EXPECT_LT(bottom, kHeight - 1) << "the tip leaves the window at the bottom";
    EXPECT_GT(right - left, 400) << "the tip bar spans the room";
    EXPECT_TRUE(under.empty()) << "the tip (" << left << ", " << top << ") to (" << right << ", " << bottom
                               << ") lies over " << Join(under);
  }
}

}  // namespace
