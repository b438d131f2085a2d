// The program's ordered table of script registrations. A step whose
// classes are not built yet is absent; rows are added in step order.
#include "framework/AnimationFromTexture.h"
#include "framework/TextUtils.h"
#include "framework/script/AnimationScript.h"
#include "framework/script/ScriptRegistration.h"
#include "src/Vusk/Timer/Timer.h"

const std::vector<ScriptRegistration>& GetScriptRegistrationTable() {
  static const std::vector<ScriptRegistration> table = {
      {1, "Timer", &RegisterTimer},
      {2, "spr", &RegisterAnimation},
      {2, "CreateAnimationByTextureName", &RegisterAnimationFromTexture},
      {40, "GetTextWidth", &RegisterTextUtils},
  };
  return table;
}

bool RunScriptRegistrations() { return RunScriptRegistrations(GetScriptRegistrationTable()); }
