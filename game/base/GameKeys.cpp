#include "game/base/GameKeys.h"

#include "app/Application.h"
#include "engine/kes.h"
#include "framework/Engine.h"

namespace gamekeys {

namespace {

bool IsMouseButton(int key) { return key == KESK_LBUTTON || key == KESK_RBUTTON || key == KESK_MBUTTON; }

// The engine when the key may be read: always for a mouse button, for a
// keyboard key only while the keyboard is the game's.
KES* EngineFor(int key) {
  OrvexFramework::CEngine* engine = OrvexFramework::GetGlobalEngine();
  KES* kes = engine ? engine->GetKES() : nullptr;
  if (!kes) return nullptr;
  if (!IsMouseButton(key) && engine->IsKeyboardTaken()) return nullptr;
  return kes;
}

}  // namespace

bool KeyDown(int key) {
  KES* kes = EngineFor(key);
  return kes && kes->Input_KeyDown(key);
}

bool KeyHeld(int key) {
  KES* kes = EngineFor(key);
  return kes && kes->Input_GetKeyState(key);
}

int LastKey() {
  KES* kes = OrvexFramework::GetGlobalKES();
  if (!kes) return 0;
  const int key = kes->Input_GetKey();
  if (EngineFor(key)) return key;
  // A key typed into the console came last; a button pressed before it
  // still counts.
  for (int button : {KESK_LBUTTON, KESK_RBUTTON, KESK_MBUTTON})
    if (kes->Input_KeyDown(button)) return button;
  return 0;
}

std::string TypedText() {
  OrvexFramework::CEngine* engine = OrvexFramework::GetGlobalEngine();
  if (!engine) return std::string();
  if (auto* app = dynamic_cast<CApplication*>(engine)) return app->GetTypedText();
  KES* kes = engine->GetKES();
  const int code = kes && !engine->IsKeyboardTaken() ? kes->Input_GetChar() : 0;
  return code > 0 && code < 256 ? std::string(1, static_cast<char>(code)) : std::string();
}

}  // namespace gamekeys
