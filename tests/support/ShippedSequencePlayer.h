// The shipped start sequence as the scenario tests drive it: the screens
// by what they are, rows and saved files of a run, the shipped dialogs'
// colours and buttons, pixel helpers, and a player who goes through the
// sequence by its shortest path (the logos skipped by keys, a key at the
// loading prompt, a click into the intro, a player chosen at once on the
// main menu and "Play", which starts the first level) and notes the frame
// each stage came in.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/ImageDecode.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/TextEntity.h"
#include "game/application/GameApp.h"
#include "game/base/ProfileManager.h"
#include "game/startup/LoadScreen.h"
#include "game/startup/LogoScreens.h"
#include "game/level/LevelScreen.h"
#include "platform/Files.h"
#include "support/LevelLayout.h"
#include "support/LuaTestSupport.h"
#include "support/ProgramHarness.h"

namespace startsequence {

using programtest::Image;
using programtest::Result;
using programtest::Scenario;

constexpr float kFrameSeconds = 0.02f;
// Where the player's clicks go: away from every pixel the tests read.
constexpr int kAwayX = 1000, kAwayY = 60;
// The buttons the shipped dialog scripts lay out: "YES" and "NO" of the
// question, "OK" of the message.
constexpr int kButtonY = 484, kYesX = 402, kNoX = 622, kOkX = 512;
// The main menu's buttons (x, and y of the first; each next 70 below).
constexpr int kMenuX = 512, kPlayY = 290, kExitY = 640;

// The new game's opening over the first level: the comic "Opening", its
// steps (each click after the first half second of a step goes to the
// next one; the last closes it), and the tutorial's hint window, which
// only a click on the Book (its centre in the study) closes.
const char kOpeningComicScreen[] = "ComicScreen";
constexpr int kOpeningSteps = 4;
constexpr int kOpeningClickEvery = 30;
const char kOpeningHintScreen[] = "HintDialog";
inline const int kOpeningBookX = levellayout::Study("Book").x, kOpeningBookY = levellayout::Study("Book").y;

const char kPrompt[] = "Press any key to continue";
const char kIntroDestroyed[] = "IntroScreenScreen entity destroy";
const char kLogoDestroyed[] = "TavikLogoScreenScreen entity destroy";

inline OrvexFramework::GameApp* App() { return OrvexFramework::GetGameApp(); }

inline EntityManager* Manager() {
  OrvexFramework::CEngine* engine = OrvexFramework::GetGlobalEngine();
  return engine ? engine->GetEntityManager() : nullptr;
}

inline OrvexFramework::CScreenEntity* TopScreen() {
  EntityManager* manager = Manager();
  return manager ? manager->GetTopScreen() : nullptr;
}

// The top screen by what it is: the two logos share one name, and a
// level is named by its scene file.
inline std::string TopKind() {
  OrvexFramework::CScreenEntity* top = TopScreen();
  if (!top) return "";
  if (dynamic_cast<CGlimfinLogoScreen*>(top)) return "distributor";
  if (dynamic_cast<CTavikLogoScreen*>(top)) return "maker";
  if (dynamic_cast<CLevelScreen*>(top)) return "level";
  return top->GetName();
}

template <class T>
T* FindScreen() {
  EntityManager* manager = Manager();
  if (!manager) return nullptr;
  for (OrvexFramework::CScreenEntity* screen : manager->GetScreens())
    if (auto* found = dynamic_cast<T*>(screen)) return found;
  return nullptr;
}

// The first frame before which `kind` was on top, in tops recorded frame
// by frame, or -1.
inline int FirstTop(const std::vector<std::string>& tops, const std::string& kind) {
  for (size_t n = 0; n < tops.size(); ++n)
    if (tops[n] == kind) return int(n);
  return -1;
}

inline int ScreensNamed(const std::string& name) {
  EntityManager* manager = Manager();
  int count = 0;
  if (manager)
    for (OrvexFramework::CScreenEntity* screen : manager->GetScreens()) count += screen->GetName() == name;
  return count;
}

inline int CountRows(const Result& r, const std::string& level, const std::string& text) {
  int n = 0;
  for (const std::string& row : r.Rows(level)) n += row == text;
  return n;
}

inline std::string IniValue(const std::string& ini, const std::string& key) {
  const size_t at = ini.find("\n" + key + "=");
  if (at == std::string::npos) return "";
  const size_t start = at + key.size() + 2;
  const size_t end = ini.find_first_of("\r\n", start);
  return ini.substr(start, end - start);
}

inline bool Saved(const Result& r) { return std::filesystem::exists(r.saveFolder + "profiles.lua"); }

// A dialog's text without the line feeds its wrap put in.
inline std::string WithoutLineFeeds(const std::string& text) {
  std::string unwrapped;
  for (char ch : text)
    if (ch != '\n') unwrapped.push_back(ch);
  return unwrapped;
}

// The current profile; "Tester" is made and chosen when there is none.
inline CPointer<CProfile> CurrentProfile() {
  CProfileManager* profiles = CProfileManager::GetInstance();
  if (!profiles->GetCurrentProfile()) {
    profiles->AddNewProfile("Tester");
    profiles->SetCurrentProfile("Tester");
  }
  return profiles->GetCurrentProfile();
}

struct Rgb {
  int r, g, b;
};

// The shipped dialog window (opaque), and a button's face.
constexpr Rgb kDialogWindow{30, 52, 80};
constexpr Rgb kButtonUp{40, 110, 120};

inline bool Near(uint32_t argb, Rgb c, int tolerance) {
  return std::abs(int((argb >> 16) & 0xFF) - c.r) <= tolerance &&
         std::abs(int((argb >> 8) & 0xFF) - c.g) <= tolerance &&
         std::abs(int(argb & 0xFF) - c.b) <= tolerance;
}

// A picture of data/Textures/Menu/ (empty when it cannot be read), its
// pixels as 0xAARRGGBB; a picture drawn whole over the screen.
inline kesimg::Image MenuPicture(const std::string& file) {
  kesimg::Image image;
  std::string bytes;
  if (plat::ReadWholeFile(testsupport::SourceDir() + "data/Textures/Menu/" + file, bytes))
    kesimg::DecodeImage(bytes.data(), bytes.size(), &image);
  return image;
}

inline uint32_t PictureAt(const kesimg::Image& picture, int x, int y) {
  return picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)];
}

inline Rgb ToRgb(uint32_t argb) { return {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)}; }

inline int Brightness(uint32_t argb) {
  return int((argb >> 16) & 0xFF) + int((argb >> 8) & 0xFF) + int(argb & 0xFF);
}

// Pixels of the rectangle far from the colour: letters over a flat window.
inline int Marked(const Image& image, int x0, int y0, int x1, int y1, Rgb c) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += !Near(image.At(x, y), c, 40);
  return n;
}

// A player who goes through the shipped sequence by its shortest path
// and notes when each stage came: the logos skipped by key presses in
// frames 1 and 2, a key when the prompt shows, a click some frames into
// the intro; on the main menu a player "Tester" is made current at once
// (so the players screen does not open) and "Play" is clicked once the
// menu has faded in, which starts a new game in the first level. The new
// game's opening is gone through too: the opening comic is clicked on
// step by step (a click every 0.6 s, more than the half second a step
// ignores clicks for) until it closes, and the Book hint that follows is
// closed by a click on the Book. The level is noted once it is on top
// with that opening behind it. Frames are "before frame n": the top seen
// then is what frame n - 1 left.
struct Player {
  std::vector<int> logoKeys = {1, 2};
  bool keyAtPrompt = true;
  int introClickAfter = 50;  // frames after the intro came; -1: none
  bool playToLevel = true;  // "Play" on the first menu

  int frame = -1;
  int loadingFrom = -1, promptFrom = -1, introFrom = -1, menuFrom = -1, levelFrom = -1;
  // The opening of the new game: when the comic and the hint came, the
  // clicks given to the comic, and when the hint went.
  int comicFrom = -1, comicClicks = 0, hintFrom = -1, hintGoneFrom = -1;
  std::map<int, std::vector<SDL_Event>> scheduled;
  std::vector<std::function<void(int)>> reactions;

  void Attach(Scenario& s) {
    s.EachFrame([this](int n) { Step(n); });
  }

  // The mouse moves there in frame n, the left button goes down in n + 1
  // and up in n + 2.
  void ClickFrom(int n, int x, int y) {
    scheduled[n].push_back(Scenario::MouseMoveEvent(x, y));
    scheduled[n + 1].push_back(Scenario::MouseButtonEvent(x, y, SDL_BUTTON_LEFT, true));
    scheduled[n + 2].push_back(Scenario::MouseButtonEvent(x, y, SDL_BUTTON_LEFT, false));
  }
  void PressFrom(int n, SDL_Keycode key) {
    scheduled[n].push_back(Scenario::KeyEvent(key, true));
    scheduled[n].push_back(Scenario::KeyEvent(key, false));
  }

  void Step(int n) {
    frame = n;
    const std::string top = TopKind();
    for (int k : logoKeys)
      if (k == n) PressFrom(n, SDLK_SPACE);
    if (top == "LoadScreen" && loadingFrom < 0) loadingFrom = n;
    if (OrvexFramework::CLoadScreen* load = FindScreen<OrvexFramework::CLoadScreen>()) {
      if (promptFrom < 0 && load->GetTextEntity() && load->GetTextEntity()->GetText() == kPrompt) {
        promptFrom = n;
        if (keyAtPrompt) PressFrom(n, SDLK_RETURN);
      }
    }
    if (top == "IntroScreen" && introFrom < 0) {
      introFrom = n;
      if (introClickAfter >= 0) ClickFrom(n + introClickAfter - 1, kAwayX, kAwayY);
    }
    if (top == "MenuScreen" && menuFrom < 0) {
      menuFrom = n;
      CurrentProfile();
      if (playToLevel) ClickFrom(n + 30, kMenuX, kPlayY);
    }
    if (top == kOpeningComicScreen && comicFrom < 0) comicFrom = n;
    if (top == kOpeningComicScreen && comicClicks < kOpeningSteps &&
        (n - comicFrom) % kOpeningClickEvery == kOpeningClickEvery - 1) {
      ClickFrom(n, kAwayX, kAwayY);
      ++comicClicks;
    }
    if (top == kOpeningHintScreen && hintFrom < 0) {
      hintFrom = n;
      ClickFrom(n + 10, kOpeningBookX, kOpeningBookY);
    }
    if (hintFrom >= 0 && hintGoneFrom < 0 && top != kOpeningHintScreen) hintGoneFrom = n;
    if (levelFrom < 0 && hintGoneFrom >= 0 && top == "level") levelFrom = n;
    for (const auto& react : reactions) react(n);
    auto it = scheduled.find(n);
    if (it != scheduled.end())
      for (const SDL_Event& e : it->second) Scenario::PushEvent(e);
  }

  // For SnapshotWhen and RunUntil: holds once frame `at` + offset has been
  // played, where `at` is a frame the run notes later (read when asked).
  std::function<bool()> AtFrame(const int& at, int offset) const {
    return [this, &at, offset] { return at >= 0 && frame >= at + offset; };
  }
};

}  // namespace startsequence
