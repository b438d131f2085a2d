#include "game/application/Program.h"

#include "app/Console.h"
#include "framework/ResourceManager.h"
#include "framework/StringTableManager.h"
#include "base/HtmlLog.h"
#include "framework/script/ScriptManager.h"
#include "game/application/GameApp.h"
#include "game/base/GameManager.h"
#include "game/base/ProfileManager.h"
#include "game/comics/ComicsManager.h"

namespace OrvexFramework {

int RunProgram() {
  GameApp* app = new GameApp();
  const bool started = app->Init();
  if (started) app->Run();
  delete app;
  return started ? 0 : 1;
}

void EndProgramSingletons() {
  CConsole::Destroy();
  // The comics' characters give their textures back to the game manager.
  CComicsManager::Destroy();
  // Then the game manager: its global timer holds script callbacks.
  GameManager::Destroy();
  CProfileManager::Destroy();
  StringTableManager::GetInstance()->Unload();
  CResourceManager::GetInstance()->Clear();
  CScriptManager::Shutdown();
  CHtmlLog::GetInstance()->SetFileName("");
}

}  // namespace OrvexFramework
