/*
 * Drives the loading screen one frame at a time. After a 1.5 s wait, each Update adds 5 to the
 * progress and, at fixed progress values, precaches an engine resource group or runs the intro
 * script's "LoadIntroData". At 870 the text turns into a pulsing key prompt, and a key press
 * creates the intro and destroys this screen. File-level variables hold the line's full width and
 * the prompt flag; ResetRunState clears them.
 */
#include "game/startup/LoadScreen.h"

#include "engine/kesResourceManager.h"
#include "engine/kesSprite.h"
#include "framework/AnimationEffector.h"
#include "framework/AudioManager.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/StringManager.h"
#include "framework/TextEntity.h"
#include "framework/XMLDocument.h"
#include "base/HtmlLog.h"
#include "base/Utils.h"
#include "framework/script/ScriptManager.h"
#include "game/base/GameServices.h"
#include "game/screens/EngineSprites.h"
#include "game/startup/IntroScreen.h"

namespace OrvexFramework {

namespace {

// The line's full width, taken from its sprite on the first draw of a run
// (drawing narrows the sprite's texture rectangle, so it is read only once).
float g_lineWidth = 0.0f;
bool g_lineWidthTaken = false;
// The prompt to press a key is shown once per run.
bool g_promptShown = false;

// The engine string table's text; a missing key shows the key itself.
std::string EngineTextOrKey(const char* key) {
  if (const char* text = FindEngineString(key)) return text;
  CHtmlLog::GetInstance()->Warning(std::string("CLoadScreen : no text for the key \"") + key + "\"");
  return key;
}

void Precache(int group) {
  kesResourceManager* resources = OrvexFramework::GetGlobalResourceManager();
  // A missing resource manager and a failed precache both end in the same warning, and loading
  // goes on either way.
  if (resources && resources->Precache(group)) return;
  CHtmlLog::GetInstance()->Warning("CLoadScreen::Update : Resource group " + ToString(group) +
                                   " could not be precached");
}

void SetCursorVisible(bool visible) {
  if (CGameServices* app = GetGameServices()) app->SetCustomCursorVisible(visible);
}

}  // namespace

// Without this, a later loading screen in the same process would reuse the old line width and
// never show its prompt.
void CLoadScreen::ResetRunState() {
  g_lineWidth = 0.0f;
  g_lineWidthTaken = false;
  g_promptShown = false;
}

CLoadScreen::CLoadScreen(const std::string& name) : VuskScreen(name) {
  DisableExitRequests();
  SetOpacity(0.0f);
  ScreenShow();

  XMLDocument description("LoadScreen");
  // A file that fails to load leaves the cache list empty; only the root's children named
  // ResourceToCache are taken, each by its text.
  if (description.Load(kDescriptionFile)) {
    for (const XMLDocument::ElementPtr& child : description.GetRoot()->GetChildren())
      if (child->GetName() == "ResourceToCache") m_cacheList.push_back(child->GetText());
  }

  if (AudioManager* audio = OrvexFramework::GetGlobalAudioManager()) {
    const std::string row = "Engine->AudioManager->GetMusicVolume() = " + ToString(audio->GetMusicVolume());
    CHtmlLog::GetInstance()->Debug(row);
    CHtmlLog::GetInstance()->Debug(row);
  }

  m_text = new TextEntity("", nullptr);
  m_text->SetText("Press any key");
  m_text->SetText(EngineTextOrKey("LOADING"));
  m_text->SetXY(512.0f, 728.0f);
  m_text->OnPositionChanged();
  m_text->SetFont("TextFont");
  m_text->AttachTo(this);
  // Attached to the screen and handed to the entity manager, which owns the text from here on.
  if (EntityManager* manager = GetManager()) manager->AddEntity(m_text);
}

CLoadScreen::~CLoadScreen() {
  if (EntityManager* manager = GetManager()) manager->RemoveScreen(this);
  m_cacheList.clear();
}

void CLoadScreen::Update(float dt) {
  VuskScreen::Update(dt);
  // A closing or dead screen only fades: no cursor change, loading or input.
  if (m_destroyAfterFade || IsDead()) return;
  // The cursor is hidden on every frame of the wait and the loading, and shown again once loading
  // is done.
  SetCursorVisible(false);
  m_elapsed += dt;
  if (m_elapsed < kWaitTime) return;
  // The same as progress >= 870: starting from 0 in steps of 5, that is 174 loading frames after
  // the wait.
  if (m_progress > kProgressEnd - 1) {
    SetCursorVisible(true);
    ShowPrompt();
    if (startscreens::KeyPressedThisFrame()) OpenIntro();
    return;
  }
  LoadStep();
}

// One step per frame; the step's work is chosen by the progress before it
// moves on.
void CLoadScreen::LoadStep() {
  // Each case is a multiple of 5, so each runs exactly once: 150 on the 31st step, 650 on the
  // 131st. The intro's data is loaded here, before the intro screen exists.
  switch (m_progress) {
    case 150:
      Precache(254);
      break;
    case 300:
      Precache(255);
      break;
    case 450:
      Precache(256);
      break;
    case 650: {
      CScriptManager* host = CScriptManager::GetInstance();
      host->DoFile(kIntroScript);
      host->CallFunction("LoadIntroData");
      break;
    }
    case 700:
      Precache(257);
      break;
    default:
      break;
  }
  m_progress += kProgressStep;
}

void CLoadScreen::ShowPrompt() {
  // Update calls this on every frame after loading; the per-run flag makes the text change and the
  // effector happen only once.
  if (g_promptShown) return;
  g_promptShown = true;
  m_text->SetText(EngineTextOrKey("PRESS_ANY_KEY"));
  // The prompt pulses for ever: full, dimmer, dimmest and back every 2 s.
  auto* pulse = new CAnimationEffector;
  pulse->SetMode(CAnimationEffector::kModeLoop);
  pulse->SetKey(OrvexFramework::CAnimationEffector::kOpacity, 0.0f, 1.0f);
  pulse->SetKey(OrvexFramework::CAnimationEffector::kOpacity, 0.5f, 0.8f);
  pulse->SetKey(OrvexFramework::CAnimationEffector::kOpacity, 1.0f, 0.6f);
  pulse->SetKey(OrvexFramework::CAnimationEffector::kOpacity, 1.5f, 0.8f);
  pulse->SetKey(OrvexFramework::CAnimationEffector::kOpacity, 2.0f, 1.0f);
  pulse->AttachTo(m_text);
  pulse->Play();
  if (EntityManager* manager = GetManager()) manager->AddEntity(pulse);
}

void CLoadScreen::OpenIntro() {
  auto* intro = new CIntroScreen;
  intro->SetOpacity(0.0f);
  intro->ScreenShow();
  intro->SetZ(-1.0f);
  // Gone in the next entity-manager update, without a fade.
  Destroy();
}

void CLoadScreen::Render() {
  // Every sprite takes the same white at the screen's current opacity, so they all fade together.
  const uint32_t colour = startscreens::WhiteAtOpacity(GetScrOpacity());
  if (kesSprite* background = startscreens::FindEngineSprite("LoadBackground")) {
    background->SetColor(colour);
    background->Render(0.0f, 0.0f);
  }
  if (kesSprite* border = startscreens::FindEngineSprite("LoadBorder")) {
    border->SetColor(colour);
    border->Render(512.0f, 700.0f);
  }
  kesSprite* line = startscreens::FindEngineSprite("ProgressLine");
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
  if (line) {
    line->GetTextureRect(&x, &y, &w, &h);
    // Later draws read the rectangle that this Render narrows below, so only the first read gives
    // the full width.
    if (!g_lineWidthTaken) {
      g_lineWidth = w;
      g_lineWidthTaken = true;
    }
  }
  // For example, with a full width of 600 at progress 435, p = 435 × 600 / 870 = 300. At 870, p is
  // the full width; until the line sprite is found, p stays 0.
  const float p = float(m_progress) * g_lineWidth / float(kProgressEnd);
  if (kesSprite* ball = startscreens::FindEngineSprite("ProgressBall")) {
    ball->SetColor(colour);
    ball->Render(100.0f + p, 700.0f);
  }
  if (line) {
    // Keeps the texture's origin and height and cuts its width to p, so the line shows only the
    // loaded share.
    line->SetTextureRect(x, y, p, h);
    line->SetColor(colour);
    line->Render(512.0f, 700.0f);
  }
}

}  // namespace OrvexFramework
