/*
 * Builds the demo scene's texts and picture once in Start, keeping them in one heap State, and
 * draws them in Render until Stop frees them. Text comes from the engine string table, the column
 * font comes from the font table, and the caption font comes from the resource cache.
 */
#include "DemoText.h"

#include <memory>
#include <string>

#include "engine/kes.h"
#include "engine/kesAnimation.h"
#include "engine/kesFont.h"
#include "engine/kesStringTable.h"
#include "framework/FontTable.h"
#include "framework/ResourceManager.h"
#include "framework/StringManager.h"
#include "framework/TextUtils.h"
#include "framework/script/ScriptManager.h"

namespace demotext {

namespace {

constexpr const char* kColumnFont = "TextFont";
constexpr float kColumnX = 24.0f;
constexpr float kColumnY = 250.0f;
constexpr float kColumnWidth = 256.0f;

// Everything Start builds lives here. Stop deletes it as a whole, before the fonts and resources
// it points to are cleared.
struct State {
  std::unique_ptr<StringManager> strings;
  CResourceManager::FontPointer systemFont;
  std::string paragraph;  // wrapped
  std::string caption;
  // A copy of the script's picture: it holds the texture as long as it lives.
  std::unique_ptr<CAnimation> picture;
};

State* g_state = nullptr;

// A missing table or entry falls back to the key itself. For example, "DEMO_CAPTION" is then drawn
// literally.
std::string Text(const StringManager& strings, const char* key) {
  const kesStringTable* table = strings.GetTable();
  const char* text = table ? table->GetString(key) : nullptr;
  return text ? text : key;
}

}  // namespace

void Start() {
  g_state = new State;
  State& s = *g_state;
  // This engine reference is needed only to find the language file and is released right after.
  KES* kes = kesCreate(KES_VERSION);
  s.strings = std::make_unique<StringManager>();
  s.strings->Load(StringManager::GetLanguageFile(kes));
  kes->Release();

  LoadFont(kColumnFont, "data\\Font\\Main.fnt");
  if (kesFontEx* font = FindFont(kColumnFont)) font->SetColor(0xFFE8F0FF);
  // The paragraph is wrapped once at start to the 256-pixel column, with zero tracking.
  s.paragraph = AddNewLineMarkersByWidth(kColumnFont, 0.0f, Text(*s.strings, "DEMO_PARAGRAPH"), kColumnWidth);
  s.caption = Text(*s.strings, "DEMO_CAPTION");
  s.systemFont = CResourceManager::FontPointer(CResourceManager::GetInstance(), "SystemFont");
  if (CAnimation* picture = CScriptManager::GetInstance()->CallFunction<CAnimation*>("GetDemoPicture"))
    s.picture = std::make_unique<CAnimation>(*picture);
}

void Render() {
  // Render before Start or after Stop draws nothing.
  if (!g_state) return;
  const State& s = *g_state;
  if (kesFontEx* font = FindFont(kColumnFont)) font->Render(kColumnX, kColumnY, KESTEXT_LEFT, s.paragraph.c_str());
  if (kesFont* font = s.systemFont.GetValue()) font->Render(512, 84, KESTEXT_CENTER, s.caption.c_str());
  if (s.picture) s.picture->RenderEx(880, 590, 0.0f, 0.5f);
}

void Stop() {
  // The state goes first, so its font pointer and picture copy are released while the cache and
  // fonts still exist.
  delete g_state;
  g_state = nullptr;
  CResourceManager::GetInstance()->Clear();
  DeleteAllFonts();
}

}  // namespace demotext
