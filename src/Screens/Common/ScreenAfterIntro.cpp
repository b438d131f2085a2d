#include "src/Screens/Common/ScreenAfterIntro.h"

#include <string>

#include "framework/QuestionListener.h"
#include "framework/StringManager.h"
#include "src/Base/GameApp.h"
#include "src/Screens/Common/InfoScreen.h"
#include "src/Screens/Common/ScriptedDialog.h"

namespace {

constexpr float kStartupLayer = 100.0f;
constexpr float kStartupDepth = 100.0f;
constexpr const char* kQuitId = "STARTUP_QUIT";
constexpr const char* kMessageId = "STARTUP_MESSAGE";

// The engine string table's text for the key; a missing key shows the key.
std::string Text(const std::string& key) { return EngineStringOr(key, key); }

void Place(OrvexFramework::CEntity* screen) {
  screen->SetLayer(kStartupLayer);
  screen->SetZ(kStartupDepth);
}

void OpenInfo();

// Answers every start-up dialog and opens the next one. It keeps no state:
// the answer's id says where the sequence stands.
class StartupListener : public OrvexFramework::CQuestionListener {
 public:
  void OnAnswer(const std::string& id, bool yes) override {
    if (id == CInfoScreen::kScreenName) {
      Place(new ScriptedDialog(kQuitId, "data/Scripts/Screens/DialogScreen.lua", Text("EXIT"), Text("Q_QUIT"),
                               this));
    } else if (id == kQuitId) {
      if (yes) {
        if (OrvexFramework::GameApp* app = OrvexFramework::GetGameApp()) app->Shutdown(true);
      } else {
        Place(new ScriptedDialog(kMessageId, "data/Scripts/Screens/OKScreen.lua",
                                 Text("STARTUP_MESSAGE_CAPTION"), Text("STARTUP_MESSAGE"), this));
      }
    } else if (id == kMessageId) {
      OpenInfo();
    }
  }
};

StartupListener g_listener;

void OpenInfo() { Place(new CInfoScreen(512.0f, 384.0f, Text("STARTUP_INFO"), &g_listener)); }

}  // namespace

void OpenScreenAfterIntro() {
  // From here on, closing the window saves and quits, as it will from the
  // main menu.
  OrvexFramework::GameApp::EnableExitRequests();
  OpenInfo();
}
