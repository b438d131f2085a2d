// The menus as a player meets them in the real program on the shipped
// data: Escape over the study opens and closes the in-game menu once per
// press, whatever its length and the frame time; the in-game menu's "Quit
// to menu" asks its own question and its "Yes" sounds like every button;
// the main menu's buttons lose their highlight and their pressed look
// once the mouse has left them, after the screen they opened has closed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/kesResourceManager.h"
#include "framework/Engine.h"
#include "framework/GUIEntity.h"
#include "framework/SpriteExEntity.h"
#include "framework/TextEntity.h"
#include "game/entities/ButtonEntityBase.h"
#include "game/entities/ButtonExEntity.h"
#include "game/screens/ScriptedDialog.h"
#include "game/screens/ScriptedInputDialog.h"
#include "game/base/ProfileManager.h"
#include "game/menu/MenuScreen.h"
#include "game/menu/PlayersScreen.h"
#include "platform/Paths.h"
#include "support/LevelScenario.h"
#include "support/ShippedSequencePlayer.h"

namespace {

using levelscenario::Level;
using levelscenario::Manager;
using levelscenario::StartLevel;
using levelscenario::TopScreenName;
using programtest::Result;
using programtest::Scenario;

// The in-game menu's "Quit to menu" (MSG_EXIT) and the question's buttons.
constexpr int kMenuX = 512, kInGameExitY = 490;
constexpr int kYesX = startsequence::kYesX, kNoX = startsequence::kNoX, kButtonY = startsequence::kButtonY;

// How often the menu opened and closed over the study, from the top screen
// after each frame.
struct MenuCount {
  int opened = 0;
  int closed = 0;
  std::string last;
};

void CountMenu(Scenario& s, MenuCount& count) {
  s.EachFrame([&count](int) {
    if (!Manager()) return;
    const std::string top = TopScreenName();
    if (top == "IngameMenu" && count.last != "IngameMenu") ++count.opened;
    if (top != "IngameMenu" && count.last == "IngameMenu") ++count.closed;
    count.last = top;
  });
}

// Escape, tapped or held, at a fast and a slow frame time: each press
// opens or closes the menu once. A tap between two frames is not lost, and
// a key held on neither opens the menu again nor closes it.
TEST(MenuRoadsScenarioTest, EachPressOfEscapeOpensOrClosesTheInGameMenuOnce) {
  struct Press {
    double atSecond;
    double heldSeconds;  // 0: down and up between two frames
  };
  struct Case {
    const char* what;
    int frameMs;
    std::vector<Press> presses;
    int opened, closed;
  };
  const Case cases[] = {
      {"a tap at 100 ms frames", 100, {{4.0, 0.0}}, 1, 0},
      {"a tap at 20 ms frames", 20, {{4.0, 0.0}}, 1, 0},
      {"held for a second at 20 ms frames", 20, {{4.0, 1.0}}, 1, 0},
      {"held for a second at 100 ms frames", 100, {{4.0, 1.0}}, 1, 0},
      {"two taps a second apart at 100 ms frames", 100, {{4.0, 0.0}, {5.0, 0.0}}, 1, 1},
      {"held, then tapped, at 20 ms frames", 20, {{4.0, 1.2}, {5.6, 0.0}}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s;
    StartLevel(s);
    s.FrameMs(c.frameMs);
    s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
    MenuCount count;
    CountMenu(s, count);
    const auto frame = [&](double seconds) { return int(seconds * 1000.0 / c.frameMs + 0.5); };
    for (const Press& p : c.presses) {
      if (p.heldSeconds == 0.0) {
        s.KeyPress(frame(p.atSecond), SDLK_ESCAPE);
      } else {
        s.Key(frame(p.atSecond), SDLK_ESCAPE);
        s.Key(frame(p.atSecond + p.heldSeconds), SDLK_ESCAPE, KMOD_NONE, false);
      }
    }
    const int end = frame(7.5);
    s.Lua(end, "GetGameApp():Shutdown(true)");
    s.FrameLimit(end + 5);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
    EXPECT_EQ(count.opened, c.opened);
    EXPECT_EQ(count.closed, c.closed);
  }
}

int ButtonPressStarts(const Result& r, int frame) {
  int starts = 0;
  for (const plat::AudioTraceDevice& device : r.frames.at(frame).audio)
    for (const plat::AudioTraceSound& sound : device.sounds)
      if (sound.file == "data/Sound/OnButtonPress.ogg") starts += sound.starts;
  return starts;
}

// Whether the button sound is heard in that frame: playing on a device
// that is not muted.
bool ButtonPressHeard(const Result& r, int frame) {
  for (const plat::AudioTraceDevice& device : r.frames.at(frame).audio)
    for (const plat::AudioTraceSound& sound : device.sounds)
      if (sound.file == "data/Sound/OnButtonPress.ogg" && sound.playing && !device.muted) return true;
  return false;
}

// "Quit to menu" in the in-game menu does not quit the game: it asks
// whether to go back to the main menu, in its own words. Its "Yes" sounds
// as every button does, and the main menu comes.
TEST(MenuRoadsScenarioTest, QuitToMenuAsksWhetherToGoBackToTheMainMenuAndItsYesSounds) {
  constexpr int kOpen = 120, kExit = 160, kYes = 200, kEnd = 260;
  Scenario s;
  StartLevel(s);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  s.KeyPress(kOpen, SDLK_ESCAPE);
  s.MouseMove(kExit - 1, kMenuX, kInGameExitY);
  s.MouseButton(kExit, kMenuX, kInGameExitY, SDL_BUTTON_LEFT, true);
  s.MouseButton(kExit + 1, kMenuX, kInGameExitY, SDL_BUTTON_LEFT, false);
  std::string top, caption, question, ownText, quitText, captionText;
  s.Call(kYes - 5, [&] {
    top = TopScreenName();
    if (auto* dialog = dynamic_cast<ScriptedDialog*>(Manager()->GetTopScreen())) {
      caption = dialog->GetCaption();
      question = dialog->GetQuestion();
    }
    ownText = luatest::Eval("GetTextString('Q_QUIT_TO_MENU')");
    quitText = luatest::Eval("GetTextString('Q_QUIT')");
    captionText = luatest::Eval("GetTextString('INGAME_EXIT')");
  });
  s.MouseMove(kYes - 1, kYesX, kButtonY);
  s.SnapshotAfter(kYes - 1);
  s.MouseButton(kYes, kYesX, kButtonY, SDL_BUTTON_LEFT, true);
  s.MouseButton(kYes + 1, kYesX, kButtonY, SDL_BUTTON_LEFT, false);
  s.SnapshotAfter(kYes + 2);
  std::string topAtEnd;
  s.Call(kEnd, [&] { topAtEnd = TopScreenName(); });
  s.Lua(kEnd + 1, "GetGameApp():Shutdown(true)");
  s.FrameLimit(kEnd + 5);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  EXPECT_EQ(top, "MSG_QUIT_CONFIRMATION");
  EXPECT_FALSE(ownText.empty());
  EXPECT_EQ(question, ownText);
  EXPECT_NE(question, quitText) << "it does not quit the game";
  EXPECT_EQ(caption, captionText);
  EXPECT_EQ(ButtonPressStarts(r, kYes + 2), ButtonPressStarts(r, kYes - 1) + 1) << "\"Yes\" made no sound";
  // Heard, not only started.
  EXPECT_FALSE(ButtonPressHeard(r, kYes - 1));
  EXPECT_TRUE(ButtonPressHeard(r, kYes + 2)) << "\"Yes\" made no sound";
  EXPECT_EQ(topAtEnd, "MainMenuScreen");
}

ButtonEntityBase* MenuButton(const std::string& name) {
  for (OrvexFramework::CGUIEntity* gui : OrvexFramework::CGUIEntity::GetAll())
    if (gui->GetName() == name && !gui->IsDead())
      if (auto* button = dynamic_cast<ButtonEntityBase*>(gui)) return button;
  return nullptr;
}

// A main menu button pressed opens its screen; the player closes that
// screen elsewhere on the window. Once the menu is back the button the
// mouse has left is drawn as it is at rest: neither highlighted nor
// pressed. The press opens the screen and pauses the menu under it, so the
// release of the click reaches the button while it is paused: in the same
// frame for a quick click (a real mouse's click at a low frame rate), a
// frame later for a slow one, whose screen is then closed by a quick click
// that brings no release back to the menu.
TEST(MenuRoadsScenarioTest, AMenuButtonLosesItsHighlightOnceTheMouseHasLeftIt) {
  struct Case {
    const char* button;
    int y;               // the button on the main menu
    int closeX, closeY;  // what closes the screen it opened
    int releaseAfter;    // frames from the press to its release
  };
  const Case cases[] = {
      {"Options", 360, 512, 584, 0},       // the options' "OK"
      {"SelectPlayer", 430, 692, 618, 0},  // the players' "OK"
      {"Exit", 640, kNoX, kButtonY, 0},    // the exit question's "No"
      {"Options", 360, 512, 584, 1},
      {"SelectPlayer", 430, 692, 618, 1},
      {"Exit", 640, kNoX, kButtonY, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.releaseAfter == 0 ? ", a quick click" : ", a slow click"));
    constexpr int kPoint = 40, kPress = 45, kClose = 100, kLook = 150;
    Scenario s;
    s.WithoutFirstScreen().FrameMs(20).WallClockLimit(200);
    s.Lua(1, levelscenario::MakePlayer("Alice"));
    s.Call(1, [] { new CMenuScreen("MenuScreen"); });
    s.MouseMove(kPoint, kMenuX, c.y);
    bool litWhenPointed = false, litAtEnd = true, pressedAtEnd = true;
    bool drawnAtRest = false;
    std::string opened, back;
    s.Call(kPress - 1, [&] {
      ButtonEntityBase* button = MenuButton(c.button);
      litWhenPointed = button && button->IsHoverLook();
    });
    s.MouseButton(kPress, kMenuX, c.y, SDL_BUTTON_LEFT, true);
    s.MouseButton(kPress + c.releaseAfter, kMenuX, c.y, SDL_BUTTON_LEFT, false);
    s.Call(kClose - 2, [&] { opened = TopScreenName(); });
    s.MouseMove(kClose - 1, c.closeX, c.closeY);
    s.MouseButton(kClose, c.closeX, c.closeY, SDL_BUTTON_LEFT, true);
    s.MouseButton(kClose, c.closeX, c.closeY, SDL_BUTTON_LEFT, false);
    s.Call(kLook, [&] {
      back = TopScreenName();
      ButtonEntityBase* button = MenuButton(c.button);
      litAtEnd = button && button->IsHoverLook();
      pressedAtEnd = button && button->IsPressed();
      // The picture drawn in the last frame is the one at rest.
      auto* drawn = dynamic_cast<ButtonExEntity*>(button);
      kesResourceManager* resources = OrvexFramework::GetGlobalResourceManager();
      drawnAtRest = drawn && resources && drawn->GetCurrentSprite() == resources->GetSprite("MenuButtonUp");
    });
    s.Lua(kLook + 1, "GetGameApp():Shutdown(true)");
    s.FrameLimit(kLook + 5);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
    EXPECT_TRUE(litWhenPointed);
    EXPECT_NE(opened, "MenuScreen") << "the button opened its screen";
    EXPECT_EQ(back, "MenuScreen");
    EXPECT_FALSE(litAtEnd) << "the highlight stayed";
    EXPECT_FALSE(pressedAtEnd) << "the button stayed pressed";
    EXPECT_TRUE(drawnAtRest) << "the button is not drawn at rest";
  }
}

// The first start's name question answers the player: Return takes the
// typed name as "OK" does, and an empty name or "No" (which cannot leave a
// first start without a player) brings a note that says why the question
// stays, in the string table's words.
TEST(MenuRoadsScenarioTest, TheFirstStartsNameQuestionAnswersEveryWayOut) {
  struct Case {
    const char* what;
    const char* typed;
    bool returnKey;      // else a click on the button below
    int x;               // the button clicked
    const char* note;    // the note's text key; empty: the name is taken
  };
  const Case cases[] = {
      {"Return with a name", "Zoe", true, 0, ""},
      {"Return without a name", "", true, 0, "ENTERNAME_EMPTY"},
      {"OK without a name", "", false, kYesX, "ENTERNAME_EMPTY"},
      {"No on the first start", "Yul", false, kNoX, "ENTERNAME_NEEDED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    constexpr int kType = 40, kAnswer = 50, kLook = 80;
    Scenario s;
    s.WithoutFirstScreen().FrameMs(20).WallClockLimit(200);
    s.Lua(1, "GetGameApp():SetCustomCursorVisible(false)");
    s.Call(1, [] {
      new VuskScreen("TestScene");
      new PlayersScreen("PlayersScreen", nullptr, true);
    });
    // Typed as a player types: a key down, its character, the key up, a
    // letter a frame.
    for (int i = 0; c.typed[i]; ++i) {
      const char letter[2] = {c.typed[i], 0};
      const SDL_Keycode key = SDL_Keycode(c.typed[i] | 0x20);
      s.Key(kType + i, key);
      s.Text(kType + i, letter);
      s.Key(kType + i, key, KMOD_NONE, false);
    }
    if (c.returnKey) {
      s.KeyPress(kAnswer, SDLK_RETURN);
    } else {
      s.MouseMove(kAnswer - 1, c.x, kButtonY);
      s.MouseButton(kAnswer, c.x, kButtonY, SDL_BUTTON_LEFT, true);
      s.MouseButton(kAnswer + 1, c.x, kButtonY, SDL_BUTTON_LEFT, false);
    }
    std::string top, question, noteText, under;
    bool zoe = false;  // the typed name became a player
    s.Call(kLook, [&] {
      const auto& screens = Manager()->GetScreens();
      top = TopScreenName();
      if (auto* note = dynamic_cast<ScriptedDialog*>(Manager()->GetTopScreen())) question = note->GetQuestion();
      if (screens.size() >= 2) under = screens[screens.size() - 2]->GetName();
      if (*c.note) noteText = luatest::Eval(std::string("GetTextString('") + c.note + "')");
      zoe = *c.typed && CProfileManager::GetInstance()->HasProfile(c.typed);
    });
    s.Lua(kLook + 1, "GetGameApp():Shutdown(false)");
    s.FrameLimit(kLook + 5);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
    if (!*c.note) {
      EXPECT_TRUE(zoe) << "the typed name was not taken";
      EXPECT_NE(top, PlayersScreen::kNameDialogId);
      EXPECT_NE(under, PlayersScreen::kNameDialogId);
      continue;
    }
    EXPECT_FALSE(zoe);
    EXPECT_EQ(top, "MSG_NAME_NEEDED") << "nothing says why the question stays";
    EXPECT_EQ(under, PlayersScreen::kNameDialogId);
    EXPECT_FALSE(noteText.empty());
    EXPECT_EQ(question, noteText);
  }
}

// The note over the first start's name question belongs to the question.
// A player who types a name while the note shows and presses Return
// answers the note, not the hidden question: the letters are not taken,
// the note goes and the empty field is there again, where the name is
// then typed and taken. A question that closes under its note (an answer
// already on its way when the note came) takes the note with it. Either
// way the main menu ends on top with nothing of the question left, and
// answers its P key.
TEST(MenuRoadsScenarioTest, TheNameQuestionsNoteGoesWithTheQuestion) {
  struct Case {
    const char* what;
    int typeFirst;     // frame of the first letter of "Nela" (one a frame), then Return
    int returnFirst;   // frame of that Return
    bool typeAgain;    // the name typed again after the note went, then Return
    const char* topBetween;  // the top screen once the first Return is answered
  };
  constexpr int kNo = 80;  // "No" clicked: the note comes 0.2 s later
  const Case cases[] = {
      {"typed while the note shows", 110, 115, true, PlayersScreen::kNameDialogId},
      {"an answer on its way when the note came", 60, kNo + 2, false, "MenuScreen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    constexpr int kBetween = 140, kTypeAgain = 150, kReturnAgain = 160, kLook = 200, kP = 210, kLookP = 215;
    // A first start: no players saved by the case before.
    std::remove((plat::UserDataFolder() + "Tavik Works/Nela Tarrow/profiles.lua").c_str());
    Scenario s;
    s.WithoutFirstScreen().FrameMs(20).WallClockLimit(200);
    s.Lua(1, "GetGameApp():SetCustomCursorVisible(false)");
    // A first start: no player, so the menu asks for a name by itself.
    s.Call(1, [] { new CMenuScreen("MenuScreen"); });
    auto type = [&s](int frame) {
      const char* name = "Nela";
      for (int i = 0; name[i]; ++i) {
        const char letter[2] = {name[i], 0};
        const SDL_Keycode key = SDL_Keycode(name[i] | 0x20);
        s.Key(frame + i, key);
        s.Text(frame + i, letter);
        s.Key(frame + i, key, KMOD_NONE, false);
      }
    };
    std::string beforeNo, between, valueBetween, top, afterP;
    std::vector<std::string> stack;
    bool playerBetween = true, player = false, noteLeft = true, noteSeen = false;
    s.Call(kNo - 2, [&] { beforeNo = TopScreenName(); });
    s.MouseMove(kNo - 1, kNoX, kButtonY);
    s.MouseButton(kNo, kNoX, kButtonY, SDL_BUTTON_LEFT, true);
    s.MouseButton(kNo + 1, kNoX, kButtonY, SDL_BUTTON_LEFT, false);
    s.EachFrame([&](int) { noteSeen = noteSeen || (Manager() && TopScreenName() == ScriptedInputDialog::kWhyNotId); });
    type(c.typeFirst);
    s.KeyPress(c.returnFirst, SDLK_RETURN);
    s.Call(kBetween, [&] {
      between = TopScreenName();
      if (auto* dialog = dynamic_cast<ScriptedInputDialog*>(Manager()->GetTopScreen())) valueBetween = dialog->GetValue();
      playerBetween = CProfileManager::GetInstance()->HasProfile("Nela");
    });
    if (c.typeAgain) {
      type(kTypeAgain);
      s.KeyPress(kReturnAgain, SDLK_RETURN);
    }
    s.Call(kLook, [&] {
      top = TopScreenName();
      for (OrvexFramework::CScreenEntity* screen : Manager()->GetScreens()) stack.push_back(screen->GetName());
      noteLeft = false;
      for (OrvexFramework::CEntity* entity : Manager()->GetEntities())
        noteLeft = noteLeft || entity->GetName() == ScriptedInputDialog::kWhyNotId;
      CPointer<CProfile> current = CProfileManager::GetInstance()->GetCurrentProfile();
      player = current && current->GetName() == "Nela";
    });
    s.KeyPress(kP, SDLK_p);
    s.Call(kLookP, [&] { afterP = TopScreenName(); });
    s.Lua(kLookP + 1, "GetGameApp():Shutdown(false)");
    s.FrameLimit(kLookP + 5);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
    ASSERT_EQ(beforeNo, PlayersScreen::kNameDialogId) << "the menu did not ask for a name";
    ASSERT_TRUE(noteSeen) << "\"No\" brought no note";
    EXPECT_EQ(between, c.topBetween);
    if (c.typeAgain) {
      EXPECT_FALSE(playerBetween) << "the letters typed under the note were taken";
      EXPECT_EQ(valueBetween, "");
    }
    EXPECT_TRUE(player) << "Nela is not the player";
    EXPECT_TRUE(r.HasRow("Info", "Lua: MainMenu.lua: OnUpdateCurrentProfileName [Nela]"));
    EXPECT_EQ(top, "MenuScreen");
    EXPECT_EQ(stack, std::vector<std::string>{"MenuScreen"});
    EXPECT_FALSE(noteLeft) << "the note outlived its question";
    EXPECT_EQ(afterP, "PlayersScreen") << "the menu does not answer";
  }
}

// The name question keeps every letter its font draws, as typed (the text
// arrives as UTF-8 and is held in Windows-1252), whether it comes with a
// key press of its own or as text alone (a compose key or an input method
// on a US layout, a dead key on a German one), and refuses visibly what it
// does not take: a character outside the character set, punctuation, one
// past the length. The value and its caret sit in the middle of the field,
// and a name with such letters becomes a player.
TEST(MenuRoadsScenarioTest, TheNameQuestionKeepsTheLettersItsFontDrawsAndRefusesTheRest) {
  struct Typed {
    std::string text;  // UTF-8
    bool key;          // with a key press of its own (else the text alone)
  };
  auto keyed = [](std::vector<std::string> texts) {
    std::vector<Typed> typed;
    for (std::string& text : texts) typed.push_back({std::move(text), true});
    return typed;
  };
  struct Case {
    const char* what;
    std::vector<Typed> typed;  // one a frame
    std::string value;         // Windows-1252
    bool refused;
  };
  const Case cases[] = {
      {"a diaeresis", keyed({"Z", "o", "\xC3\xAB"}), "Zo\xEB", false},
      {"carons, acutes and a ligature", keyed({"\xC5\xA0", "\xC3\xA9", "\xC5\x93", "\xC3\x96"}), "\x8A\xE9\x9C\xD6",
       false},
      {"a letter outside the character set", keyed({"Z", "\xD0\x96", "o"}), "Zo", true},
      {"punctuation", keyed({"Z", "!", "o", " "}), "Zo", true},
      {"one past the length", keyed({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "\xC3\xBC", "m"}),
       "abcdefghijk\xFC", true},
      {"a compose key's letter on a US layout", {{"Z", true}, {"o", true}, {"\xC3\xAB", false}}, "Zo\xEB", false},
      {"a dead key's letter on a German layout", {{"\xC3\xA9", false}, {"v", true}, {"a", true}}, "\xE9va", false},
      {"an input method's word at once", {{"Zo\xC3\xAB", false}}, "Zo\xEB", false},
      {"text alone outside the character set", {{"Z", true}, {"\xD0\x96", false}, {"o", true}}, "Zo", true},
      {"punctuation as text alone", {{"Z", true}, {"!", false}, {"o", true}}, "Zo", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    constexpr int kType = 40, kRead = 70, kAnswer = 72, kLook = 100;
    // No player of the cases before.
    std::remove((plat::UserDataFolder() + "Tavik Works/Nela Tarrow/profiles.lua").c_str());
    Scenario s;
    s.WithoutFirstScreen().FrameMs(20).WallClockLimit(200);
    s.Lua(1, "GetGameApp():SetCustomCursorVisible(false)");
    s.Call(1, [] {
      new VuskScreen("TestScene");
      new PlayersScreen("PlayersScreen", nullptr, true);
    });
    for (size_t i = 0; i < c.typed.size(); ++i) {
      const int frame = kType + int(i);
      if (c.typed[i].key) s.Key(frame, SDLK_x);
      s.Text(frame, c.typed[i].text);
      if (c.typed[i].key) s.Key(frame, SDLK_x, KMOD_NONE, false);
    }
    std::string value, placed;
    s.Call(kRead, [&] {
      if (auto* dialog = dynamic_cast<ScriptedInputDialog*>(Manager()->GetTopScreen())) value = dialog->GetValue();
      placed = luatest::Eval(
          "string.format('%g,%g %g,%g', InputDialog.value:GetX(), InputDialog.value:GetY(), "
          "InputDialog.field:GetX(), InputDialog.field:GetY())");
    });
    s.KeyPress(kAnswer, SDLK_RETURN);
    bool player = false;
    s.Call(kLook, [&] { player = CProfileManager::GetInstance()->HasProfile(c.value); });
    s.Lua(kLook + 1, "GetGameApp():Shutdown(false)");
    s.FrameLimit(kLook + 5);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
    EXPECT_EQ(value, c.value);
    EXPECT_TRUE(player) << "the typed name did not become a player";
    int refusals = 0;
    for (const std::string& row : r.Rows("Info")) refusals += row.find("OnRefuseCharacter") != std::string::npos;
    EXPECT_EQ(refusals > 0, c.refused);
    // The value's text (centre-aligned) stands on the field's centre.
    const size_t blank = placed.find(' ');
    ASSERT_NE(blank, std::string::npos) << placed;
    EXPECT_EQ(placed.substr(0, blank), placed.substr(blank + 1));
  }
}

// The name field's tint and that of the name in it (value and caret), the
// two pieces the input dialog's script centres on the field.
struct FieldLook {
  uint32_t field = 0;
  uint32_t value = 0;
};

FieldLook LookAtTheNameField() {
  FieldLook look;
  auto* dialog = dynamic_cast<ScriptedInputDialog*>(Manager()->GetTopScreen());
  if (!dialog) return look;
  // The field's centre, (512, 384 + 24).
  for (OrvexFramework::CEntity* child : dialog->GetChildren()) {
    if (child->GetX() != 512.0f || child->GetY() != 408.0f) continue;
    if (auto* sprite = dynamic_cast<SpriteExEntity*>(child)) look.field = sprite->GetColorValue();
    if (auto* text = dynamic_cast<TextEntity*>(child)) look.value = text->GetTextColor();
  }
  return look;
}

// A character the font cannot draw is refused so that the player sees it:
// the field's frame and the name in it turn red, and stay red long enough
// to notice (past half a second on the game's clock, although the players
// screen under the dialog calls the dialog's OnUpdate too), then look
// plain again. A second refusal while the first is shown keeps the red
// for its own full time.
TEST(MenuRoadsScenarioTest, ARefusedLetterTurnsTheNameFieldRedForLongEnoughToNotice) {
  constexpr int kType = 40, kRefused = 42, kAgain = 62;  // 20 ms frames
  std::remove((plat::UserDataFolder() + "Tavik Works/Nela Tarrow/profiles.lua").c_str());
  Scenario s;
  s.WithoutFirstScreen().FrameMs(20);
  s.Call(1, [] {
    new VuskScreen("TestScene");
    new PlayersScreen("PlayersScreen", nullptr, true);
  });
  s.Text(kType, "Z");
  s.Text(kRefused, "\xD0\x96");
  s.Text(kAgain, "!");
  std::map<int, FieldLook> looks;
  for (int frame : {kType + 1, kRefused + 1, kRefused + 25, kAgain + 25, kAgain + 35, kAgain + 45})
    s.Call(frame, [&looks, frame] { looks[frame] = LookAtTheNameField(); });
  s.Lua(kAgain + 46, "GetGameApp():Shutdown(false)");
  s.FrameLimit(kAgain + 50);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  constexpr uint32_t kPlain = 0xFFFFFFFFu, kRed = 0xFFFF5040u;
  struct Expected {
    int frame;
    uint32_t colour;
    const char* when;
  };
  for (const Expected& e : {Expected{kType + 1, kPlain, "before any refusal"},
                            Expected{kRefused + 1, kRed, "the frame after the refusal"},
                            Expected{kRefused + 25, kRed, "half a second after it"},
                            Expected{kAgain + 25, kRed, "half a second after the second, 0.9 s after the first"},
                            Expected{kAgain + 35, kRed, "0.7 s after the second"},
                            Expected{kAgain + 45, kPlain, "0.9 s after the second"}}) {
    SCOPED_TRACE(e.when);
    EXPECT_EQ(looks[e.frame].field, e.colour);
    EXPECT_EQ(looks[e.frame].value, e.colour);
  }
  int refusals = 0;
  for (const std::string& row : r.Rows("Info")) refusals += row == "Lua: InputDialog.lua: OnRefuseCharacter";
  EXPECT_EQ(refusals, 2);
}

}  // namespace
