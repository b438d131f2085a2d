// The framework's and the game's process-wide state, put back before every
// test as a fresh process has it. Compiled into every test program that
// links the script test support (the test main runs it after its own
// platform reset), so a test never sees what an earlier one left: the
// console, the comics manager, the game manager, the profiles, the cyclic
// sound list, the string table, the script state, the HTML log and the
// hooks.
#include "app/Console.h"
#include "framework/Engine.h"
#include "framework/ScreenEntity.h"
#include "framework/StringTableManager.h"
#include "base/HtmlLog.h"
#include "framework/script/ScriptManager.h"
#include "game/base/CyclicSoundPlaybackAssistant.h"
#include "game/application/GameApp.h"
#include "game/base/GameManager.h"
#include "game/base/ProfileManager.h"
#include "game/comics/ComicsManager.h"
#include "game/startup/LoadScreen.h"
#include "support/EngineAccess.h"
#include "support/test_support.h"

namespace {

void ResetProgramState() {
  // In the program's exit order: what holds script values goes before the
  // script state is replaced.
  CConsole::Destroy();
  CComicsManager::Destroy();
  GameManager::Destroy();
  CProfileManager::Destroy();
  CCyclicSoundPlaybackAssistant::ResetForTests();
  StringTableManager::GetInstance()->Unload();
  CScriptManager::ResetState();
  CHtmlLog::GetInstance()->SetFileName("");
  CHtmlLog::GetInstance()->SetSystemTexts(nullptr);

  SetScriptConsoleHook(nullptr);
  OrvexFramework::SetScreenSoundHook(nullptr);
  OrvexFramework::CEngine::SetAudioDeviceOpener({});
  OrvexFramework::EnableExitRequests();
  OrvexFramework::GameApp::SetFirstScreenSkipped(false);
  OrvexFramework::CLoadScreen::ResetRunState();

  // An engine object a test left behind would be the next test's.
  testsupport::ReleaseEngine();
}

struct Registration {
  Registration() { testsupport::AddProcessReset(&ResetProgramState); }
} g_registration;

}  // namespace
