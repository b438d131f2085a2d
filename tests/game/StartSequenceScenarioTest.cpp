// The start sequence as a player sees it, on the shipped data with 20 ms
// frames: the player watches the top screen before every frame and reacts
// as a person would. Nothing through the logos; a key once the loading
// screen asks for one; nothing through the intro, which ends by itself;
// then the main menu, which on this first start (an empty save folder)
// asks for a player's name by itself; the player types a name and
// confirms it, presses "Exit", answers "NO", presses "Exit" again and
// answers "YES", which saves and quits. The run is played once per test
// process and shared by the tests below: what was drawn at named moments,
// the rows and loading steps in order, what the quit left behind, and what
// the audio layer played.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/ImageDecode.h"
#include "engine/kesSprite.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/MovieDecoder.h"
#include "framework/MovieEntity.h"
#include "framework/ScreenEntity.h"
#include "framework/TextEntity.h"
#include "platform/Audio.h"
#include "platform/Files.h"
#include "game/application/GameApp.h"
#include "game/screens/EngineSprites.h"
#include "game/startup/IntroScreen.h"
#include "game/startup/LoadScreen.h"
#include "game/startup/LogoScreens.h"
#include "support/LuaTestSupport.h"
#include "support/ProgramHarness.h"
#include "support/ShippedSequencePlayer.h"
#include "support/test_support.h"

using programtest::FrameReadBack;
using startsequence::Image;
using startsequence::IniValue;
using startsequence::kButtonUp;
using startsequence::kButtonY;
using startsequence::kDialogWindow;
using startsequence::kNoX;
using startsequence::kPrompt;
using startsequence::kYesX;
using startsequence::Manager;
using startsequence::Marked;
using startsequence::Near;
using startsequence::Result;
using startsequence::Rgb;
using startsequence::Scenario;
using startsequence::TopKind;
using startsequence::TopScreen;

namespace {

// ---- The shipped content the checks rely on ----

constexpr int kLineLeft = 100;        // where the progress line and its ball start
constexpr float kLineWidth = 824.0f;  // the "ProgressLine" sprite's full width
constexpr int kLineY = 700;
constexpr const char* kLoading = "Loading...";

constexpr Rgb kLineColour{90, 200, 220};
constexpr Rgb kBallColour{250, 236, 200};

Rgb ToRgb(uint32_t argb) { return {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)}; }

std::string Hex(uint32_t argb) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", unsigned(argb & 0xFFFFFFu));
  return text;
}

// A picture of data/Textures/Screens/ (or another folder of data/Textures/),
// decoded as the engine decodes it.
kesimg::Image Picture(const std::string& file, const std::string& folder = "Screens") {
  kesimg::Image image;
  std::string bytes;
  if (plat::ReadWholeFile(testsupport::SourceDir() + "data/Textures/" + folder + "/" + file, bytes))
    kesimg::DecodeImage(bytes.data(), bytes.size(), &image);
  return image;
}

// ---- What the player sees ----

bool TopOpaque() {
  OrvexFramework::CScreenEntity* top = TopScreen();
  return top && top->GetScrOpacity() >= 1.0f;
}

// The top screen is fully faded in and no other screen is drawn (the one
// before it has finished fading out).
bool TopAloneAndOpaque() {
  OrvexFramework::CScreenEntity* top = TopScreen();
  if (!top || top->GetScrOpacity() < 1.0f) return false;
  for (OrvexFramework::CEntity* e : Manager()->GetRenderList())
    if (e && e != top && dynamic_cast<OrvexFramework::CScreenEntity*>(e)) return false;
  return true;
}

// The width the loading screen last drew its progress line with (it
// narrows the sprite's texture rectangle to p): -1 while no loading
// screen is on top.
float DrawnLineWidth() {
  if (!dynamic_cast<OrvexFramework::CLoadScreen*>(TopScreen())) return -1.0f;
  kesSprite* line = startscreens::FindEngineSprite("ProgressLine");
  if (!line) return -1.0f;
  float x = 0, y = 0, w = 0, h = 0;
  line->GetTextureRect(&x, &y, &w, &h);
  return w;
}

std::string LoadScreenText() {
  auto* load = dynamic_cast<OrvexFramework::CLoadScreen*>(TopScreen());
  return load && load->GetTextEntity() ? load->GetTextEntity()->GetText() : "";
}

const OrvexFramework::CMovieEntity* IntroMovie() {
  auto* intro = dynamic_cast<CIntroScreen*>(TopScreen());
  if (!intro) return nullptr;
  for (OrvexFramework::CEntity* child : intro->GetChildren())
    if (auto* movie = dynamic_cast<OrvexFramework::CMovieEntity*>(child)) return movie;
  return nullptr;
}

bool IntroScreenExists() {
  EntityManager* manager = Manager();
  if (!manager) return false;
  for (OrvexFramework::CEntity* e : manager->GetEntities())
    if (dynamic_cast<CIntroScreen*>(e)) return true;
  return false;
}

// One sound of the audio trace, summed over the open devices.
struct Heard {
  bool open = false;
  bool playing = false;
  float volume = -1.0f;
  int starts = 0;
};

Heard Hear(const std::vector<plat::AudioTraceDevice>& trace, const std::string& file) {
  Heard heard;
  for (const plat::AudioTraceDevice& device : trace)
    for (const plat::AudioTraceSound& sound : device.sounds)
      if (sound.file == file) {
        heard.open = true;
        heard.playing = heard.playing || sound.playing;
        heard.volume = sound.volume;
        heard.starts += sound.starts;
      }
  return heard;
}

// What the player saw after a frame's render (read before the next frame).
struct SeenInSequence {
  std::string top;
  bool topAlone = false;
  bool topOpaque = false;
  std::string player;  // the current profile's name
  float lineWidth = -1.0f;
  std::string loadText;
  bool introData = false;  // the intro script's data are loaded
  bool introExists = false;
  float movieClock = -1.0f;
  Heard music;       // the intro music
  Heard soundtrack;  // the intro movie's own sound
  int windowSounds = 0, pressSounds = 0, overSounds = 0;
};

SeenInSequence Look() {
  SeenInSequence seen;
  seen.top = TopKind();
  seen.topAlone = TopAloneAndOpaque();
  seen.topOpaque = TopOpaque();
  if (CPointer<CProfile> profile = CProfileManager::GetInstance()->GetCurrentProfile())
    seen.player = profile->GetName();
  seen.lineWidth = DrawnLineWidth();
  seen.loadText = LoadScreenText();
  seen.introData = luatest::Eval("introData ~= nil") == "true";
  seen.introExists = IntroScreenExists();
  if (const OrvexFramework::CMovieEntity* movie = IntroMovie()) seen.movieClock = movie->GetClock();
  const std::vector<plat::AudioTraceDevice> trace = plat::GetAudioTrace();
  seen.music = Hear(trace, "data/Music/introAnimation.ogg");
  seen.soundtrack = Hear(trace, "data/Movies/intro_sound.ogg");
  seen.windowSounds = Hear(trace, "data/Sound/OnWindow.ogg").starts;
  seen.pressSounds = Hear(trace, "data/Sound/OnButtonPress.ogg").starts;
  seen.overSounds = Hear(trace, "data/Sound/MouseOver.wav").starts;
  return seen;
}

// ---- The player ----

// After the intro: the screen the player waits for, what the player
// types on it (one key a frame), and where the player then points and
// clicks. The name dialog lies over the players screen and the menu; the
// other steps wait until their screen is drawn alone or over the menu.
struct Step {
  const char* screen;
  int x, y;
  const char* typed;
};
constexpr int kExitX = 512, kExitY = 640;
constexpr const char* kName = "Nela";
const Step kPlan[] = {{"MGS_NEW_PLAYER_NAME", kYesX, kButtonY, kName},
                      {"MenuScreen", kExitX, kExitY, ""},
                      {"Q_EXIT", kNoX, kButtonY, ""},
                      {"MenuScreen", kExitX, kExitY, ""},
                      {"Q_EXIT", kYesX, kButtonY, ""}};
constexpr int kSteps = int(sizeof kPlan / sizeof kPlan[0]);
// Frames the player takes to read a screen, to point, and to press.
constexpr int kReadFrames = 10, kPointFrames = 10;
constexpr int kPromptReadFrames = 25;

struct Press {
  int step;
  std::string top;
  int moveFrame, downFrame, upFrame;
};

struct Play {
  Result result;
  std::vector<SeenInSequence> seen;  // seen[n]: after frame n's render
  std::vector<Press> presses;
  int keyFrame = -1;  // the key after the prompt
  int loadingFramesAtIntroData = -1;
  std::string iniBefore, iniAfter;  // the save folder's app.ini, early and at the end
  bool profilesBefore = false;      // profiles.lua existed before the last answer
  std::string profilesAfter;
};

class Player {
 public:
  explicit Player(Play& play) : m_play(play) {}

  void BeforeFrame(int n) {
    const SeenInSequence seen = Look();
    m_play.seen.resize(size_t(n));
    if (n > 0) m_play.seen[size_t(n) - 1] = seen;
    if (n == 1) m_play.iniBefore = testsupport::ReadFile(Save() + "app.ini");

    if (seen.lineWidth > 0.0f) ++m_loadingFrames;
    if (seen.introData && m_play.loadingFramesAtIntroData < 0)
      m_play.loadingFramesAtIntroData = m_loadingFrames;

    // The prompt: read it, then press a key.
    if (seen.top == "LoadScreen" && seen.loadText == kPrompt && m_play.keyFrame < 0) {
      if (m_promptSeen < 0) m_promptSeen = n;
      if (n - m_promptSeen == kPromptReadFrames) {
        Scenario::PushEvent(Scenario::KeyEvent(SDLK_SPACE, true));
        Scenario::PushEvent(Scenario::KeyEvent(SDLK_SPACE, false));
        m_play.keyFrame = n;
      }
    }

    // The screens after the intro, one step each.
    const bool menuStep = m_step < kSteps && std::string(kPlan[m_step].screen) == "MenuScreen";
    // A started step runs to its end: a press may change the top screen
    // at once (the menu's "Exit" opens the quit question).
    if (m_step < kSteps &&
        (m_ready >= 0 || (seen.top == kPlan[m_step].screen && (menuStep ? seen.topAlone : seen.topOpaque)))) {
      const Step& step = kPlan[m_step];
      if (m_ready < 0) m_ready = n;
      const int at = n - m_ready;
      const int typed = int(std::string(step.typed).size());
      if (at < typed) {
        const char letter[2] = {step.typed[at], 0};
        const SDL_Keycode key = SDL_Keycode(std::tolower(step.typed[at]));
        Scenario::PushEvent(Scenario::KeyEvent(key, true));
        SDL_Event text{};
        text.type = SDL_TEXTINPUT;
        std::snprintf(text.text.text, sizeof text.text.text, "%s", letter);
        Scenario::PushEvent(text);
        Scenario::PushEvent(Scenario::KeyEvent(key, false));
      } else if (at == kReadFrames) {
        Scenario::PushEvent(Scenario::MouseMoveEvent(step.x, step.y));
        m_press = {m_step, seen.top, n, -1, -1};
      } else if (at == kReadFrames + kPointFrames) {
        if (m_step == kSteps - 1) m_play.profilesBefore = std::filesystem::exists(Save() + "profiles.lua");
        Scenario::PushEvent(Scenario::MouseButtonEvent(step.x, step.y, SDL_BUTTON_LEFT, true));
        m_press.downFrame = n;
      } else if (at == kReadFrames + kPointFrames + 1) {
        Scenario::PushEvent(Scenario::MouseButtonEvent(step.x, step.y, SDL_BUTTON_LEFT, false));
        m_press.upFrame = n;
        m_play.presses.push_back(m_press);
        ++m_step;
        m_ready = -1;
      }
    }
  }

 private:
  std::string Save() const {
    OrvexFramework::GameApp* app = OrvexFramework::GetGameApp();
    return app ? app->GetSaveFolder() : "";
  }

  Play& m_play;
  int m_loadingFrames = 0;
  int m_promptSeen = -1;
  int m_step = 0;
  int m_ready = -1;
  Press m_press{};
};

// ---- The run ----

constexpr int kFrameLimit = 2000;
constexpr int kSnapshotLoadingFrame = 120;  // progress 600
constexpr float kIntroMoment = 4.0f;        // seconds of movie clock

Play PlayTheSequence() {
  Play play;
  Player player(play);
  int loadingFrames = 0;
  Scenario s;
  s.FrameMs(20).FrameLimit(kFrameLimit).WallClockLimit(600);
  s.EachFrame([&player](int n) { player.BeforeFrame(n); });
  s.SnapshotWhen("distributor", [] { return TopKind() == "distributor" && TopAloneAndOpaque(); });
  s.SnapshotWhen("maker", [] { return TopKind() == "maker" && TopAloneAndOpaque(); });
  // Asked once per render until it holds: counts the loading frames.
  s.SnapshotWhen("loading", [&loadingFrames] {
    if (DrawnLineWidth() > 0.0f) ++loadingFrames;
    return loadingFrames == kSnapshotLoadingFrame;
  });
  s.SnapshotWhen("prompt", [] { return LoadScreenText() == kPrompt; });
  s.SnapshotWhen("intro", [] {
    const OrvexFramework::CMovieEntity* movie = IntroMovie();
    return movie && TopAloneAndOpaque() && movie->GetClock() >= kIntroMoment;
  });
  s.SnapshotWhen("menu", [] { return TopKind() == "MenuScreen" && TopAloneAndOpaque(); });
  s.SnapshotWhen("name", [] { return TopKind() == "MGS_NEW_PLAYER_NAME" && TopOpaque(); });
  s.SnapshotWhen("named menu", [] {
    return TopKind() == "MenuScreen" && TopAloneAndOpaque() &&
           CProfileManager::GetInstance()->GetCurrentProfile();
  });
  s.SnapshotWhen("quit", [] { return TopKind() == "Q_EXIT" && TopOpaque(); });
  play.result = s.Run();
  play.iniAfter = testsupport::ReadFile(play.result.saveFolder + "app.ini");
  play.profilesAfter = testsupport::ReadFile(play.result.saveFolder + "profiles.lua");
  return play;
}

const Play& ThePlay() {
  static const Play play = PlayTheSequence();
  return play;
}

const FrameReadBack* Named(const Play& play, const std::string& name) {
  auto it = play.result.named.find(name);
  return it == play.result.named.end() ? nullptr : &it->second.second;
}

int NamedFrame(const Play& play, const std::string& name) {
  auto it = play.result.named.find(name);
  return it == play.result.named.end() ? -1 : it->second.first;
}

// The custom cursor draws at the mouse: points near it are not checked.
bool NearMouse(const FrameReadBack& back, int x, int y) {
  return std::abs(float(x) - back.mouseX) < 48.0f && std::abs(float(y) - back.mouseY) < 48.0f;
}

// Writes the frame into the test's folder (a failed test keeps it) when
// the checks made while it lives fail.
class KeepOnFailure {
 public:
  KeepOnFailure(std::string name, const FrameReadBack* back)
      : m_name(std::move(name)), m_back(back), m_parts(Parts()) {}
  ~KeepOnFailure() {
    if (!m_back || Parts() == m_parts) return;
    const std::string path = testsupport::TempDir() + m_name + ".png";
    if (m_back->image.WritePng(path)) ADD_FAILURE() << m_name << " written to " << path;
  }

 private:
  static int Parts() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
  }
  std::string m_name;
  const FrameReadBack* m_back;
  int m_parts;
};

// ---- The checks of the pictures ----

// A logo drawn stretched ×2 over the screen equals its picture at every
// point whose 3×3 neighbourhood in the picture is one colour (filtering
// leaves those exact).
void ExpectStretchedPicture(const FrameReadBack& back, const std::string& file) {
  const kesimg::Image picture = Picture(file);
  ASSERT_EQ(picture.width * 2, back.image.width) << file;
  ASSERT_EQ(picture.height * 2, back.image.height) << file;
  int checked = 0, wrong = 0;
  std::map<uint32_t, int> colours;
  for (int py = 3; py < picture.height - 3; py += 5) {
    for (int px = 3; px < picture.width - 3; px += 5) {
      const uint32_t colour = picture.pixels[size_t(py) * size_t(picture.width) + size_t(px)] & 0xFFFFFFu;
      bool flat = true;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          flat = flat && (picture.pixels[size_t(py + dy) * size_t(picture.width) + size_t(px + dx)] &
                          0xFFFFFFu) == colour;
      const int x = 2 * px, y = 2 * py;
      if (!flat || NearMouse(back, x, y)) continue;
      ++checked;
      ++colours[colour];
      if (!Near(back.image.At(x, y), ToRgb(colour), 2) && ++wrong <= 5)
        ADD_FAILURE() << file << " at (" << x << ", " << y << "): drawn " << Hex(back.image.At(x, y))
                      << ", picture " << Hex(colour);
    }
  }
  EXPECT_EQ(wrong, 0) << file;
  EXPECT_GT(checked, 3000) << file;
  EXPECT_GE(colours.size(), 3u) << file << ": the points cover the logo, not only its background";
}

// The loading screen's picture at a point (drawn at (0, 0) unscaled).
uint32_t Background(const kesimg::Image& background, int x, int y) {
  return background.pixels[size_t(y) * size_t(background.width) + size_t(x)];
}

// The progress line from x 100 to 100 + p, the ball centred on its end.
void ExpectProgressDrawn(const FrameReadBack& back, float p, const kesimg::Image& background) {
  const Image& image = back.image;
  const int end = int(std::lround(kLineLeft + p));
  const struct {
    const char* what;
    int x, y;
    bool line, ball;  // neither: the background picture shows
  } points[] = {
      {"before the line's start", kLineLeft - 6, kLineY, false, false},
      {"the line's start", kLineLeft + 4, kLineY, true, false},
      {"the line before its end", end - 4, kLineY, true, false},
      {"the ball beyond the line's end", end + 4, kLineY, false, true},
      {"the ball above the line's end", end, kLineY - 10, false, true},
      {"beside the ball, left", end - 24, kLineY - 10, false, false},
      {"beside the ball, right", end + 24, kLineY - 10, false, false},
      {"beyond the ball", end + 30, kLineY, false, false},
  };
  for (const auto& point : points) {
    ASSERT_FALSE(NearMouse(back, point.x, point.y)) << point.what;
    const uint32_t drawn = image.At(point.x, point.y);
    if (point.line) {
      EXPECT_TRUE(Near(drawn, kLineColour, 3)) << point.what << " at x " << point.x << ": " << Hex(drawn);
    } else if (point.ball) {
      EXPECT_TRUE(Near(drawn, kBallColour, 3)) << point.what << " at x " << point.x << ": " << Hex(drawn);
    } else {
      const uint32_t behind = Background(background, point.x, point.y);
      EXPECT_TRUE(Near(drawn, ToRgb(behind), 2))
          << point.what << " at x " << point.x << ": " << Hex(drawn) << ", the picture " << Hex(behind);
    }
  }
}

// The columns of the text band below the bar's border where something is
// drawn over the loading picture: {first, last}, or {-1, -1}.
std::pair<int, int> TextExtent(const Image& image, const kesimg::Image& background) {
  int first = -1, last = -1;
  for (int x = 120; x < 904; ++x)
    for (int y = 722; y < 748; ++y)
      if (!Near(image.At(x, y), ToRgb(Background(background, x, y)), 40)) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

// Y'CbCr words as the decoder packs them, converted with BT.601's studio
// range in floating point.
Rgb MovieColour(uint32_t word) {
  const double y = 1.164 * (double((word >> 16) & 0xFF) - 16.0);
  const double cb = double((word >> 8) & 0xFF) - 128.0;
  const double cr = double(word & 0xFF) - 128.0;
  auto clamp = [](double v) { return int(std::lround(v < 0.0 ? 0.0 : (v > 255.0 ? 255.0 : v))); };
  return {clamp(y + 1.596 * cr), clamp(y - 0.813 * cr - 0.391 * cb), clamp(y + 2.018 * cb)};
}

// The intro movie's decoded pictures from frame `first` on, `count` of
// them; a frame that keeps the previous picture gets that picture.
std::vector<std::vector<uint32_t>> MovieFrames(uint32_t first, int count) {
  std::vector<std::vector<uint32_t>> frames;
  std::string bytes;
  if (!plat::ReadWholeFile(testsupport::SourceDir() + "data/Movies/intro.ogv", bytes)) return frames;
  OrvexFramework::CMovieDecoder decoder;
  if (decoder.OpenMemory(bytes) != OrvexFramework::CMovieDecoder::OpenResult::Opened) return frames;
  decoder.SetQueueLimit(size_t(count) + 4);
  const uint32_t from = first > 4 ? first - 4 : 0;
  while (decoder.Front() && decoder.Front()->index < from) decoder.PopFront();
  decoder.DecodeAhead(from);
  decoder.DropBefore(first);
  std::vector<uint32_t> previous;
  while (decoder.Front() && int(frames.size()) < count) {
    if (!decoder.Front()->pixels.empty()) previous = decoder.Front()->pixels;
    frames.push_back(previous);
    decoder.PopFront();
    if (!decoder.Front()) decoder.DecodeAhead();
  }
  return frames;
}

// Points of the movie's picture (drawn unscaled over the whole screen)
// that differ from the frame by more than the colour conversion explains.
int MovieMismatches(const FrameReadBack& back, const std::vector<uint32_t>& frame, int* checked) {
  int wrong = 0;
  *checked = 0;
  if (frame.size() != size_t(1024 * 768)) return INT_MAX;
  // Rows below 690 hold the hint.
  for (int y = 8; y < 690; y += 11)
    for (int x = 8; x < 1016; x += 11) {
      if (NearMouse(back, x, y)) continue;
      ++*checked;
      if (!Near(back.image.At(x, y), MovieColour(frame[size_t(y) * 1024 + size_t(x)]), 3)) ++wrong;
    }
  return wrong;
}

int Differing(const Image& a, const Image& b, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (!Near(a.At(x, y), ToRgb(b.At(x, y)), 40)) ++n;
  return n;
}

// ---- The tests ----

// The pictures the loading and menu screens draw over.
const kesimg::Image& LoadBackground() {
  static const kesimg::Image picture = Picture("load_background.png");
  return picture;
}
const kesimg::Image& MenuPicture() {
  static const kesimg::Image picture = Picture("menu_background.png", "Menu");
  return picture;
}

TEST(StartSequenceScenarioTest, TheLogosShowStretchedAtFullOpacityDistributorFirst) {
  const Play& play = ThePlay();
  ASSERT_FALSE(play.result.timedOut);
  for (const auto& [name, file] : {std::pair<std::string, std::string>{"distributor", "logo_glimfin.png"},
                                   {"maker", "logo_tavik.png"}}) {
    SCOPED_TRACE(name);
    const FrameReadBack* back = Named(play, name);
    ASSERT_NE(back, nullptr) << "the logo was never drawn alone at full opacity";
    KeepOnFailure keep(name, back);
    ExpectStretchedPicture(*back, file);
  }
  EXPECT_LT(NamedFrame(play, "distributor"), NamedFrame(play, "maker"));
}

TEST(StartSequenceScenarioTest, TheLoadingLineShowsItsProgressOverCentredLoadingText) {
  const Play& play = ThePlay();
  ASSERT_FALSE(play.result.timedOut);
  const kesimg::Image& background = LoadBackground();
  ASSERT_EQ(background.width, 1024);
  ASSERT_EQ(background.height, 768);
  // The 120th loading frame: progress 600, so p = 600 × 824 / 870.
  const FrameReadBack* back = Named(play, "loading");
  ASSERT_NE(back, nullptr);
  KeepOnFailure keep("loading", back);
  const int frame = NamedFrame(play, "loading");
  ASSERT_LT(size_t(frame), play.seen.size());
  EXPECT_EQ(play.seen[size_t(frame)].loadText, kLoading);
  ExpectProgressDrawn(*back, 600.0f * kLineWidth / 870.0f, background);
  const auto [first, last] = TextExtent(back->image, background);
  EXPECT_GT(first, 0) << "\"LOADING\" is drawn under the line";
  EXPECT_NEAR((first + last) / 2, 512, 16) << "centred on the screen";
}

TEST(StartSequenceScenarioTest, ThePromptFillsTheLineAndIsWiderThanTheLoadingText) {
  const Play& play = ThePlay();
  ASSERT_FALSE(play.result.timedOut);
  const kesimg::Image& background = LoadBackground();
  ASSERT_EQ(background.width, 1024);
  const FrameReadBack* back = Named(play, "prompt");
  ASSERT_NE(back, nullptr);
  KeepOnFailure keep("prompt", back);
  ExpectProgressDrawn(*back, kLineWidth, background);
  const FrameReadBack* loading = Named(play, "loading");
  ASSERT_NE(loading, nullptr);
  const auto [first, last] = TextExtent(back->image, background);
  const auto [loadingFirst, loadingLast] = TextExtent(loading->image, background);
  EXPECT_GT(first, 0);
  EXPECT_GT(last - first, (loadingLast - loadingFirst) * 3 / 2) << "the prompt is wider than \"Loading...\"";
}

// The intro 4 s in: the movie frame its clock has reached. Frame k is shown
// from k + 1 periods of the clock on; a float sum decides the frame, so one
// either side.
TEST(StartSequenceScenarioTest, TheIntroShowsTheMovieFrameItsClockHasReached) {
  const Play& play = ThePlay();
  ASSERT_FALSE(play.result.timedOut);
  const FrameReadBack* back = Named(play, "intro");
  ASSERT_NE(back, nullptr);
  KeepOnFailure keep("intro", back);
  const int frame = NamedFrame(play, "intro");
  ASSERT_LT(size_t(frame), play.seen.size());
  const float clock = play.seen[size_t(frame)].movieClock;
  ASSERT_GE(clock, kIntroMoment);
  const int due = int(std::floor(double(clock) * 25.0)) - 1;
  const std::vector<std::vector<uint32_t>> frames = MovieFrames(uint32_t(due - 6), 13);
  ASSERT_EQ(frames.size(), 13u);
  int best = -1, bestWrong = INT_MAX, checked = 0;
  for (int k = due - 1; k <= due + 1; ++k) {
    const int wrong = MovieMismatches(*back, frames[size_t(k - (due - 6))], &checked);
    if (wrong < bestWrong) best = k, bestWrong = wrong;
  }
  EXPECT_EQ(bestWrong, 0) << "closest: frame " << best << " for the clock " << clock << " (frame " << due << ")";
  EXPECT_GT(checked, 4000);
  // The points tell frames apart: those a few periods away do not match.
  int farChecked = 0;
  EXPECT_GT(MovieMismatches(*back, frames[0], &farChecked), 50) << "frame " << due - 6;
  EXPECT_GT(MovieMismatches(*back, frames[12], &farChecked), 50) << "frame " << due + 6;
}

// The menu: its background picture everywhere beside the column of buttons
// and the player's name, and a caption on each of the six buttons.
TEST(StartSequenceScenarioTest, TheMenuShowsItsPictureAndACaptionOnEachButton) {
  const Play& play = ThePlay();
  ASSERT_FALSE(play.result.timedOut);
  const kesimg::Image& menuPicture = MenuPicture();
  ASSERT_EQ(menuPicture.width, 1024);
  const FrameReadBack* menu = Named(play, "menu");
  ASSERT_NE(menu, nullptr) << "the menu was never drawn alone at full opacity";
  KeepOnFailure keep("menu", menu);
  int checked = 0, wrong = 0;
  for (int y = 4; y < 764; y += 9) {
    for (int x = 4; x < 1020; x += 9) {
      const bool column = x > 360 && x < 664 && y > 180 && y < 710;
      if (column || NearMouse(*menu, x, y)) continue;
      ++checked;
      if (!Near(menu->image.At(x, y), ToRgb(Background(menuPicture, x, y)), 3) && ++wrong <= 5)
        ADD_FAILURE() << "(" << x << ", " << y << "): drawn " << Hex(menu->image.At(x, y)) << ", picture "
                      << Hex(Background(menuPicture, x, y));
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(checked, 7000);
  for (int button = 0; button < 6; ++button) {
    const int y = 290 + 70 * button;
    EXPECT_GT(Marked(menu->image, 462, y - 10, 562, y + 10, {34, 84, 100}), 60) << "the caption at y " << y;
  }
}

TEST(StartSequenceScenarioTest, TheNameDialogOpensOverThePlayersScreenOverTheMenu) {
  const Play& play = ThePlay();
  ASSERT_FALSE(play.result.timedOut);
  const FrameReadBack* back = Named(play, "name");
  ASSERT_NE(back, nullptr);
  KeepOnFailure keep("name", back);
  const Image& image = back->image;
  for (const auto& [x, y] : {std::pair<int, int>{250, 470}, {212, 400}, {290, 606}})
    ASSERT_FALSE(NearMouse(*back, x, y)) << x << ", " << y;
  EXPECT_TRUE(Near(image.At(250, 470), kDialogWindow, 12)) << Hex(image.At(250, 470)) << " the dialog";
  EXPECT_GT(Marked(image, 262, 270, 762, 300, kDialogWindow), 100) << "the caption";
  EXPECT_TRUE(Near(image.At(212, 400), {24, 40, 64}, 12)) << Hex(image.At(212, 400)) << " the players window";
  EXPECT_TRUE(Near(image.At(290, 606), kButtonUp, 8)) << Hex(image.At(290, 606)) << " \"New player\"";
}

// The chosen player's name on the menu, where the first start showed none.
TEST(StartSequenceScenarioTest, TheChosenNameShowsOnTheMenu) {
  const Play& play = ThePlay();
  ASSERT_FALSE(play.result.timedOut);
  const FrameReadBack* menu = Named(play, "menu");
  ASSERT_NE(menu, nullptr) << "the menu was never drawn alone at full opacity";
  const FrameReadBack* back = Named(play, "named menu");
  ASSERT_NE(back, nullptr);
  KeepOnFailure keep("named menu", back);
  EXPECT_GT(Differing(back->image, menu->image, 400, 190, 624, 220), 100) << "the name";
}

// The quit question over the menu: the window, its caption and question,
// "YES" and "NO".
TEST(StartSequenceScenarioTest, TheQuitQuestionShowsItsWindowTextAndBothAnswers) {
  const Play& play = ThePlay();
  ASSERT_FALSE(play.result.timedOut);
  const FrameReadBack* back = Named(play, "quit");
  ASSERT_NE(back, nullptr);
  KeepOnFailure keep("quit", back);
  const Image& image = back->image;
  const int yesX = kYesX - 64, noX = kNoX + 64, faceY = kButtonY - 16;
  for (const auto& [x, y] : {std::pair<int, int>{250, 470}, {yesX, faceY}, {noX, faceY}})
    ASSERT_FALSE(NearMouse(*back, x, y)) << x << ", " << y;
  EXPECT_TRUE(Near(image.At(250, 470), kDialogWindow, 12)) << Hex(image.At(250, 470)) << " the window";
  EXPECT_GT(Marked(image, 262, 240, 762, 290, kDialogWindow), 100) << "the caption";
  EXPECT_GT(Marked(image, 262, 328, 762, 350, kDialogWindow), 100) << "the text";
  EXPECT_TRUE(Near(image.At(yesX, faceY), kButtonUp, 8)) << "\"YES\": " << Hex(image.At(yesX, faceY));
  EXPECT_TRUE(Near(image.At(noX, faceY), kButtonUp, 8)) << "\"NO\": " << Hex(image.At(noX, faceY));
}

TEST(StartSequenceScenarioTest, ThePlayerReachesEveryScreenAndYesEndsTheRun) {
  const Play& play = ThePlay();
  const Result& r = play.result;
  ASSERT_FALSE(r.timedOut);
  if (play.presses.size() != size_t(kSteps)) {
    for (const std::string& row : r.Rows("Info")) std::cout << row << "\n";
    for (size_t n = play.presses.empty() ? 0 : size_t(play.presses.back().upFrame); n < play.seen.size();
         n += 10)
      std::cout << n << " " << play.seen[n].top << " alone " << play.seen[n].topAlone << "\n";
  }
  ASSERT_EQ(play.presses.size(), size_t(kSteps))
      << "the player reached every screen after the intro; frames: " << r.framesRendered;
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_LT(r.framesRendered, play.presses.back().upFrame + 30) << "\"YES\" ended the run";
}

// The rows that tell the screens' story, in the order written, and no
// Error row.
TEST(StartSequenceScenarioTest, TheScreensWriteTheirRowsInOrder) {
  const Play& play = ThePlay();
  const Result& r = play.result;
  ASSERT_FALSE(r.timedOut);
  std::vector<std::string> story;
  for (const luatest::LogRow& row : r.rows) {
    if (row.level == "Error") ADD_FAILURE() << "an Error row: " << row.text;
    const std::string& text = row.text;
    const bool told =
        text == "TavikLogoScreenScreen entity destroy" || text == "IntroScreenScreen entity destroy" ||
        text.rfind("Engine->AudioManager->GetMusicVolume()", 0) == 0 ||
        text.rfind("Lua: IntroScreen.lua: ", 0) == 0 || text == "Lua: MainMenu.lua: OnCreateContent" ||
        text == "Lua: MainMenu.lua: OnMenuDestroy" ||
        text.rfind("Lua: MainMenu.lua: OnUpdateCurrentProfileName", 0) == 0 ||
        text == "Lua: ProfilesScreen.lua: OnCreateContent" || text == "Lua: InputDialog.lua: OnCreateContent";
    if (told) story.push_back(row.level + ": " + text);
  }
  EXPECT_EQ(story, (std::vector<std::string>{
                       "Info: TavikLogoScreenScreen entity destroy",
                       // The loading screen is made while the maker's logo fades out over it.
                       "Debug: Engine->AudioManager->GetMusicVolume() = 0.8",
                       "Debug: Engine->AudioManager->GetMusicVolume() = 0.8",
                       "Info: TavikLogoScreenScreen entity destroy",
                       "Info: Lua: IntroScreen.lua: LoadIntroData",
                       "Info: Lua: IntroScreen.lua: OnCreateContent",
                       // The intro is deleted after its fade-out, over the menu.
                       "Info: Lua: MainMenu.lua: OnCreateContent",
                       "Info: IntroScreenScreen entity destroy",
                       "Info: Lua: IntroScreen.lua: FreeIntroData",
                       // The players screen comes by itself, the name dialog with it.
                       "Info: Lua: ProfilesScreen.lua: OnCreateContent",
                       "Info: Lua: InputDialog.lua: OnCreateContent",
                       "Info: Lua: MainMenu.lua: OnUpdateCurrentProfileName [Nela]",
                       // The quit deletes the menu.
                       "Info: Lua: MainMenu.lua: OnMenuDestroy",
                   }));
}

// 0.75 s of the menu's own frames after it was made, the players screen is
// on top with the name dialog over it: the menu is made during the intro's
// update and first updated in the next frame.
TEST(StartSequenceScenarioTest, TheNameQuestionComesThreeQuartersOfASecondAfterTheMenu) {
  const Play& play = ThePlay();
  ASSERT_FALSE(play.result.timedOut);
  int menuFrom = -1, nameFrom = -1;
  for (size_t n = 0; n < play.seen.size(); ++n) {
    if (menuFrom < 0 && play.seen[n].top == "MenuScreen") menuFrom = int(n);
    if (nameFrom < 0 && play.seen[n].top == "MGS_NEW_PLAYER_NAME") nameFrom = int(n);
  }
  ASSERT_GE(menuFrom, 0);
  EXPECT_EQ(nameFrom - menuFrom, 38) << "0.76 s is the first time past 0.75 s";
  for (int n = menuFrom; n < nameFrom; ++n) EXPECT_EQ(play.seen[size_t(n)].player, "") << "frame " << n;
}

TEST(StartSequenceScenarioTest, TheQuitDestroysTheEntityManagerAndLeavesNoEntity) {
  const Play& play = ThePlay();
  const Result& r = play.result;
  ASSERT_FALSE(r.timedOut);
  EXPECT_GE(r.LogIndex("----HINT: EntityManager is destroyed (0)."), 0);
  EXPECT_EQ(r.liveCountAfter, 0);
}

// The quit wrote the window mode (the copy of app.ini started with the
// shipped "Windowed=1"; the headless desktop forces full screen) and the
// profiles, which nothing had written before the last answer.
TEST(StartSequenceScenarioTest, YesWritesTheWindowModeAndTheProfiles) {
  const Play& play = ThePlay();
  ASSERT_FALSE(play.result.timedOut);
  EXPECT_EQ(IniValue(play.iniBefore, "Windowed"), "1");
  EXPECT_EQ(IniValue(play.iniAfter, "Windowed"), "0");
  EXPECT_FALSE(play.profilesBefore);
  EXPECT_NE(play.profilesAfter.find("SetCurrentProfile('Nela')"), std::string::npos) << play.profilesAfter;
}

// "LoadIntroData" ran in the 131st loading frame after the wait: the player
// first saw its data after the frame that drew progress 655.
TEST(StartSequenceScenarioTest, TheIntroDataLoadsInThe131stLoadingFrame) {
  const Play& play = ThePlay();
  ASSERT_FALSE(play.result.timedOut);
  EXPECT_EQ(play.loadingFramesAtIntroData, 131);
}

// The loading screen's frames: the line is empty through the 1.5 s wait,
// then grows by 5 / 870 of its width a frame, then the prompt waits for the
// key, which opens the intro at once.
TEST(StartSequenceScenarioTest, TheLoadingLineWaitsThenGrowsStepByStepUntilTheKey) {
  const Play& play = ThePlay();
  ASSERT_FALSE(play.result.timedOut);
  int firstOnTop = -1, firstStep = -1, steps = 0;
  for (size_t n = 0; n < play.seen.size(); ++n) {
    const SeenInSequence& seen = play.seen[n];
    if (seen.top != "LoadScreen") continue;
    if (firstOnTop < 0) firstOnTop = int(n);
    if (seen.lineWidth <= 0.0f) continue;
    if (firstStep < 0) firstStep = int(n);
    ++steps;
    const int progress = std::min(5 * (int(n) - firstStep + 1), 870);
    ASSERT_NEAR(seen.lineWidth, float(progress) * kLineWidth / 870.0f, 1e-3f) << "frame " << n;
  }
  ASSERT_GE(firstOnTop, 0);
  ASSERT_GE(firstStep, 0) << "the line never grew";
  EXPECT_NEAR(firstStep - firstOnTop, 75, 1) << "the wait is 1.5 s";
  EXPECT_EQ(steps, 174 + kPromptReadFrames + 1) << "174 steps, then the prompt until the key";
  ASSERT_GT(play.seen.size(), size_t(firstStep + 174)) << "the run ended during the loading";
  EXPECT_EQ(play.seen[size_t(firstStep + 173)].loadText, kLoading);
  EXPECT_EQ(play.seen[size_t(firstStep + 174)].loadText, kPrompt) << "the prompt in the frame after the last step";
  // The loading screen waits for the key, which opens the intro at once.
  ASSERT_GT(play.keyFrame, 0);
  ASSERT_LT(size_t(play.keyFrame), play.seen.size());
  EXPECT_EQ(play.seen[size_t(play.keyFrame) - 1].top, "LoadScreen");
  EXPECT_EQ(play.seen[size_t(play.keyFrame)].top, CIntroScreen::kScreenName);
}

TEST(StartSequenceScenarioTest, TheSoundsFollowTheScreens) {
  const Play& play = ThePlay();
  const std::vector<SeenInSequence>& seen = play.seen;
  ASSERT_FALSE(play.result.timedOut);

  // The intro's frames: from the first with the intro on top to its close
  // (the first frame another screen is on top).
  int introFrom = -1, introTo = -1, introGone = -1;
  for (size_t n = 0; n < seen.size(); ++n) {
    if (introFrom < 0 && seen[n].top == CIntroScreen::kScreenName) introFrom = int(n);
    if (introFrom >= 0 && introTo < 0 && seen[n].top != CIntroScreen::kScreenName) introTo = int(n);
    if (introTo >= 0 && introGone < 0 && !seen[n].introExists) introGone = int(n);
  }
  ASSERT_GE(introFrom, 0);
  ASSERT_GT(introTo, introFrom);
  ASSERT_GT(introGone, introTo);
  EXPECT_NEAR((introTo - introFrom) * 0.02, 8.0, 0.05) << "the intro ends by itself after 8 s";

  // Before the intro no music plays; with it, the intro music fades in from
  // silence at 0.2 a second to the music volume (0.8) times the track's
  // own volume (the program adds its tracks at 0.999).
  for (int n = 0; n < introFrom; ++n) EXPECT_FALSE(seen[size_t(n)].music.playing) << "frame " << n;
  const Heard& first = seen[size_t(introFrom)].music;
  EXPECT_TRUE(first.playing);
  EXPECT_EQ(first.starts, 1);
  EXPECT_LT(first.volume, 0.01f);
  EXPECT_NEAR(seen[size_t(introFrom + 50)].music.volume, 0.2f, 0.01f) << "after one second";
  for (int n = introFrom + 1; n < introTo; ++n)
    ASSERT_GE(seen[size_t(n)].music.volume, seen[size_t(n) - 1].music.volume) << "frame " << n;
  EXPECT_NEAR(seen[size_t(introTo) - 1].music.volume, 0.8f * 0.999f, 1e-5f);

  // The soundtrack plays at the sound volume (1.0) while the intro is on
  // top, and is released once the intro is gone.
  for (int n = introFrom; n < introTo - 5; ++n) {
    const Heard& sound = seen[size_t(n)].soundtrack;
    ASSERT_TRUE(sound.open && sound.playing) << "frame " << n;
    ASSERT_EQ(sound.volume, 1.0f) << "frame " << n;
    ASSERT_EQ(sound.starts, 1) << "frame " << n;
  }
  for (size_t n = size_t(introGone); n < seen.size(); ++n)
    ASSERT_FALSE(seen[n].soundtrack.open) << "frame " << n;

  // The window sound, once for each dialog as it opens.
  std::vector<std::string> windows;
  for (size_t n = 1; n < seen.size(); ++n)
    for (int k = seen[n - 1].windowSounds; k < seen[n].windowSounds; ++k) windows.push_back(seen[n].top);
  EXPECT_EQ(windows, (std::vector<std::string>{"MGS_NEW_PLAYER_NAME", "Q_EXIT", "Q_EXIT"}))
      << "the players screen and its name dialog fade in together (one sound), then the quit question twice";

  // Pointing at a button of a dialog or the menu sounds "MouseOver",
  // pressing it "OnButtonPress".
  for (const Press& press : play.presses) {
    SCOPED_TRACE(press.top + " step " + std::to_string(press.step));
    ASSERT_LT(size_t(press.upFrame + 3), seen.size());
    EXPECT_EQ(seen[size_t(press.moveFrame + 2)].overSounds - seen[size_t(press.moveFrame - 1)].overSounds, 1);
    EXPECT_EQ(seen[size_t(press.upFrame + 2)].pressSounds - seen[size_t(press.downFrame - 1)].pressSounds, 1);
  }
}

}  // namespace
