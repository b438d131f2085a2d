#include "game/level/PlayField.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/kesAnimation.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "base/HtmlLog.h"
#include "base/Profiler.h"
#include "framework/script/ScriptManager.h"
#include "game/base/GameServices.h"
#include "game/base/GameManager.h"
#include "game/level/GameObject.h"
#include "game/level/PlayFieldScript.h"

CPlayField::CPlayField(const std::string& globalName, VuskScreen* owner) : m_owner(owner) {
  SetName(globalName);
  if (EntityManager* manager = GetManager()) manager->AddEntity(this);
  SetRect(0.0f, 0.0f, 1024.0f, 768.0f);
  SetPlayFieldGlobal(globalName, this);
}

CPlayField::~CPlayField() {
  if (!m_sceneFreed) {
    CHtmlLog::GetInstance()->Warning(
        "CPlayField::~CPlayField(): \"" + GetName() +
        "\" This level was destroyed by call CLevelScreen::Destroy() method. \n"
        "NOTE: CLevelScreen must be destroyed by calling CLevelScreen::ScreenDestroy() method.");
    Free();
  }
  CHtmlLog::GetInstance()->Info("Play field destroy - " + GetName());
  m_timer.Clear();
  // The objects outlive the list as children of the entity tree; they no
  // longer belong to a play field.
  for (CGameObject* object : m_objects) object->SetPlayField(nullptr);
  m_hovered = nullptr;
  m_ignored.clear();
  m_index.clear();
  m_objects.clear();
}

bool CPlayField::HoverEventsAllowed() {
  const OrvexFramework::CGameServices* app = OrvexFramework::GetGameServices();
  return !app || !app->IsCustomCursorEnabled() || app->IsCustomCursorVisible();
}

void CPlayField::Update(float dt) {
  KES_PROFILE_ZONE("CPlayField::Update");
  CGUIEntity::Update(dt);
  m_timer.Update(dt);
  OrvexFramework::CEngine* engine = GetEngine();
  const float mx = engine ? engine->GetMouseX() : m_lastMouseX;
  const float my = engine ? engine->GetMouseY() : m_lastMouseY;
  if (mx != m_lastMouseX || my != m_lastMouseY) {
    CallSceneMouseMove(m_lastMouseX, m_lastMouseY, mx, my);
    CGameObject* now = CGUIEntity::TestPoint(mx, my) ? FindObjectByPos(mx, my) : nullptr;
    CGameObject* before = m_hovered;
    m_hovered = now;
    if (HoverEventsAllowed() && before != now) {
      if (before) CallSceneObjectFunction("OnObjectMouseLeave", before);
      if (now) CallSceneObjectFunction("OnObjectMouseEnter", now);
    }
    m_lastMouseX = mx;
    m_lastMouseY = my;
  }
  if (m_hovered) CallSceneObjectFunction("DefaultOnObjectMouseEnter", m_hovered);
  CScriptManager::GetInstance()->CallFunction("OnUpdate", dt);
}

void CPlayField::Stop() { m_paused = true; }

void CPlayField::Go() { m_paused = false; }

void CPlayField::OnLeftButton(bool down) { OnLeftMouseButton(down); }

void CPlayField::OnRightButton(bool down) { OnRightMouseButton(down); }

void CPlayField::OnLeftMouseButton(bool down) {
  OrvexFramework::CEngine* engine = GetEngine();
  if (!engine) return;
  m_hovered = FindObjectByPos(engine->GetMouseX(), engine->GetMouseY());
  if (m_hovered) CallSceneObjectFunction(down ? "OnObjectMouseDown" : "OnObjectMouseUp", m_hovered);
}

void CPlayField::OnRightMouseButton(bool down) {
  OrvexFramework::CEngine* engine = GetEngine();
  if (!engine) return;
  m_hovered = FindObjectByPos(engine->GetMouseX(), engine->GetMouseY());
  if (m_hovered && m_rightButton)
    CallSceneObjectFunction(down ? "OnObjectRightMouseDown" : "OnObjectRightMouseUp", m_hovered);
}

bool CPlayField::Load(const std::string& scene, bool restore) {
  CHtmlLog::GetInstance()->Info("Play field loading - " + scene);
  SetName(scene);
  m_sceneFreed = false;
  // A file that fails is not asked for its "OnSceneLoad": the global may
  // still be another scene's.
  const bool loaded = CScriptManager::GetInstance()->DoFile(scene) && CallSceneLoad(restore);
  CHtmlLog::GetInstance()->Info("Play field loaded - " + scene);
  return loaded;
}

void CPlayField::Free() {
  CScriptManager::GetInstance()->CallFunction("OnSceneFree");
  m_sceneFreed = true;
  CHtmlLog::GetInstance()->Info("Play field scene free - " + GetName());
}

void CPlayField::ReloadScene() {
  CScriptManager::GetInstance()->DoFile(GetName());
  SetPlayFieldGlobal(GetName(), this);
}

void CPlayField::IgnoreOnTestPoint(const std::string& name) { m_ignored.insert(name); }

CGameObject* CPlayField::FindObjectByPos(float x, float y) {
  KES_PROFILE_ZONE("CPlayField::FindObjectByPos");
  CGameObject* best = nullptr;
  float bestZ = 0.0f;
  for (CGameObject* object : m_objects) {
    if (!object->IsVisible() || !(object->GetScrOpacity() > 0.0f)) continue;
    const kesAnimation* picture = object->GetAnimation();
    if (!picture) continue;
    const float w = picture->GetWidth(), h = picture->GetHeight();
    const float dx = x - object->GetScrX(), dy = y - object->GetScrY();
    // The whole frame diagonal serves as the radius.
    if (!(std::sqrt(w * w + h * h) * object->GetScrScale() > std::sqrt(dx * dx + dy * dy))) continue;
    if (m_ignored.count(object->GetName())) continue;
    if (!object->TestPoint(x, y)) continue;
    // Hits in list order; a stable sort by depth would leave the last of
    // the highest depth at the end: the same object as this scan.
    const float z = object->GetScrZ();
    if (!best || z >= bestZ) {
      best = object;
      bestZ = z;
    }
  }
  return best;
}

CGameObject* CPlayField::CreateObject(const std::string& name, kesAnimation* animation, float x, float y,
                                      float z, float rotation, float scaleX, float scaleY) {
  if (!animation) {
    CHtmlLog::GetInstance()->Error("CPlayField::CreateObject : No animation for the object \"" + name +
                                   "\"; no object is made.");
    return nullptr;
  }
  auto* object = new CGameObject(name, animation, x, y, z, rotation * 3.1415927f / 180.0f, scaleX, scaleY);
  object->AttachTo(this);
  object->SetPlayField(this);
  m_index[name] = m_objects.insert(m_objects.end(), object);
  return object;
}

bool CPlayField::HasObject(const std::string& name) const { return m_index.count(name) != 0; }

CGameObject* CPlayField::GetObject(const std::string& name) const {
  const auto found = m_index.find(name);
  return found == m_index.end() ? nullptr : *found->second;
}

void CPlayField::RemoveObject(const std::string& name) {
  const auto found = m_index.find(name);
  if (found == m_index.end()) return;
  CGameObject* object = *found->second;
  if (object == m_hovered) {
    if (HoverEventsAllowed()) CallSceneObjectFunction("OnObjectMouseLeave", object);
    m_hovered = nullptr;
  }
  // The scene's callback may have removed it already.
  const auto again = m_index.find(name);
  if (again == m_index.end() || *again->second != object) return;
  m_objects.erase(again->second);
  m_index.erase(again);
  object->SetPlayField(nullptr);
}

void CPlayField::DeleteObject(const std::string& name) {
  CGameObject* object = GetObject(name);
  if (!object) return;
  RemoveObject(name);
  object->Destroy();
}

void CPlayField::ForgetObject(CGameObject* object) {
  if (m_hovered == object) m_hovered = nullptr;
  for (auto it = m_index.begin(); it != m_index.end(); ++it)
    if (*it->second == object) {
      m_index.erase(it);
      break;
    }
  m_objects.remove(object);
}

namespace {

std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", double(value));
  return text;
}

}  // namespace

std::string CPlayField::SaveScene() {
  std::vector<std::string> lines;
  {
    std::ifstream file(GetName(), std::ios::binary);
    std::string line;
    while (std::getline(file, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
  }
  std::vector<std::string> generated;
  generated.push_back("-- CLEAR_ON_SAVE_BEGIN");
  generated.push_back("-- Do not edit code listed below (generated by the editor on each save)");
  generated.push_back("function LoadData()");
  const GameManager* game = GameManager::GetExisting();
  for (const CGameObject* object : m_objects) {
    const kesAnimation* anim = object->GetSceneAnimation();
    std::string path;
    if (game) {
      const auto found = game->GetAnimationPaths().find(anim);
      if (found != game->GetAnimationPaths().end()) path = found->second;
    }
    float tx, ty, w, h, hx, hy;
    anim->GetTextureRect(&tx, &ty, &w, &h);
    anim->GetHotSpot(&hx, &hy);
    const float speed = anim->GetSpeed();
    generated.push_back("\tlocal anim = CreateAnimation(\"" + path + "\", " + Number(tx) + ", " + Number(ty) +
                        ", " + Number(w) + ", " + Number(h) + ", " + std::to_string(anim->GetFrames()) +
                        ", " + Number(std::isfinite(speed) ? speed : 0.0f) + ")");
    generated.push_back("\tanim:SetHotSpot(" + Number(hx) + ", " + Number(hy) + ")");
    generated.push_back("\tanim:SetBlendMode(" + std::to_string(anim->GetBlendMode()) + ")");
    generated.push_back("\tanim:SetColor(\"" + anim->GetColorText() + "\")");
    generated.push_back("\tplay_field:CreateObject('" + object->GetName() + "', anim, " +
                        Number(object->GetX()) + ", " + Number(object->GetY()) + ", " +
                        Number(object->GetZ()) + ", " + Number(object->GetAngle() * 180.0f / 3.1415927f) +
                        ", " + Number(object->GetScaleX()) + ", " + Number(object->GetScaleY()) + ")");
  }
  generated.push_back("end");
  generated.push_back("");
  generated.push_back("function FreeData()");
  generated.push_back("end");
  generated.push_back("-- CLEAR_ON_SAVE_END");

  std::vector<std::string> result;
  bool inside = false, placed = false;
  for (const std::string& line : lines) {
    if (!inside && line == "-- CLEAR_ON_SAVE_BEGIN") {
      inside = true;
      continue;
    }
    if (inside) {
      if (line == "-- CLEAR_ON_SAVE_END") {
        inside = false;
        result.insert(result.end(), generated.begin(), generated.end());
        placed = true;
      }
      continue;
    }
    result.push_back(line);
  }
  // No (complete) marked part: the generated one goes at the end.
  if (!placed) result.insert(result.end(), generated.begin(), generated.end());
  std::string text;
  for (const std::string& line : result) text += line + "\n";
  return text;
}
