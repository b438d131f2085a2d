// The program's ordered table of script registrations. A step whose
// classes are not built yet is absent; rows are added in step order.
#include "app/Console.h"
#include "framework/AnimationEffectorScript.h"
#include "framework/AnimationFromTexture.h"
#include "framework/EntityScript.h"
#include "framework/MovieEntityScript.h"
#include "framework/ParticleSystemEntity.h"
#include "framework/RegionEntity.h"
#include "framework/RenderClipperScript.h"
#include "framework/ScreenEntityScript.h"
#include "framework/SpriteExEntity.h"
#include "framework/TextEntity.h"
#include "framework/TextUtils.h"
#include "framework/script/AnimationScript.h"
#include "framework/script/ScriptRegistration.h"
#include "src/Base/Entity/ButtonExEntity.h"
#include "src/Base/Entity/CompositionSequence.h"
#include "src/Base/Profile.h"
#include "src/Base/ProfileManager.h"
#include "src/Screens/Common/IntroScreen.h"
#include "src/Screens/Common/MovieScreen.h"
#include "src/Screens/Common/PauseScreen.h"
#include "src/Screens/Common/ScriptedDialog.h"
#include "src/Vusk/Timer/Timer.h"
#include "src/Vusk/VuskEntity.h"
#include "src/Vusk/VuskScreen.h"
#include "src/Vusk/VuskAnimationEffectorScript.h"

// Hands out a const reference to one table that lives until the program exits, so every caller
// sees the same rows in the same order.
const std::vector<ScriptRegistration>& GetScriptRegistrationTable() {
  // A function-local static is built on the first call only, and C++ runs that construction once
  // even if several threads make the first call together. The step numbers never go down from one
  // row to the next. A step may hold several rows, as steps 2, 3 and 12 do. A script name may also
  // appear twice: "AnimationEffector" sits under step 12 and again under step 14, with different
  // registrars. Gaps such as 21 to 27 are steps that have no row.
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
      {11, "CRenderClipper", &RegisterRenderClipperScriptApi},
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
      {28, "QuestionListener", &OrvexFramework::RegisterQuestionListener},
      {36, "CIntroScreen", &RegisterIntroScreen},
      {38, "CProfile", &RegisterProfile},
      {39, "CProfileManager", &RegisterProfileManager},
      {40, "GetTextWidth", &RegisterTextUtils},
      {41, "CPauseScreen", &RegisterPauseScreen},
      {42, "ScreenEntity", &OrvexFramework::RegisterScreenEntity},
      {43, "Console", &RegisterConsoleScriptApi},
      {44, "MovieEntity", &OrvexFramework::RegisterMovieEntity},
  };
  // Returning the static by reference means none of the thirty-two rows is copied.
  return table;
}

// Passes the shared table to the overload that takes a table and returns that overload's answer
// unchanged.
bool RunScriptRegistrations() { return RunScriptRegistrations(GetScriptRegistrationTable()); }
