#include "src/Base/Program.h"

#include "framework/ResourceManager.h"
#include "framework/StringTableManager.h"
#include "framework/base/HtmlLog.h"
#include "framework/script/ScriptManager.h"
#include "src/Base/GameApp.h"
#include "src/Base/GameManager.h"
#include "src/Base/ProfileManager.h"

namespace OrvexFramework {

int RunProgram() {
  GameApp* app = new GameApp();
  const bool started = app->Init();
  if (started) app->Run();
  delete app;
  return started ? 0 : 1;
}

void EndProgramSingletons() {
  // The console comes with the developer tools.
  // The game manager first: its global timer holds script callbacks.
  GameManager::Destroy();
  CProfileManager::Destroy();
  StringTableManager::GetInstance()->Unload();
  CResourceManager::GetInstance()->Clear();
  CScriptManager::Shutdown();
  CHtmlLog::GetInstance()->SetFileName("");
}

}  // namespace OrvexFramework
