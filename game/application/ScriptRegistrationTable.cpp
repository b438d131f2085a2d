// The program's ordered table of script registrations. A step whose
// classes are not built yet is absent; rows are added in step order. Each
// routine is declared in its module's script header (`<Module>Script.h`,
// beside the `<Module>Script.cpp` that defines it).
#include "app/ConsoleScript.h"
#include "framework/AnimationEffectorScript.h"
#include "framework/AnimationFromTextureScript.h"
#include "framework/EntityScript.h"
#include "framework/MovieEntityScript.h"
#include "framework/ParticleSystemEntityScript.h"
#include "framework/RegionEntityScript.h"
#include "framework/RenderClipperScript.h"
#include "framework/ScreenEntityScript.h"
#include "framework/SpriteExEntityScript.h"
#include "framework/TextEntityScript.h"
#include "framework/TextUtilsScript.h"
#include "framework/script/AnimationScript.h"
#include "game/application/ScriptRegistrationTable.h"
#include "game/entities/ButtonScript.h"
#include "game/entities/CompositionScript.h"
#include "game/application/ProfileScript.h"
#include "game/startup/IntroScreenScript.h"
#include "game/screens/MovieScreenScript.h"
#include "game/screens/PauseScreenScript.h"
#include "game/screens/ScriptedDialogScript.h"
#include "game/comics/ComicScreenScript.h"
#include "game/comics/ComicsManagerScript.h"
#include "game/menu/CreditsScreenScript.h"
#include "game/menu/HelpScreenScript.h"
#include "game/menu/InGameMenuScreenScript.h"
#include "game/menu/MenuScreenScript.h"
#include "game/menu/OptionsScreen2Script.h"
#include "game/menu/PlayersScreenScript.h"
#include "game/level/LevelScreenScript.h"
#include "game/level/MiniGameScreenScript.h"
#include "game/level/GamePanelScript.h"
#include "game/level/GameObjectScript.h"
#include "game/level/HiddenObjectsPlayFieldScript.h"
#include "game/level/PlayFieldScript.h"
#include "game/level/TaskScript.h"
#include "timer/TimerScript.h"
#include "game/base/VuskAnimationEffectorScript.h"
#include "game/base/VuskScript.h"

// Rows are {step, name, routine}. The 48 rows cover steps 1 to 44, with no step 37. Steps 2, 3, 12
// and 28 each hold several rows, which the vector keeps in the order written: at step 12, the
// framework's AnimationEffectorBase comes before the Vusk effector. The name is written beside the
// routine rather than taken from it ("spr" for RegisterAnimation, "GetTextWidth" for
// RegisterTextUtils). Two names occur twice: "AnimationEffector" at steps 12 and 14, and
// "OptionsScreen2" at steps 21 and 31.
const std::vector<ScriptRegistration>& GetScriptRegistrationTable() {
  // A function-local static: it is built from this list on the first call only, under C++11's
  // thread-safe initialisation, and kept until the process ends, so every caller shares the one
  // vector. A new row needs a step number that fits between its neighbours, so that the list stays
  // in step order.
  static const std::vector<ScriptRegistration> table = {
      {1, "Timer", &RegisterTimer},
      {2, "spr", &RegisterAnimation},
      {2, "CreateAnimationByTextureName", &RegisterAnimationFromTexture},
      {3, "Entity", &OrvexFramework::RegisterEntity},
      {3, "VuskEntity", &RegisterVuskEntity},
      {4, "AnimEntity", &RegisterAnimExEntity},
      {5, "ButtonAnimEntity", &RegisterButtonAnimEntity},
      {6, "ButtonExEntity", &RegisterButtonExEntity},
      {7, "CParticleSystemEntity", &RegisterParticleSystemEntity},
      {8, "RegionEntity", &RegisterRegionEntity},
      {9, "Sprite", &RegisterSpriteExEntity},
      {10, "TextEntity", &RegisterTextEntity},
      {11, "CRenderClipper", &RegisterRenderClipper},
      {12, "AnimationEffectorBase", &OrvexFramework::RegisterAnimationEffectorBase},
      {12, "AnimationEffector", &RegisterVuskAnimationEffector},
      {13, "AnimationEffectorAE", &OrvexFramework::RegisterAnimationEffectorAE},
      {14, "AnimationEffector", &OrvexFramework::RegisterAnimationEffectorEx},
      {15, "CompositionElement", &RegisterCompositionElement},
      {16, "CompositionSequence", &RegisterCompositionSequence},
      {17, "Screen", &RegisterVuskScreen},
      {18, "ButtonListener", &OrvexFramework::RegisterButtonListener},
      {19, "ScriptedDialog", &RegisterScriptedDialog},
      {20, "CMovieScreen", &RegisterMovieScreen},
      {21, "OptionsScreen2", &RegisterOptionsScreen2},
      {22, "Task", &RegisterTask},
      {23, "GameObject", &RegisterGameObject},
      {24, "CPlayField", &RegisterPlayField},
      {25, "CHiddenObjectsPlayField", &RegisterHiddenObjectsPlayField},
      {26, "CHintAssistant", &RegisterHintAssistant},
      {27, "CMiniGameScreen", &RegisterMiniGameScreen},
      {28, "QuestionListener", &OrvexFramework::RegisterQuestionListener},
      {28, "GamePanel", &RegisterGamePanel},
      {28, "CLevelScreen", &RegisterLevelScreen},
      {29, "CComicScreen", &RegisterComicScreen},
      {30, "CComicsManager", &RegisterComicsManager},
      {31, "OptionsScreen2", &RegisterInGameMenuScreen},
      {32, "CHelpScreen", &RegisterHelpScreen},
      {33, "PlayersScreen", &RegisterPlayersScreen},
      {34, "CreditsScreen", &RegisterCreditsScreen},
      {35, "CMenuScreen", &RegisterMenuScreen},
      {36, "CIntroScreen", &RegisterIntroScreen},
      {38, "CProfile", &RegisterProfile},
      {39, "CProfileManager", &RegisterProfileManager},
      {40, "GetTextWidth", &RegisterTextUtils},
      {41, "CPauseScreen", &RegisterPauseScreen},
      {42, "ScreenEntity", &OrvexFramework::RegisterScreenEntity},
      {43, "Console", &RegisterConsole},
      {44, "MovieEntity", &OrvexFramework::RegisterMovieEntity},
  };
  // The reference stays valid until static objects are destroyed at exit, so callers may keep it
  // rather than copy the vector.
  return table;
}

// Hands the program's table to the overload that takes a table, and gives back that overload's
// answer unchanged.
bool RunScriptRegistrations() { return RunScriptRegistrations(GetScriptRegistrationTable()); }
