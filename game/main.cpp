// The engine's demo scene over the shipped content: the resource script's
// init group with its textures, sprites, animation, distortion mesh, fonts,
// particle systems and string table, drawn by the engine's frame loop.
// The script "data/Scripts/Demo.lua" controls the bouncing ball: a timer
// calls its "OnDemoTimer" every two seconds, which changes the ball's mode,
// speed and colour. Escape quits; a click fires smoke; Alt+Enter switches
// full screen.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/kes.h"
#include "engine/kesAnimation.h"
#include "engine/kesDistortionMesh.h"
#include "engine/kesFont.h"
#include "engine/kesParticle.h"
#include "engine/kesResourceManager.h"
#include "engine/kesSprite.h"
#include "engine/kesStringTable.h"
#include "framework/base/HtmlLog.h"
#include "framework/script/ScriptManager.h"
#include "framework/script/ScriptRegistration.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "src/Vusk/Timer/Timer.h"

namespace {

KES* g_kes = nullptr;

struct Scene {
  std::unique_ptr<kesResourceManager> resources;
  std::unique_ptr<kesSprite> background;
  std::unique_ptr<kesFont> systemFont;
  kesSprite* star = nullptr;
  kesSprite* gem = nullptr;
  kesSprite* button = nullptr;
  kesSprite* buttonOver = nullptr;
  kesAnimation* ball = nullptr;
  kesDistortionMesh* water = nullptr;
  kesFont* title = nullptr;
  kesFont* main = nullptr;
  kesParticleSystem* sparkle = nullptr;
  kesParticleSystem* smoke = nullptr;
  kesStringTable* texts = nullptr;
  Timer timer;  // advanced every frame; holds the script's repeating call
  float ballX = 200, ballY = 300, ballDx = 180, ballDy = 140;
};

Scene* g_scene = nullptr;

const char* Text(const char* key) {
  const char* s = g_scene->texts ? g_scene->texts->GetString(key) : nullptr;
  return s ? s : key;
}

bool FrameFunc() {
  Scene& s = *g_scene;
  const float dt = g_kes->Timer_GetDelta();
  kesInputEvent ev;
  while (g_kes->Input_GetEvent(&ev)) {
    if (ev.type == INPUT_KEYDOWN && ev.key == KESK_ESCAPE) return true;
    if (ev.type == INPUT_MBUTTONDOWN && ev.key == KESK_LBUTTON && s.smoke) s.smoke->FireAt(ev.x, ev.y);
  }
  float mx = 0, my = 0;
  g_kes->Input_GetMousePos(&mx, &my);
  if (s.sparkle) {
    s.sparkle->MoveTo(mx, my);
    s.sparkle->Update(dt);
  }
  if (s.smoke) s.smoke->Update(dt);
  s.timer.Update(dt);
  if (s.ball) s.ball->Update(dt);

  s.ballX += s.ballDx * dt;
  s.ballY += s.ballDy * dt;
  if (s.ballX < 32 || s.ballX > 1024 - 32) s.ballDx = -s.ballDx;
  if (s.ballY < 160 || s.ballY > 768 - 32) s.ballDy = -s.ballDy;

  if (s.water) {
    const float t = g_kes->Timer_GetTime();
    for (int row = 1; row < s.water->GetRows() - 1; ++row)
      for (int col = 1; col < s.water->GetColumns() - 1; ++col)
        s.water->SetDisplacement(col, row, std::cos(t * 3 + col * 0.7f) * 2.5f,
                                 std::sin(t * 4 + row * 0.9f) * 2.0f, KESDISP_NODE);
  }
  return false;
}

bool RenderFunc() {
  Scene& s = *g_scene;
  const float t = g_kes->Timer_GetTime();
  g_kes->Gfx_BeginScene();
  g_kes->Gfx_Clear(0xFF101828);
  if (s.background) s.background->RenderStretch(0, 0, 1024, 768);
  if (s.water) s.water->Render(384, 560);
  if (s.star)
    for (int i = 0; i < 5; ++i) s.star->RenderEx(160.0f + i * 176.0f, 200, t * (i % 2 ? 1.0f : -1.0f), 0.8f);
  if (s.gem)
    for (int i = 0; i < 8; ++i) s.gem->Render(96.0f + i * 120.0f, 700 + std::sin(t * 2 + i) * 10);
  if (s.ball) s.ball->Render(s.ballX, s.ballY);

  float mx = 0, my = 0;
  g_kes->Input_GetMousePos(&mx, &my);
  const bool over = std::fabs(mx - 512) < 64 && std::fabs(my - 320) < 24;
  kesSprite* button = over && s.buttonOver ? s.buttonOver : s.button;
  if (button) button->Render(512, 320);
  if (s.main) s.main->Render(512, 308, KESTEXT_CENTER, Text("MENU_PLAY"));

  if (s.title) s.title->Render(512, 40, KESTEXT_CENTER, Text("TITLE"));
  if (s.main) s.main->RenderFormattedBox(312, 380, 400, 120, KESTEXT_CENTER | KESTEXT_MIDDLE, "%s",
                                         Text("HINT_FIRST_OBJECT"));
  if (s.smoke) s.smoke->Render();
  if (s.sparkle) s.sparkle->Render();
  if (s.systemFont) {
    s.systemFont->RenderFormatted(8, 8, KESTEXT_LEFT, "FPS: %d", g_kes->Timer_GetFPS());
    if (s.ball)
      s.systemFont->RenderFormatted(8, 24, KESTEXT_LEFT, "Ball (set by Demo.lua): mode %d, %g fps, colour %s",
                                    s.ball->GetMode(), double(s.ball->GetSpeed()), s.ball->GetColorText().c_str());
  }
  g_kes->Gfx_EndScene();
  return false;
}

// The HTML log goes to the save folder the program uses.
void OpenHtmlLog() {
  const std::string folder = plat::UserDataFolder() + "Tavik Works/Nela Tarrow/";
  if (!plat::CreateFolders(folder)) return;
  CHtmlLog::GetInstance()->SetFileName(folder + "Log.html");
  CHtmlLog::GetInstance()->WriteHeader();
}

// Hands the ball to the demo script and schedules its call every two
// seconds.
void StartDemoScript(Scene& scene) {
  CScriptManager* host = CScriptManager::GetInstance();
  if (scene.ball) host->SetGlobal("DemoAnimation", scene.ball);
  host->DoFile("data/Scripts/Demo.lua");
  scene.timer.Add(BindScriptFunctionCall("OnDemoTimer"), 2.0f, "OnDemoTimer", true, 2.0f, -1.0f, false);
}

}  // namespace

int main() {
  // Every script class exists before anything else runs.
  RunScriptRegistrations();
  // The program folder is the working folder, so content names are relative to it.
  if (chdir(plat::ProgramFolder().c_str()) != 0) std::perror("chdir");
  OpenHtmlLog();

  g_kes = kesCreate(KES_VERSION);
  if (!g_kes) return 1;
  g_kes->System_SetStateString(KES_LOGFILE, "app.log");
  g_kes->System_SetStateString(KES_TITLE, "Nela Tarrow");
  g_kes->System_SetStateBool(KES_WINDOWED, true);
  g_kes->System_SetStateBool(KES_USESOUND, false);
  g_kes->System_SetStateBool(KES_HIDEMOUSE, false);
  g_kes->System_SetStateInt(KES_SCREENWIDTH, 1024);
  g_kes->System_SetStateInt(KES_SCREENHEIGHT, 768);
  g_kes->System_SetStateInt(KES_FPS, 60);
  g_kes->System_SetStateFunc(KES_FRAMEFUNC, FrameFunc);
  g_kes->System_SetStateFunc(KES_RENDERFUNC, RenderFunc);
  if (!g_kes->System_Initiate()) {
    // The engine has written why to standard error and to its log.
    g_kes->Release();
    return 1;
  }

  {
    Scene scene;
    g_scene = &scene;
    scene.resources = std::make_unique<kesResourceManager>("data\\Resource\\main.res");
    if (!scene.resources->Precache(1))
      std::fprintf(stderr, "Some demo resources failed to load; see app.log\n");
    kesResourceManager& rm = *scene.resources;
    if (HTEXTURE bg = rm.GetTexture("DemoScene"))
      scene.background = std::make_unique<kesSprite>(bg, 0.0f, 0.0f, 256.0f, 150.0f);
    scene.systemFont.reset(kesFont::CreateSystemFont());
    scene.star = rm.GetSprite("Star");
    scene.gem = rm.GetSprite("Gem");
    scene.button = rm.GetSprite("Button");
    scene.buttonOver = rm.GetSprite("ButtonOver");
    scene.ball = rm.GetAnimation("Ball");
    if (scene.ball) scene.ball->Play();
    scene.water = rm.GetDistortionMesh("Water");
    scene.title = rm.GetFont("Title");
    scene.main = rm.GetFont("Main");
    scene.sparkle = rm.GetParticleSystem("Sparkle");
    if (scene.sparkle) scene.sparkle->Fire();
    scene.smoke = rm.GetParticleSystem("Smoke");
    scene.texts = rm.GetStringTable("English");
    StartDemoScript(scene);

    g_kes->System_Start();
    // The timer's script call goes before the state does.
    scene.timer.Clear();
    g_scene = nullptr;
  }
  // Nothing calls into Lua after this.
  CScriptManager::Shutdown();
  g_kes->System_Shutdown();
  g_kes->Release();
  return 0;
}
