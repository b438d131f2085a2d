// The push buttons and the framework's button and toggle through the real
// engine: sprites and animations from a
// resource script over a texture whose left half is opaque and right half
// transparent, mouse input injected as SDL events into the engine's frame
// loop, looks read back from the offscreen frame, and the script classes
// run by real Lua.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <luabind/luabind.hpp>

#include "support/MouseEvents.h"
#include "support/GfxFixture.h"
#include "engine/kesAnimation.h"
#include "engine/kesFont.h"
#include "engine/kesResourceManager.h"
#include "engine/kesSprite.h"
#include "framework/ButtonEntity.h"
#include "framework/ButtonListener.h"
#include "framework/FontTable.h"
#include "framework/SpriteEntity.h"
#include "framework/SpriteExEntity.h"
#include "framework/StringManager.h"
#include "framework/TextEntity.h"
#include "platform/Paths.h"
#include "game/entities/ButtonAnimEntity.h"
#include "game/entities/ButtonExEntity.h"
#include "framework/XMLDocument.h"
#include "support/EntityTestSupport.h"
#include "support/LuaTestSupport.h"
#include "support/test_support.h"

using namespace entitytest;
using OrvexFramework::CButtonListener;
using Names_t = std::vector<std::string>;

namespace {

// Colours are ARGB with alpha in the top byte. Tests compare a frame pixel against a colour's low
// 24 bits (`& 0xFFFFFF`).
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// A 16 x 32 sheet of three 16 x 8 cells, red, green and blue from the top,
// each opaque in its left half (x < 8) only; the last 8 rows are empty.
std::string SheetTga() {
  const int w = 16, h = 32;
  std::string data(18, '\0');
  data[2] = 2;
  data[12] = char(w);
  data[14] = char(h);
  data[16] = 32;
  data[17] = 0x28;  // 8 alpha bits, top row first
  // rows[y / 8] gives each band of 8 rows one colour: y 0..7 red, 8..15 green, 16..23 blue, and
  // 24..31 the zero entry, which is fully transparent. Pixels with x >= 8 get alpha 0 over white.
  const uint32_t rows[] = {kRed, kGreen, kBlue, 0};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t argb = x < 8 ? rows[y / 8] : 0x00FFFFFFu;
      // Each pixel is written low byte first (blue, green, red, alpha), so kRed becomes the bytes
      // 00 00 FF FF.
      data += char(argb & 0xFF);
      data += char((argb >> 8) & 0xFF);
      data += char((argb >> 16) & 0xFF);
      data += char(argb >> 24);
    }
  return data;
}

// Up, Over and Down are the red, green and blue cells, each 16 x 8 with its hotspot at the centre
// (8, 4). A sprite placed at (32, 24) is therefore drawn over x 24..40 and y 20..28. Main.fnt is
// found only after ProvideMainFont copies it into the temp directory.
const char kScript[] =
    "Texture \"Sheet\" { filename = \"sheet.tga\" }\n"
    "Sprite \"Up\"   { texture = \"Sheet\" rect = 0, 0, 16, 8 hotspot = 8, 4 }\n"
    "Sprite \"Over\" { texture = \"Sheet\" rect = 0, 8, 16, 8 hotspot = 8, 4 }\n"
    "Sprite \"Down\" { texture = \"Sheet\" rect = 0, 16, 16, 8 hotspot = 8, 4 }\n"
    // Its right half lies past the texture's right edge.
    "Sprite \"Overhang\" { texture = \"Sheet\" rect = 8, 0, 16, 8 hotspot = 8, 4 }\n"
    "Sprite \"HandCursor\" { texture = \"Sheet\" rect = 0, 0, 4, 4 }\n"
    // Three frames down the sheet: red, green, blue.
    "Animation \"Blink\" { texture = \"Sheet\" rect = 0, 0, 16, 8 hotspot = 8, 4 frames = 3 fps = 10 mode = "
    "FORWARD, LOOP }\n"
    "Font \"Main\" { filename = \"Main.fnt\" }\n";

// Journals listener calls as "listener:<event> <name>".
class JournalListener : public CButtonListener {
 public:
  // Each entry goes into the shared Journal, so the tests can check the listener's calls in order
  // alongside the callbacks.
  void ButtonPress(const std::string& n) override { Journal().push_back("listener:press " + n); }
  void ButtonRelease(const std::string& n) override { Journal().push_back("listener:release " + n); }
  void ButtonMouseOver(const std::string& n) override { Journal().push_back("listener:over " + n); }
  void ButtonMouseOut(const std::string& n) override { Journal().push_back("listener:out " + n); }
};

// The engine takes plain function pointers. These globals carry the lambdas of the current
// RunFrames to it, and TearDown clears them.
std::function<bool()> g_frame;
std::function<bool()> g_render;
bool FrameFunc() { return g_frame(); }
bool RenderFunc() { return g_render(); }

class ButtonTest : public gfxtest::GfxFixture {
 protected:
  void SetUp() override {
    GfxFixture::SetUp();
    Journal().clear();
    luatest::OpenTestLog();
    // The live count is taken before any entity exists, so TearDown can tell a leaked or
    // twice-deleted entity by comparing against it.
    liveAtStart = OrvexFramework::CCountBase::GetLiveCount();
    testsupport::WriteTempFile("sheet.tga", SheetTga());
    kes->System_SetStateBool(KES_DONTSUSPEND, true);
    // The frame and render functions are set before the engine is made, so any System_Start
    // afterwards goes through g_frame and g_render.
    kes->System_SetStateFunc(KES_FRAMEFUNC, FrameFunc);
    kes->System_SetStateFunc(KES_RENDERFUNC, RenderFunc);
    engine = std::make_unique<TestEngine>();
    engine->SetKES(kes);
    engine->UseResourceScript(kScript, "buttons.res");
    manager = engine->GetEntityManager();
    // The captions' default font.
    LoadFont("GUITextFont", testsupport::SourceDir() + "data/Font/GUITextFont.fnt");
  }
  void TearDown() override {
    // The engine is reset first, so its entities are gone before the live count is compared.
    engine.reset();
    g_frame = nullptr;
    g_render = nullptr;
    DeleteAllFonts();
    GetFontTable().clear();
    luatest::CloseTestLog();
    GfxFixture::TearDown();
    EXPECT_EQ(OrvexFramework::CCountBase::GetLiveCount(), liveAtStart) << "entities leaked or deleted twice";
    EXPECT_TRUE(OrvexFramework::CGUIEntity::GetAll().empty());
  }

  // A sprite button at (32, 24): drawn over x 24..40, y 20..28, opaque
  // left of x 32.
  ButtonExEntity* Button(const std::string& name = "B", CButtonListener* listener = nullptr,
                         const std::string& down = "Down") {
    // The test never deletes the button; TearDown's live-count check depends on the engine freeing
    // it.
    auto* b = new ButtonExEntity("Up", "Over", down, name, listener);
    b->SetXY(32, 24);
    b->OnPositionChanged();
    return b;
  }

  // One frame drawn: black, then the manager's render list.
  void Draw() {
    ASSERT_TRUE(kes->Gfx_BeginScene());
    kes->Gfx_Clear(0xFF000000u);
    manager->Render();
    kes->Gfx_EndScene();
  }
  // The manager updated and the frame drawn, without the frame loop.
  void Frame(float dt = 0.0f) {
    // The manager is updated and the frame drawn without input, so no mouse events are read.
    manager->Update(dt);
    Draw();
  }

  // One engine frame per step: the mouse stored, the manager updated, then
  // the step; each frame is drawn. Events a step pushes reach the next.
  void RunFrames(std::vector<std::function<void()>> steps, float dt = 0.0f) {
    size_t frame = 0;
    // `frame` is captured by reference, so the loop ends when the frame function returns true
    // after the last step. Reading the mouse position before Update lets the manager see the
    // position from events pushed in the step before.
    g_frame = [&, dt]() {
      float x = 0, y = 0;
      kes->Input_GetMousePos(&x, &y);
      engine->SetMousePosition(x, y);
      manager->Update(dt);
      steps[frame]();
      return ++frame == steps.size();
    };
    g_render = [&]() {
      // If the scene cannot begin, that frame is skipped rather than drawn half.
      if (!kes->Gfx_BeginScene()) return false;
      kes->Gfx_Clear(0xFF000000u);
      manager->Render();
      kes->Gfx_EndScene();
      return false;
    };
    // System_Start runs the frame loop until g_frame returns true.
    ASSERT_TRUE(kes->System_Start());
    EXPECT_EQ(frame, steps.size());
  }
  // The colour drawn at the opaque half of the button, read from a fresh
  // frame.
  uint32_t Look() {
    Draw();
    // (28, 24) is 4 pixels left of the button's centre, inside the opaque half that covers x
    // 24..32.
    return Rgb(28, 24);
  }

  void PushMove(int x, int y) { testsupport::PushMouseMove(SDL_GetWindowID(testsupport::EngineWindow()), x, y); }
  void PushButton(int x, int y, bool down) {
    testsupport::PushMouseButton(SDL_GetWindowID(testsupport::EngineWindow()), x, y, down);
  }

  std::unique_ptr<TestEngine> engine;
  EntityManager* manager = nullptr;
  int liveAtStart = 0;
};

TEST_F(ButtonTest, LooksFollowHoverPressReleaseAndLeaveAndTheListenerHearsFirst) {
  JournalListener listener;
  // The expected looks: frame 2 shows green for hover, frame 3 blue while pressed, frame 4 green
  // after the release, and frame 5 red once the pointer has left. Each listener call comes before
  // its callback.
  ButtonExEntity* b = Button("B", &listener);
  b->SetOnMouseEnterCallback([] { Journal().push_back("callback:enter"); });
  b->SetOnMouseDownCallback([] { Journal().push_back("callback:down"); });
  b->SetOnMouseUpCallback([] { Journal().push_back("callback:up"); });
  b->SetOnMouseLeaveCallback([] { Journal().push_back("callback:leave"); });
  std::vector<uint32_t> looks;
  size_t journalAtDownFrame = 0;
  RunFrames({[&] { PushMove(28, 24); },  // drawn once (up) before the mouse arrives
             [&] {
               looks.push_back(Look());
               PushButton(28, 24, true);
             },
             [&] {
               looks.push_back(Look());
               // By now the journal holds over, enter, press and down: four entries before the
               // release is pushed.
               journalAtDownFrame = Journal().size();
               PushButton(28, 24, false);
             },
             [&] {
               looks.push_back(Look());
               PushMove(2, 2);
             },
             [&] { looks.push_back(Look()); }});
  EXPECT_EQ(looks, (std::vector<uint32_t>{kGreen & 0xFFFFFF, kBlue & 0xFFFFFF, kGreen & 0xFFFFFF, kRed & 0xFFFFFF}))
      << "over on hover, down while pressed, over after the release, up after leaving";
  EXPECT_EQ(Journal(), (Names_t{"listener:over B", "callback:enter", "listener:press B", "callback:down",
                                "listener:release B", "callback:up", "listener:out B", "callback:leave"}));
  EXPECT_EQ(journalAtDownFrame, 4u) << "the press is heard in the frame of the mouse-down, before the release";
}

TEST_F(ButtonTest, APausedButtonKeepsItsLookAndTakesNoPointer) {
  JournalListener listener;
  ButtonExEntity* b = Button("B", &listener);
  std::vector<uint32_t> looks;
  RunFrames({[&] { PushMove(28, 24); }, [&] {
               // Stop freezes the button in its hover look. The move away and the press that
               // follow are not heard.
               b->Stop();
               PushMove(2, 2);
             },
             [&] { PushButton(28, 24, true); }, [&] { looks.push_back(Look()); }});
  EXPECT_EQ(looks, (std::vector<uint32_t>{kGreen & 0xFFFFFF})) << "frozen in the hover look";
  EXPECT_EQ(Journal(), (Names_t{"listener:over B"}));
  b->Go();
  // Going on again does not leave the ignored press behind.
  EXPECT_FALSE(b->IsPressed());
}

TEST_F(ButtonTest, AHotkeyPressesAndTheButtonStaysDownUntilGo) {
  JournalListener listener;
  ButtonExEntity* b = Button("B", &listener);
  b->SetHotKey(KESK_SPACE);
  // A SDL key event pushed in the first frame is read by the engine, which presses the button
  // through its hotkey.
  RunFrames({[&] {
               SDL_Event e{};
               e.type = SDL_KEYDOWN;
               e.key.windowID = SDL_GetWindowID(testsupport::EngineWindow());
               e.key.keysym.sym = SDLK_SPACE;
               e.key.keysym.scancode = SDL_SCANCODE_SPACE;
               e.key.state = SDL_PRESSED;
               ASSERT_EQ(SDL_PushEvent(&e), 1);
             },
             [] {}, [] {}});
  EXPECT_EQ(Journal(), (Names_t{"listener:press B"}));
  EXPECT_TRUE(b->IsPressed());
  // A hotkey press has no release, so the button stays blue until Go clears it back to red.
  EXPECT_EQ(Look(), kBlue & 0xFFFFFF);
  b->Go();
  EXPECT_EQ(Look(), kRed & 0xFFFFFF);
}

// One hit-test case: how the button is set up, and points that must hit
// and miss. With the texel test, what hits is also what is drawn.
struct HitCase {
  std::string name;
  std::function<void(ButtonTest&, ButtonExEntity*)> setUp;
  std::vector<std::pair<float, float>> hits;
  std::vector<std::pair<float, float>> misses;
  // When true, the frame is also checked: a hit point must have something drawn under it, and a
  // missed point must have nothing drawn.
  bool drawnEqualsHit;
};
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class HitTest : public ButtonTest, public ::testing::WithParamInterface<HitCase> {
 public:
  using ButtonTest::Button;
  using ButtonTest::Draw;
};

TEST_P(HitTest, TakesThePointerWhereItShould) {
  const HitCase& c = GetParam();
  ButtonExEntity* b = Button();
  c.setUp(*this, b);
  // The Update after the draw runs the hit state once more before the points are tested.
  Frame();  // drawn once, so the texel test has a sprite
  manager->Update(0.0f);
  for (const auto& p : c.hits) {
    EXPECT_TRUE(b->TestPoint(p.first, p.second)) << "hits at " << p.first << ", " << p.second;
    if (c.drawnEqualsHit) {
      EXPECT_NE(Rgb(int(p.first), int(p.second)), 0u) << "drawn at " << p.first;
    }
  }
  for (const auto& p : c.misses) {
    EXPECT_FALSE(b->TestPoint(p.first, p.second)) << "misses at " << p.first << ", " << p.second;
    if (c.drawnEqualsHit) {
      EXPECT_EQ(Rgb(int(p.first), int(p.second)), 0u) << "nothing drawn at " << p.first;
    }
  }
}

// The first case covers the opaque half, x 24..32 and y 20..28. (32.5, 24) is in the transparent
// half, and y 18 and y 29 lie outside the sprite.
const HitCase kHitCases[] = {
    {"the_opaque_half_hits_and_the_transparent_half_does_not", [](ButtonTest&, ButtonExEntity*) {},
     {{24.5f, 20.5f}, {28, 24}, {31.5f, 27.5f}},
     {{32.5f, 24}, {36, 24}, {39.5f, 27.5f}, {28, 18}, {28, 29}},
     true},
    {"a_local_rectangle_takes_its_transparent_part_too",
     [](ButtonTest&, ButtonExEntity* b) { b->SetRect(-8, -4, 16, 8); },
     {{24, 20}, {28, 24}, {36, 24}, {39.5f, 27.5f}},
     {{40, 24}, {23.5f, 24}, {28, 28}},
     false},
    {"a_local_rectangle_of_no_width_keeps_the_texel_test",
     [](ButtonTest&, ButtonExEntity* b) { b->SetRect(0, -50, 0, 100); },
     {{28, 24}},
     {{36, 24}, {28, 10}},
     true},
    {"a_turned_and_scaled_button_hits_where_its_opaque_half_is_drawn",
     [](ButtonTest&, ButtonExEntity* b) {
       // Scaled by 2 the button covers x 16..48 and y 16..32. Turned by pi, the opaque half lies
       // right of centre, at x 32..48.
       b->SetAngle(float(M_PI));
       b->SetScale(2.0f);
     },
     {{33, 24}, {40, 20}, {47, 27}},
     {{31, 24}, {20, 24}, {40, 15}},
     true},
    {"a_paused_button_is_hit_by_its_rectangle",
     [](ButtonTest&, ButtonExEntity* b) {
       // The rectangle 0..8 by 0..4 around (32, 24) covers 32..40 by 24..28. So (28, 24), though
       // opaque, misses once the button is paused.
       b->SetRect(0, 0, 8, 4);
       b->Update(0.0f);  // places the GUI rectangle; a paused button is not updated
       b->Stop();
     },
     {{32, 24}, {39, 27}},
     {{28, 24}, {41, 24}},
     false},
    {"a_paused_button_without_a_rectangle_is_never_hit", [](ButtonTest&, ButtonExEntity* b) { b->Stop(); },
     {},
     {{28, 24}, {32, 24}},
     false},
    {"a_scale_of_zero_is_never_hit", [](ButtonTest&, ButtonExEntity* b) { b->SetScale(0.0f); },
     {},
     {{32, 24}, {28, 24}, {0, 0}},
     false},
    {"a_texel_past_the_textures_edge_counts_as_transparent",
     [](ButtonTest&, ButtonExEntity* b) {
       // Overhang starts at texture x 8, so its left half lies over transparent texels and its
       // right half past the edge. Neither half hits.
       b->SetSpriteUp("Overhang");
       b->SetSpriteOver("Overhang");
       b->SetSpriteDown("Overhang");
     },
     {},
     {{28, 24}, {36, 24}},
     false},
};

INSTANTIATE_TEST_SUITE_P(Buttons, HitTest, ::testing::ValuesIn(kHitCases),
                         [](const ::testing::TestParamInfo<HitCase>& info) { return info.param.name; });

TEST_F(ButtonTest, AButtonWithTwoSpritesDrawsNothingAndIsHitByItsRectangle) {
  // An empty down sprite name leaves the button without a sprite: nothing is drawn, and until a
  // rectangle is set, nothing hits.
  ButtonExEntity* b = Button("Two", nullptr, "");
  Frame();
  EXPECT_EQ(Rgb(28, 24), 0u);
  EXPECT_EQ(b->GetCurrentSprite(), nullptr);
  EXPECT_FALSE(b->TestPoint(28, 24)) << "no rectangle yet";
  b->SetRect(-8, -4, 16, 8);
  // The GUI rectangle is placed in Update, so TestPoint uses it only after this call.
  manager->Update(0.0f);
  EXPECT_TRUE(b->TestPoint(28, 24));
  EXPECT_TRUE(b->TestPoint(36, 24));
}

// The sprites belong to the resource manager: a purge frees them under a
// live button (the main menu frees its groups as it goes, while the
// intro's skip button still fades out). The button is still hit and drawn
// as before, from the sprites loaded again, never from the freed ones.
TEST_F(ButtonTest, APurgeOfItsSpritesLeavesItHitAndDrawnAsBefore) {
  ButtonExEntity* b = Button();
  Frame();
  const uint32_t before = Look();
  ASSERT_NE(before, 0u);
  ASSERT_TRUE(b->TestPoint(28, 24));
  // Purge frees the sprites under the live button. The checks below use the sprites loaded again.
  engine->GetResourceManager()->Purge();
  EXPECT_TRUE(b->TestPoint(28, 24));
  EXPECT_FALSE(b->TestPoint(36, 24)) << "the transparent half is still told by the picture";
  Frame();
  EXPECT_EQ(Look(), before);
}

TEST_F(ButtonTest, DrawsAtHalfOpacityWithColour7FFFFFFF) {
  ButtonExEntity* b = Button();
  auto* parent = new Probe("parent");
  // A parent at half opacity gives the button the colour 0x7FFFFFFF. Over black, red 255 comes out
  // near 127.
  parent->SetOpacity(0.5f);
  manager->AddEntity(parent);
  b->AttachTo(parent);
  Frame();
  ASSERT_NE(b->GetCurrentSprite(), nullptr);
  EXPECT_EQ(b->GetCurrentSprite()->GetColor(0), 0x7FFFFFFFu);
  const uint32_t red = (Rgb(28, 24) >> 16) & 0xFF;
  EXPECT_NEAR(int(red), 127, 2);
}

TEST_F(ButtonTest, CaptionAndHandCursorCarryTheButtonsNameAndKeepItAfterARename) {
  ButtonExEntity* b = Button("Play");
  auto* a = new ButtonAnimEntity("Blink", "Spin", nullptr);
  manager->Update(0.0f);
  // Renaming after construction does not change the children's names, which stay built from the
  // constructor names.
  b->SetName("Renamed");
  a->SetName("Renamed2");
  ASSERT_NE(b->GetCaption(), nullptr);
  ASSERT_NE(b->GetHandCursor(), nullptr);
  ASSERT_NE(a->GetHandCursor(), nullptr);
  EXPECT_EQ(b->GetCaption()->GetName(), "Play_Button_Caption");
  EXPECT_EQ(b->GetHandCursor()->GetName(), "Play_Button_HandCursor");
  EXPECT_EQ(a->GetHandCursor()->GetName(), "Spin_Button_HandCursor");
  EXPECT_EQ(a->GetAnimation()->GetName(), "buttonAnimation");
  for (OrvexFramework::CSpriteEntity* cursor : {b->GetHandCursor(), a->GetHandCursor()}) {
    EXPECT_FALSE(cursor->IsVisible());
    EXPECT_EQ(cursor->GetLayer(), 1000000.0f);
    EXPECT_EQ(cursor->GetZ(), 100000.0f);
    ASSERT_NE(cursor->GetSprite(), nullptr);
  }
  EXPECT_EQ(b->GetCaption()->GetParent(), b);
  EXPECT_EQ(a->GetHandCursor()->GetParent(), a);
  // Everything the constructors made is in the manager once, no warning.
  EXPECT_TRUE(luatest::LogTexts("Warning").empty());
  // The six entities are b, its caption and hand cursor, then a, its animation and its hand
  // cursor.
  EXPECT_EQ(manager->GetEntities().size(), 6u);
}

TEST_F(ButtonTest, AnAnimatedButtonsFramesAdvanceAtThePlainAnimationEntitysRate) {
  auto* button = new ButtonAnimEntity("Blink", "Spin", nullptr);
  button->GetAnimation()->GetAnimation()->Play();
  auto* plain = new AnimExEntity;
  plain->SetAnimationByName("Blink", true);
  plain->GetAnimation()->Play();
  manager->AddEntity(plain);
  std::vector<int> buttonFrames, plainFrames;
  // Eight updates of 0.04 s make 0.32 s; at 10 fps that is enough to advance through the three
  // frames.
  for (int i = 0; i < 8; ++i) {
    manager->Update(0.04f);
    buttonFrames.push_back(button->GetAnimation()->GetAnimation()->GetFrame());
    plainFrames.push_back(plain->GetAnimation()->GetFrame());
  }
  EXPECT_EQ(buttonFrames, plainFrames);
  EXPECT_NE(buttonFrames.front(), buttonFrames.back()) << "the frames do advance";
}

TEST_F(ButtonTest, AnAnimatedButtonHitTestsItsCurrentFrame) {
  auto* button = new ButtonAnimEntity("Blink", "Spin", nullptr);
  button->SetXY(32, 24);
  button->OnPositionChanged();
  Frame();
  EXPECT_TRUE(button->TestPoint(28, 24));
  EXPECT_FALSE(button->TestPoint(36, 24));
  EXPECT_EQ(Rgb(28, 24), kRed & 0xFFFFFF);
  // Frame 2 is the blue row. The hit test follows the current frame.
  button->GetAnimation()->GetAnimation()->SetFrame(2);
  Frame();
  EXPECT_EQ(Rgb(28, 24), kBlue & 0xFFFFFF);
  EXPECT_TRUE(button->TestPoint(28, 24));
}

TEST_F(ButtonTest, AnUnknownAnimationDrawsNothingAndFallsBackToTheRectangle) {
  // An unknown name still gives an animation entity, but one with no animation, so hits fall back
  // to the rectangle.
  auto* button = new ButtonAnimEntity("NoSuchAnimation", "Spin", nullptr);
  button->SetXY(32, 24);
  button->OnPositionChanged();
  Frame();
  ASSERT_NE(button->GetAnimation(), nullptr);
  EXPECT_EQ(button->GetAnimation()->GetAnimation(), nullptr);
  EXPECT_EQ(Rgb(28, 24), 0u);
  EXPECT_FALSE(button->TestPoint(28, 24));
  button->SetRect(-8, -4, 16, 8);
  manager->Update(0.0f);
  EXPECT_TRUE(button->TestPoint(36, 24));
}

TEST_F(ButtonTest, ReplacingTheAnimationDestroysTheOldChild) {
  auto* button = new ButtonAnimEntity("Blink", "Spin", nullptr);
  manager->Update(0.0f);
  // The count is taken after the first Update, so the old child's deletion is seen on the next
  // Update.
  const int live = OrvexFramework::CCountBase::GetLiveCount();
  AnimExEntity* old = button->GetAnimation();
  button->SetAnimation("Blink");
  EXPECT_NE(button->GetAnimation(), old);
  EXPECT_EQ(button->GetChildren().size(), 2u) << "the hand cursor and the new animation";
  manager->Update(0.0f);
  // The new animation is alive and the old one is deleted, so the count is unchanged.
  EXPECT_EQ(OrvexFramework::CCountBase::GetLiveCount(), live) << "the old child was deleted";
}

TEST_F(ButtonTest, AScreenWithAnimatedButtonsDestroyedLeavesNothingBehind) {
  const int before = OrvexFramework::CCountBase::GetLiveCount();
  auto* screen = new ProbeScreen("Menu");
  manager->AddEntity(screen);
  manager->PushScreen(screen);
  for (const char* name : {"A", "B", "C"}) {
    auto* button = new ButtonAnimEntity("Blink", name, nullptr);
    button->AttachTo(screen);
  }
  for (int i = 0; i < 3; ++i) Frame(0.02f);
  // One screen plus three buttons, each with its animation and hand cursor: 1 + 3 * 3.
  EXPECT_EQ(OrvexFramework::CCountBase::GetLiveCount(), before + 1 + 3 * 3);
  manager->RemoveScreen(screen);
  screen->Destroy();
  Frame(0.02f);
  EXPECT_EQ(OrvexFramework::CCountBase::GetLiveCount(), before);
}

TEST_F(ButtonTest, TheXmlFormReadsItsAttributesAndChildren) {
  engine->SetString("PLAY", "Play now");
  LoadFont("GUIFont", testsupport::SourceDir() + "data/Font/GUIFont.fnt");
  XMLDocument document("None");
  ASSERT_TRUE(document.LoadFromMemory(
      "<button sprite_up=\"Up\" sprite_over=\"Over\" sprite_down=\"Down\" message=\"Xml\" x=\"32\" y=\"24\" "
      "z=\"7.5\">"
      "<rect x=\"-8\" y=\"-4\" w=\"16\" h=\"8\"/>"
      "<caption text_alias=\"PLAY\" font=\"GUIFont\" x=\"1\" y=\"2\" z=\"3\"/>"
      "</button>"));
  JournalListener listener;
  auto* b = new ButtonExEntity(*document.GetRoot(), &listener);
  EXPECT_EQ(b->GetName(), "Xml");
  EXPECT_EQ(b->GetX(), 32.0f);
  EXPECT_EQ(b->GetY(), 24.0f);
  EXPECT_EQ(b->GetZ(), 7.5f);
  EXPECT_EQ(b->GetLocalRect().x1, -8.0f);
  // The local rectangle's y2 is y + h = -4 + 8 = 4. The GUI rectangle's x1 is 32 - 8 = 24.
  EXPECT_EQ(b->GetLocalRect().y2, 4.0f);
  EXPECT_EQ(b->GetRect().x1, 24.0f) << "the GUI rectangle placed at once";
  ASSERT_NE(b->GetCaption(), nullptr);
  EXPECT_EQ(b->GetCaption()->GetName(), "Xml_Button_Caption");
  EXPECT_EQ(b->GetCaption()->GetText(), "Play now");
  EXPECT_EQ(b->GetCaption()->GetFont(), FindFont("GUIFont"));
  EXPECT_EQ(b->GetCaption()->GetX(), 1.0f);
  EXPECT_EQ(b->GetCaption()->GetY(), 2.0f);
  EXPECT_EQ(b->GetCaption()->GetZ(), 3.0f);
  ASSERT_NE(b->GetHandCursor(), nullptr);
  EXPECT_EQ(b->GetHandCursor()->GetName(), "Xml_Button_HandCursor");
  // The caption is emptied so the pixel at (28, 24) shows the up sprite's red alone.
  b->GetCaption()->SetText("");
  Frame();
  EXPECT_EQ(Rgb(28, 24), kRed & 0xFFFFFF);
  b->OnLeftButton(true);
  EXPECT_EQ(Journal(), (Names_t{"listener:press Xml"}));
}

TEST_F(ButtonTest, TheXmlFormTakesMissingOrBadValuesAsZero) {
  XMLDocument document("None");
  ASSERT_TRUE(document.LoadFromMemory(
      "<button sprite_up=\"NoSuch\" x=\"abc\" y=\"\" z=\"1e999\"><rect w=\"oops\"/><caption text_alias=\"KEY\" "
      "font=\"NoFont\"/></button>"));
  // "abc", the empty string, and "oops" all read as 0. The "KEY" alias finds no string, the
  // unknown font gives a null font, and the missing sprite draws nothing.
  auto* b = new ButtonExEntity(*document.GetRoot(), nullptr);
  EXPECT_EQ(b->GetX(), 0.0f);
  EXPECT_EQ(b->GetY(), 0.0f);
  EXPECT_EQ(b->GetLocalRect().x2, 0.0f);
  ASSERT_NE(b->GetCaption(), nullptr);
  EXPECT_EQ(b->GetCaption()->GetText(), "") << "no string table";
  EXPECT_EQ(b->GetCaption()->GetFont(), nullptr);
  Frame();
  EXPECT_EQ(Rgb(0, 0), 0u);
}

// ---- The script classes through real Lua ----

class ButtonScriptTest : public ButtonTest {
 protected:
  void SetUp() override {
    ButtonTest::SetUp();
    // JournalListener is registered with CButtonListener as its base, so Lua can pass the global
    // `listener` wherever a button listener is taken.
    ASSERT_NE(luatest::FreshScriptState(), nullptr);
    luabind::module(CScriptManager::GetInstance()->GetLuaState())
        [luabind::class_<JournalListener, luabind::bases<CButtonListener>>("JournalListener")];
    luabind::globals(CScriptManager::GetInstance()->GetLuaState())["listener"] = &listener;
  }
  void TearDown() override {
    // The script manager is shut down before the base TearDown resets the engine and compares the
    // live count.
    CScriptManager::Shutdown();
    ButtonTest::TearDown();
  }
  JournalListener listener;
};

TEST_F(ButtonScriptTest, ScriptsMakeButtonsThatReportToAListenerAndCallTheNamedFunction) {
  luatest::RunLua(
      "function Pressed() pressed = (pressed or 0) + 1 end\n"
      "b = CreateButton('Up', 'Over', 'Down', 'Go', listener)\n"
      "b:SetXY(32, 24)\n"
      "b:SetOnMouseDown('Pressed')\n"
      "c = ButtonExEntity('Up', 'Over', 'Down', 'Made', nil)\n"
      "caption = b:GetCaption():GetName()\n"
      "a = CreateAnimButton('Blink', 'Anim', nil)\n"
      "a2 = ButtonAnimEntity('Blink', 'Anim2', listener)\n"
      "a:SetRect(0, 0, 10, 10)\n"
      "animation = a:GetAnimation():GetName()\n");
  EXPECT_TRUE(luatest::LogTexts("Error").empty()) << luatest::LogTexts("Error").front();
  EXPECT_EQ(luatest::Eval("caption"), "Go_Button_Caption");
  EXPECT_EQ(luatest::Eval("animation"), "buttonAnimation");
  EXPECT_TRUE(luatest::LogTexts("Warning").empty()) << "handed over once, added once";
  // Two collections drop whatever Lua holds. The twelve entities (four buttons with two children
  // each) must still be in the manager afterwards.
  luatest::RunLua("collectgarbage() collectgarbage()");
  manager->Update(0.0f);
  EXPECT_EQ(manager->GetEntities().size(), 4u * 3u) << "every button with its children, kept after collection";
  // The move is heard in frame 2 and the press in frame 3, which calls Pressed once.
  RunFrames({[&] { PushMove(28, 24); }, [&] { PushButton(28, 24, true); }, [] {}});
  EXPECT_EQ(luatest::Eval("pressed"), "1");
  EXPECT_EQ(Journal(), (Names_t{"listener:over Go", "listener:press Go"}));
}

TEST_F(ButtonScriptTest, AMouseDownFunctionThatDoesNotExistIsLoggedAndNothingElseHappens) {
  luatest::RunLua(
      "b = CreateButton('Up', 'Over', 'Down', 'Go', nil)\n"
      "b:SetOnMouseDown('NoSuchFunction')\n"
      "a = CreateAnimButton('Blink', 'Anim', nil)\n"
      "a:SetOnMouseDown('ran = true')\n");
  manager->Update(0.0f);
  auto* b = static_cast<ButtonExEntity*>(manager->FindEntity("Go"));
  auto* a = static_cast<ButtonAnimEntity*>(manager->FindEntity("Anim"));
  ASSERT_NE(b, nullptr);
  ASSERT_NE(a, nullptr);
  b->OnLeftButton(true);
  a->OnLeftButton(true);
  // The text given to SetOnMouseDown is looked up as a function name and logged when it is not
  // found. The press itself still takes effect.
  EXPECT_EQ(luatest::LogTexts("Error"),
            (Names_t{"Lua error: calling NoSuchFunction: attempt to call a nil value",
                     "Lua error: calling ran = true: attempt to call a nil value"}));
  EXPECT_EQ(luatest::Eval("ran"), "nil") << "the text names a function; it is never run";
  EXPECT_TRUE(b->IsPressed());
}

TEST_F(ButtonScriptTest, AMouseDownFunctionMayBindAnotherInItsPlace) {
  // First rebinds the button to Second during its own call, so only the first press runs First.
  luatest::RunLua(
      "function First() b:SetOnMouseDown('Second') calls = (calls or '') .. 'first ' end\n"
      "function Second() calls = (calls or '') .. 'second ' end\n"
      "b = CreateButton('Up', 'Over', 'Down', 'Go', nil)\n"
      "b:SetOnMouseDown('First')\n");
  manager->Update(0.0f);
  auto* b = static_cast<ButtonExEntity*>(manager->FindEntity("Go"));
  ASSERT_NE(b, nullptr);
  for (int i = 0; i < 3; ++i) {
    b->OnLeftButton(true);
    b->OnLeftButton(false);
  }
  EXPECT_EQ(luatest::Eval("calls"), "first second second ");
  EXPECT_TRUE(luatest::LogTexts("Error").empty());
}

TEST_F(ButtonScriptTest, AListenerOfAnotherClassIsRefusedWithoutABrokenButton) {
  // A sprite passed as the listener is refused with one error. The script gets nil, and no entity
  // named "Bad" reaches the manager.
  luatest::RunLua("s = CreateSprite()\nb = CreateButton('Up', 'Over', 'Down', 'Bad', s)\n");
  EXPECT_EQ(luatest::LogTexts("Error").size(), 1u);
  EXPECT_EQ(luatest::Eval("b"), "nil");
  manager->Update(0.0f);
  EXPECT_EQ(manager->FindEntity("Bad"), nullptr);
}

// ---- The framework's button and toggle ----

class JournalTrigger : public TriggerListener {
 public:
  void TriggerStateChanged(const std::string& name, bool state) override {
    Journal().push_back("trigger:" + name + (state ? " on" : " off"));
  }
};

// A framework button over the sheet's three cells at (32, 24), taking the
// pointer over its 16 x 8 rectangle.
template <class T>
T* Place(T* button, EntityManager* manager) {
  // The centred 16 x 8 rectangle around (32, 24) covers 24..40 by 20..28, so the pointer is taken
  // over both halves; the tests use x 30.
  button->CreateSprites("Sheet", 0, 0, 16, 8);
  button->SetXY(32, 24);
  button->SetRectCentered(16, 8);
  manager->AddEntity(button);
  return button;
}

class FrameworkButtonTest : public ButtonTest {
 protected:
  // The resource font "Main" (made on first use from these files).
  void ProvideMainFont() {
    // The font files are copied into the temp directory, where the resource script's Main.fnt is
    // read.
    testsupport::WriteTempFile("Main.fnt", testsupport::ReadFile(testsupport::SourceDir() + "data/Font/Main.fnt"));
    testsupport::WriteTempFile("Main.png", testsupport::ReadFile(testsupport::SourceDir() + "data/Font/Main.png"));
  }
  // The brightest red anywhere in the frame.
  int BrightestRed() {
    // Every pixel's red channel is scanned, since a caption may be drawn anywhere in the frame.
    int best = 0;
    for (int y = 0; y < gfxtest::kScreenH; ++y)
      for (int x = 0; x < gfxtest::kScreenW; ++x) best = std::max(best, int((Rgb(x, y) >> 16) & 0xFF));
    return best;
  }
};

TEST_F(FrameworkButtonTest, TwoPressesOfAToggleReportOnThenOffAndItStaysDownWhileOn) {
  JournalListener listener;
  JournalTrigger trigger;
  auto* toggle = Place(new TriggerEntity("T", &listener, &trigger), manager);
  std::vector<uint32_t> looks;
  // The first press turns the toggle on, and the listener hears press. Its mouse-up is not
  // reported. The second press turns it off, and the listener hears release.
  RunFrames({[&] { PushMove(30, 24); }, [&] { PushButton(30, 24, true); }, [&] { PushButton(30, 24, false); },
             [&] {
               looks.push_back(Look());
               PushButton(30, 24, true);
             },
             [&] { PushButton(30, 24, false); }, [&] { looks.push_back(Look()); }});
  EXPECT_EQ(Journal(), (Names_t{"listener:over T", "listener:press T", "trigger:T on", "listener:release T",
                                "trigger:T off"}));
  EXPECT_EQ(looks, (std::vector<uint32_t>{kBlue & 0xFFFFFF, kGreen & 0xFFFFFF}))
      << "down while on, over once off again";
  EXPECT_FALSE(toggle->GetState());
}

TEST_F(FrameworkButtonTest, SettingTheCurrentStateCallsNobody) {
  JournalListener listener;
  JournalTrigger trigger;
  auto* toggle = Place(new TriggerEntity("T", &listener, &trigger), manager);
  // Setting the state it already has calls nobody. Turning it on reports a press and the trigger.
  toggle->SetState(false);
  EXPECT_TRUE(Journal().empty());
  toggle->SetState(true);
  toggle->SetState(true);
  EXPECT_EQ(Journal(), (Names_t{"listener:press T", "trigger:T on"}));
  toggle->OnLeftButton(false);
  EXPECT_TRUE(toggle->GetState()) << "releases are ignored";
  EXPECT_EQ(Journal().size(), 2u);
}

// Going on again clears the paused flag and the pressed look and nothing
// else: a hover look that the button took stays, even when the pointer is
// not over it now, and a toggle keeps its state without telling anyone.
TEST_F(FrameworkButtonTest, GoClearsPausedAndPressedAndNothingElse) {
  JournalListener listener;
  JournalTrigger trigger;
  auto* button = Place(new OrvexFramework::CButtonEntity("B", &listener), manager);
  auto* toggle = Place(new TriggerEntity("T", &listener, &trigger), manager);
  manager->Update(0.0f);  // listed and in the render list
  button->OnMouseOver(true);
  button->OnLeftButton(true);
  toggle->SetState(true);
  button->Stop();
  toggle->Stop();
  Journal().clear();
  button->Go();
  toggle->Go();
  EXPECT_FALSE(button->IsPaused());
  EXPECT_FALSE(button->IsPressed());
  EXPECT_TRUE(button->IsHoverLook()) << "the hover stays as the button last heard it";
  EXPECT_FALSE(toggle->IsPaused());
  EXPECT_FALSE(toggle->IsPressed());
  EXPECT_TRUE(toggle->GetState()) << "going on changes no state";
  EXPECT_TRUE(Journal().empty()) << "nobody is told";
  // The toggle is hidden because it overlaps the button at the same place, so the pixel shows the
  // button's own look.
  toggle->SetVisible(false);
  Draw();
  EXPECT_EQ(Rgb(28, 24), kGreen & 0xFFFFFF) << "drawn in the over look";
}

// A framework button whose down sprite is gone.
class NoDownButton : public OrvexFramework::CButtonEntity {
 public:
  NoDownButton() : CButtonEntity("N", nullptr) {}
  // Deletes the down sprite and nulls the pointer, so the looks are drawn without one.
  void DropDownSprite() {
    delete m_down;
    m_down = nullptr;
  }
};

struct LookCase {
  std::string name;
  bool hover, pressed;
  uint32_t rgb;
};
void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

class NoDownLooks : public FrameworkButtonTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(NoDownLooks, ShowTheOverSpriteOnlyWhileHovered) {
  auto* button = Place(new NoDownButton, manager);
  manager->Update(0.0f);  // listed and in the render list
  button->DropDownSprite();
  button->OnMouseOver(GetParam().hover);
  button->OnLeftButton(GetParam().pressed);
  Draw();
  EXPECT_EQ(Rgb(28, 24), GetParam().rgb);
}

// Pressed without hover draws nothing, since the down sprite is gone. Hover shows green whether
// pressed or not, and neither shows red.
INSTANTIATE_TEST_SUITE_P(FrameworkButton, NoDownLooks,
                         ::testing::Values(LookCase{"pressed_and_hovered_shows_over", true, true, kGreen & 0xFFFFFF},
                                           LookCase{"pressed_without_hover_shows_nothing", false, true, 0u},
                                           LookCase{"hovered_shows_over", true, false, kGreen & 0xFFFFFF},
                                           LookCase{"neither_shows_up", false, false, kRed & 0xFFFFFF}),
                         [](const ::testing::TestParamInfo<LookCase>& info) { return info.param.name; });

TEST_F(FrameworkButtonTest, WithoutAListenerHoverAndPressesOnlyChangeTheLook) {
  auto* button = Place(new OrvexFramework::CButtonEntity("Lonely", nullptr), manager);
  std::vector<uint32_t> looks;
  RunFrames({[&] { PushMove(30, 24); }, [&] {
               looks.push_back(Look());
               PushButton(30, 24, true);
             },
             [&] {
               looks.push_back(Look());
               PushButton(30, 24, false);
               PushMove(2, 2);
             },
             [&] { looks.push_back(Look()); }});
  // Without a listener there are no calls, yet the looks still go green, blue, then red.
  EXPECT_EQ(looks, (std::vector<uint32_t>{kGreen & 0xFFFFFF, kBlue & 0xFFFFFF, kRed & 0xFFFFFF}));
  EXPECT_FALSE(button->IsPressed());
}

TEST_F(FrameworkButtonTest, TheHotkeyIsTheLastKeyPressedInTheFrame) {
  JournalListener listener;
  auto* button = Place(new OrvexFramework::CButtonEntity("K", &listener), manager);
  button->SetHotKey(KESK_SPACE);
  // One key press across three frames reaches the listener exactly once.
  RunFrames({[&] {
               SDL_Event e{};
               e.type = SDL_KEYDOWN;
               e.key.windowID = SDL_GetWindowID(testsupport::EngineWindow());
               e.key.keysym.sym = SDLK_SPACE;
               e.key.keysym.scancode = SDL_SCANCODE_SPACE;
               e.key.state = SDL_PRESSED;
               ASSERT_EQ(SDL_PushEvent(&e), 1);
             },
             [] {}, [] {}});
  EXPECT_EQ(Journal(), (Names_t{"listener:press K"}));
}

TEST_F(FrameworkButtonTest, TheCaptionIsFaintWhileTheButtonIsInactive) {
  ProvideMainFont();
  engine->SetString("CAPTION", "HH");
  auto* button = new OrvexFramework::CButtonEntity("C", nullptr);
  button->SetXY(32, 24);
  button->SetCaption("CAPTION");
  manager->AddEntity(button);
  Frame();
  // An active caption draws near full red. Inactive, it comes out at about 120, and afterwards the
  // font's colour and scale are back to white and 1.
  const int active = BrightestRed();
  button->SetActive(false);
  Frame();
  const int inactive = BrightestRed();
  EXPECT_GE(active, 250);
  EXPECT_NEAR(inactive, 120, 3);
  kesFont* font = engine->GetResourceManager()->GetFont("Main");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->GetColor(), 0xFFFFFFFFu) << "the font's colour is put back";
  EXPECT_EQ(font->GetScale(), 1.0f);
}

TEST_F(FrameworkButtonTest, ACaptionKeyMissingFromTheStringTableDrawsNoCaption) {
  ProvideMainFont();
  engine->SetString("CAPTION", "HH");
  auto* button = new OrvexFramework::CButtonEntity("C", nullptr);
  button->SetXY(32, 24);
  // A key missing from the string table draws no caption at all.
  button->SetCaption("NO_SUCH_KEY");
  manager->AddEntity(button);
  Frame();
  EXPECT_EQ(BrightestRed(), 0);
  button->SetCaption("CAPTION");
  Frame();
  EXPECT_GE(BrightestRed(), 250) << "the key is there";
}

TEST_F(FrameworkButtonTest, WithoutTheFontMainNoCaptionIsDrawn) {
  // This script replaces the one with Main, so the caption has no font to draw with.
  engine->UseResourceScript("Texture \"Sheet\" { filename = \"sheet.tga\" }\n");
  engine->SetString("CAPTION", "HH");
  auto* button = new OrvexFramework::CButtonEntity("C", nullptr);
  button->SetXY(32, 24);
  button->SetCaption("CAPTION");
  manager->AddEntity(button);
  Frame();
  EXPECT_EQ(BrightestRed(), 0);
}

}  // namespace
