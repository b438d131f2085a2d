#include "src/Base/Program.h"

#include "framework/ResourceManager.h"
#include "framework/StringTableManager.h"
#include "framework/base/HtmlLog.h"
#include "framework/script/ScriptManager.h"
#include "src/Base/GameApp.h"
#include "src/Base/GameAppSeams.h"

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
  gameapp_seams::EndGameManager();
  // The profile manager comes with the profiles.
  StringTableManager::GetInstance()->Unload();
  CResourceManager::GetInstance()->Clear();
  CScriptManager::Shutdown();
  CHtmlLog::GetInstance()->SetFileName("");
}

}  // namespace OrvexFramework
