// The program's ordered table of script registrations. A step whose
// classes are not built yet is absent; rows are added in step order.
#include "app/Console.h"
#include "framework/AnimationFromTexture.h"
#include "framework/EntityScript.h"
#include "framework/MovieEntityScript.h"
#include "framework/RenderClipperScript.h"
#include "framework/ScreenEntityScript.h"
#include "framework/TextUtils.h"
#include "framework/script/AnimationScript.h"
#include "framework/script/ScriptRegistration.h"
#include "src/Base/Profile.h"
#include "src/Base/ProfileManager.h"
#include "src/Vusk/Timer/Timer.h"

const std::vector<ScriptRegistration>& GetScriptRegistrationTable() {
  static const std::vector<ScriptRegistration> table = {
      {1, "Timer", &RegisterTimer},
      {2, "spr", &RegisterAnimation},
      {2, "CreateAnimationByTextureName", &RegisterAnimationFromTexture},
      {3, "Entity", &OrvexFramework::RegisterEntity},
      {11, "CRenderClipper", &RegisterRenderClipperScriptApi},
      {18, "ButtonListener", &OrvexFramework::RegisterButtonListener},
      {28, "QuestionListener", &OrvexFramework::RegisterQuestionListener},
      {38, "CProfile", &RegisterProfile},
      {39, "CProfileManager", &RegisterProfileManager},
      {40, "GetTextWidth", &RegisterTextUtils},
      {42, "ScreenEntity", &OrvexFramework::RegisterScreenEntity},
      {43, "Console", &RegisterConsoleScriptApi},
      {44, "MovieEntity", &OrvexFramework::RegisterMovieEntity},
  };
  return table;
}

bool RunScriptRegistrations() { return RunScriptRegistrations(GetScriptRegistrationTable()); }
