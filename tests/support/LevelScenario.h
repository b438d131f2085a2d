// The shipped demo levels in whole-program scenarios: the program starts
// without its first screen, a player profile is made current, and a level
// is loaded with "load_level" as the main menu's "Play" does; helpers
// find the level screen, its play field and its objects, and read the log
// rows the level's file writes.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "game/application/GameApp.h"
#include "game/level/LevelScreen.h"
#include "game/level/GamePanel.h"
#include "game/level/TaskGroup.h"
#include "game/level/ToolBar.h"
#include "game/level/GameObject.h"
#include "game/level/HiddenObjectsPlayField.h"
#include "support/LevelLayout.h"
#include "support/LuaTestSupport.h"
#include "support/ProgramHarness.h"

namespace levelscenario {

using programtest::Result;
using programtest::Scenario;

constexpr int kFrameMs = 20;
constexpr float kFrameSeconds = 0.02f;
constexpr char kLevel1[] = "data/Scripts/Levels/Level1.lua";
constexpr char kLevel2[] = "data/Scripts/Levels/Level2.lua";
// Where the study's objects lie (their centres), read from Level1.lua.
inline const int kAppleX = levellayout::Study("Apple").x, kAppleY = levellayout::Study("Apple").y;
inline const int kBookX = levellayout::Study("Book").x, kBookY = levellayout::Study("Book").y;
inline const int kClockX = levellayout::Study("Clock").x, kClockY = levellayout::Study("Clock").y;
inline const int kCupX = levellayout::Study("Cup").x, kCupY = levellayout::Study("Cup").y;
inline const int kKeyX = levellayout::Study("Key").x, kKeyY = levellayout::Study("Key").y;
inline const int kMatchesX = levellayout::Study("Matches").x, kMatchesY = levellayout::Study("Matches").y;
inline const int kChestX = levellayout::Study("Chest").x, kChestY = levellayout::Study("Chest").y;
// Lua that makes every find of the kitchen but the teapot, jar, spoon and
// bread at once, with the oven opened for the cog: scenarios then play out
// the last four finds.
inline constexpr char kKitchenFindAllButFour[] =
    "gameState.ovenOpen = true Level2.ApplyState() "
    "local keep = {Teapot = true, Jar = true, Spoon = true, Bread = true} "
    "for _, t in ipairs(Level2.TASKS) do local n = t[3][1] "
    "if not keep[n] and playField:HasObject(n) then playField:OnObjectFound(playField:GetObject(n)) end end";
// The player's cheat name switches cheat mode on.
constexpr char kCheatPlayer[] = "NelaChe77";

// Lua that makes a player current (a new one when there is none of that
// name).
inline std::string MakePlayer(const std::string& name) {
  return "local pm = GetGameManager():GetProfileManager() "
         "if not pm:HasProfile('" + name + "') then pm:AddNewProfile('" + name + "') end "
         "pm:SetCurrentProfile('" + name + "')";
}

// Lua that makes the current player one who already plays the scene: his
// profile names it as his level.
inline std::string PlayingPlayer(const std::string& scene) {
  return "GetGameManager():GetProfileManager():GetCurrentProfile():SetLastLevelName('" + scene + "')";
}

// Lua that makes the scene one of the game's levels (listed in
// GameLevels) unless it is one already: a test's own level stands for a
// level of the game, which a saved game may continue.
inline std::string ListedLevel(const std::string& scene) {
  return "do local listed = false "
         "for _, level in ipairs(GameLevels) do listed = listed or level == '" + scene + "' end "
         "if not listed then GameLevels[#GameLevels + 1] = '" + scene + "' end end";
}

// Starts the scenario with the player and the level loaded before `frame`.
// The player already plays that level, so the study opens without the
// comic of a new game. The level is one of the game's levels
// (ListedLevel).
inline Scenario& StartLevel(Scenario& s, const std::string& scene = kLevel1, const std::string& player = "Alice",
                            int frame = 1, bool newGame = false) {
  s.FrameMs(kFrameMs).WithoutFirstScreen();
  s.Lua(frame, MakePlayer(player));
  if (!newGame) s.Lua(frame, PlayingPlayer(scene));
  s.Lua(frame, ListedLevel(scene));
  s.Lua(frame, "load_level('" + scene + "', false)");
  return s;
}

// Starts a new game for a new player before `frame`: the study loaded as
// the menu's "Play" does with no level named in the profile.
inline Scenario& StartNewGame(Scenario& s, const std::string& player = "Alice", int frame = 1) {
  s.WithoutFirstScreen();
  s.Lua(frame, MakePlayer(player));
  s.Lua(frame, "load_level('" + std::string(kLevel1) + "', false)");
  return s;
}

// A left click: the mouse moves there and the button goes down before
// `frame`, and up before the next frame.
inline Scenario& Click(Scenario& s, int frame, int x, int y) {
  return s.MouseMove(frame, x, y).MouseButton(frame, x, y, 1, true).MouseButton(frame + 1, x, y, 1, false);
}

// Clicks through the opening comic of a new game whose study has its first
// update (with the comic's) at `opened`, at `frameMs` frames. "Opening"
// has four lines: each click after the first three steps to the next, the
// fourth closes the comic. A click counts only more than half a second
// after the last step, so the clicks come 0.6 s apart. The clicks fall
// at (600, 640), on no object of the study. Returns the frame of the
// closing click; the study hears "COMIC_CLOSED" in that frame, and the
// comic fades out over the next half second.
inline int ClickThroughOpeningComic(Scenario& s, int opened = 2, int frameMs = kFrameMs) {
  constexpr int kOpeningSteps = 4;
  const int apart = (600 + frameMs - 1) / frameMs;
  int frame = opened;
  for (int step = 0; step < kOpeningSteps; ++step) {
    frame += apart;
    Click(s, frame, 600, 640);
  }
  return frame;
}

// A right click, the same way.
inline Scenario& RightClick(Scenario& s, int frame, int x, int y) {
  return s.MouseMove(frame, x, y).MouseButton(frame, x, y, 3, true).MouseButton(frame + 1, x, y, 3, false);
}

inline EntityManager* Manager() {
  OrvexFramework::CEngine* engine = OrvexFramework::GetGlobalEngine();
  return engine ? engine->GetEntityManager() : nullptr;
}

// The level screen on the screen stack (the newest when there are two).
inline CLevelScreen* Level() {
  EntityManager* manager = Manager();
  if (!manager) return nullptr;
  CLevelScreen* found = nullptr;
  for (OrvexFramework::CScreenEntity* screen : manager->GetScreens())
    if (auto* level = dynamic_cast<CLevelScreen*>(screen)) found = level;
  return found;
}

inline CHiddenObjectsPlayField* Field() {
  CLevelScreen* level = Level();
  return level ? level->GetPlayField() : nullptr;
}

inline CGameObject* Object(const std::string& name) {
  CHiddenObjectsPlayField* field = Field();
  return field ? field->GetObject(name) : nullptr;
}

// A point on a painted pixel of the scene object that nothing covers, near
// its middle; false when the object is not in the scene.
inline bool SpotOf(const std::string& name, int& x, int& y) {
  CGameObject* object = Object(name);
  if (!object) return false;
  for (int r = 0; r <= 40; r += 4)
    for (int dy = -r; dy <= r; dy += 4)
      for (int dx = -r; dx <= r; dx += 4) {
        x = int(object->GetScrX()) + dx;
        y = int(object->GetScrY()) + dy;
        if (Field()->FindObjectByPos(float(x), float(y)) == object) return true;
      }
  return false;
}

// A left click on the object wherever the level placed it: the mouse moves
// there and the button goes down before `frame`, and up before the next.
inline void ClickObject(Scenario& s, int frame, const std::string& name) {
  auto at = std::make_shared<std::pair<int, int>>(0, 0);
  s.Call(frame, [name, at] {
    ASSERT_TRUE(SpotOf(name, at->first, at->second)) << name << " is not in the scene";
    Scenario::PushEvent(Scenario::MouseMoveEvent(at->first, at->second));
    Scenario::PushEvent(Scenario::MouseButtonEvent(at->first, at->second, SDL_BUTTON_LEFT, true));
  });
  s.Call(frame + 1,
         [at] { Scenario::PushEvent(Scenario::MouseButtonEvent(at->first, at->second, SDL_BUTTON_LEFT, false)); });
}

// The level's game panel, one of its task groups, and the objects its
// cubes show ("<gone>" for a broken cube), top to bottom.
inline CGamePanel* LevelPanel() {
  CLevelScreen* level = Level();
  return level ? level->GetGamePanel() : nullptr;
}

inline CTaskGroup* PanelGroup(const std::string& name) {
  CGamePanel* panel = LevelPanel();
  if (!panel) return nullptr;
  const auto found = panel->GetTaskGroups().find(name);
  return found == panel->GetTaskGroups().end() ? nullptr : found->second;
}

inline std::vector<std::string> ShownOnCubes(const std::string& group) {
  std::vector<std::string> names;
  CTaskGroup* g = PanelGroup(group);
  for (int i = 0; g && i < CTaskGroup::kCubes; ++i)
    names.push_back(g->IsCubeGone(i) ? "<gone>" : g->GetCubeObjectName(i));
  return names;
}

// The tools in the toolbar's slots, in order.
inline std::vector<std::string> ToolsHeld() {
  std::vector<std::string> tools;
  CGamePanel* panel = LevelPanel();
  for (int i = 0; panel && panel->ToolBar() && i < CToolBar::kSlots; ++i)
    if (!panel->ToolBar()->GetToolNameAt(i).empty()) tools.push_back(panel->ToolBar()->GetToolNameAt(i));
  return tools;
}

// The name of the screen on top of the stack.
inline std::string TopScreenName() {
  EntityManager* manager = Manager();
  OrvexFramework::CScreenEntity* top = manager ? manager->GetTopScreen() : nullptr;
  return top ? top->GetName() : std::string();
}

// The texts of the level files' own rows ("Lua: " taken off), in order.
inline std::vector<std::string> SceneRows(const Result& r, const std::string& file) {
  std::vector<std::string> rows;
  const std::string prefix = "Lua: " + file + ": ";
  for (const std::string& row : r.Rows("Info"))
    if (row.compare(0, prefix.size(), prefix) == 0) rows.push_back(row.substr(prefix.size()));
  return rows;
}

inline bool Has(const std::vector<std::string>& rows, const std::string& text) {
  for (const std::string& row : rows)
    if (row == text) return true;
  return false;
}

// How many of the rows are `text`.
inline int Count(const std::vector<std::string>& rows, const std::string& text) {
  return int(std::count(rows.begin(), rows.end(), text));
}

}  // namespace levelscenario
