/*
 * Implements a push button with three looks (up, over and down) that carries a caption text and a
 * hand-cursor sprite as children. It reports hover and press changes to a listener and to bound
 * script callbacks. Both constructors set defaults, resolve sprites through the engine's resource
 * manager, create the children, and only then register the button with the entity manager. Each
 * update copies the local rectangle into the GUI rectangle, turns a held hot key into a press and
 * moves the hand cursor to the mouse. Hit tests use the rectangle, unless it has zero width and a
 * sprite has been drawn, in which case the drawn sprite's texels decide.
 */
#include "src/Base/Entity/ButtonExEntity.h"

#include <cmath>

#include "engine/kes.h"
#include "engine/kesResourceManager.h"
#include "engine/kesSprite.h"
#include "engine/kesStringTable.h"
#include "engine/kesVector.h"
#include "framework/ButtonListener.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/FontTable.h"
#include "framework/SpriteEntity.h"
#include "framework/StringManager.h"
#include "framework/TextEntity.h"
#include "framework/base/Utils.h"
#include "framework/script/ScriptManager.h"

using OrvexFramework::CButtonListener;
using OrvexFramework::CEngine;
using OrvexFramework::CEntity;
using OrvexFramework::CSpriteEntity;

namespace {

// Depth and layer for the hand cursor, far above the depth of 1 that SetDefaults gives the button.
constexpr float kHandCursorZ = 100000.0f;
constexpr float kHandCursorLayer = 1000000.0f;

// Null when the entity has no engine, in which case AddToManager adds nothing.
EntityManager* ManagerOf(const CEntity& entity) {
  CEngine* engine = entity.GetEngine();
  return engine ? engine->GetEntityManager() : nullptr;
}

kesResourceManager* ResourcesOf(const CEntity& entity) {
  CEngine* engine = entity.GetEngine();
  return engine ? engine->GetResourceManager() : nullptr;
}

void AddToManager(const CEntity& owner, CEntity* entity) {
  if (EntityManager* manager = ManagerOf(owner)) manager->AddEntity(entity);
}

// A float attribute of the element; a missing one counts as 0.
float FloatAttribute(const XMLDocument::XMLElement& element, const std::string& name) {
  const XMLDocument::AttributePtr attribute = element.GetAttribute(name);
  return attribute ? StringToFloat(attribute->GetText()) : 0.0f;
}

// The engine string table's text for the key; none gives the empty text.
std::string EngineText(const CEntity& entity, const std::string& key) {
  CEngine* engine = entity.GetEngine();
  const StringManager* strings = engine ? engine->GetStringManager() : nullptr;
  const kesStringTable* table = strings ? strings->GetTable() : nullptr;
  const char* text = table ? table->GetString(key.c_str()) : nullptr;
  return text ? text : "";
}

}  // namespace

// Tests a point against the sprite's picture. The point is moved into the entity's frame, turned
// back by its angle, divided by its scale and shifted by the hot spot, then looked up in the
// texture rectangle. Only a texel whose top byte is nonzero counts as a hit. Example: entity at
// (100,100), scale 2, angle 0, hot spot (16,16), point (110,90). The local point is (10,-10), so
// px = 5+16 = 21 and py = -5+16 = 11, and the texel read is (tx+21, ty+11). A missing sprite,
// texture or engine gives false.
bool ButtonTexelHit(const CEntity& entity, const kesSprite* sprite, float x, float y) {
  if (!sprite || !sprite->GetTexture()) return false;
  CEngine* engine = entity.GetEngine();
  KES* kes = engine ? engine->GetKES() : nullptr;
  if (!kes) return false;
  const float scaleX = entity.GetScrScaleX();
  const float scaleY = entity.GetScrScaleY();
  // A picture of no width or height covers no texel; dividing by its scale
  // would give infinities.
  if (scaleX == 0.0f || scaleY == 0.0f) return false;
  kesVector local(x - entity.GetScrX(), y - entity.GetScrY());
  local.Rotate(-entity.GetScrAngle());
  const double px = double(local.x) / double(scaleX) + double(sprite->GetHotX());
  const double py = double(local.y) / double(scaleY) + double(sprite->GetHotY());
  float tx = 0, ty = 0, tw = 0, th = 0;
  sprite->GetTextureRect(&tx, &ty, &tw, &th);
  const long long rectW = static_cast<long long>(tw);
  const long long rectH = static_cast<long long>(th);
  // Compared before converting, so no infinity, NaN or huge value becomes
  // an integer. Truncation toward zero keeps points just left of or above
  // the rectangle (between -1 and 0) in its first column or row.
  if (!(px > -1.0 && py > -1.0 && px < double(rectW) && py < double(rectH))) return false;
  const long long u = static_cast<long long>(px);
  const long long v = static_cast<long long>(py);
  const long long texelX = static_cast<long long>(tx) + u;
  const long long texelY = static_cast<long long>(ty) + v;
  if (texelX < 0 || texelY < 0 || texelX >= kes->Texture_GetWidth(sprite->GetTexture(), false) ||
      texelY >= kes->Texture_GetHeight(sprite->GetTexture(), false))
    return false;  // outside the texture: transparent
  const HTEXTURE texture = sprite->GetTexture();
  // Locks a single 1x1 texel and unlocks it after reading; a failed lock counts as a miss.
  const uint32_t* texel = kes->Texture_Lock(texture, true, int(texelX), int(texelY), 1, 1);
  if (!texel) return false;
  const bool hit = (*texel >> 24) != 0;
  kes->Texture_Unlock(texture);
  return hit;
}

// Searches only the direct children, and a null child never matches. This tells whether the stored
// caption or cursor pointer still names a child of this button.
bool IsChildOf(const CEntity& entity, const CEntity* child) {
  if (!child) return false;
  for (const CEntity* c : entity.GetChildren())
    if (c == child) return true;
  return false;
}

// Creates the cursor hidden, as a child named after the button, with the "HandCursor" sprite. It
// gets no sprite without a resource manager, and the manager gets the cursor only when the button
// has an engine.
CSpriteEntity* MakeButtonHandCursor(CEntity& button) {
  auto* cursor = new CSpriteEntity;
  cursor->AttachTo(&button);
  cursor->SetName(button.GetName() + "_Button_HandCursor");
  kesResourceManager* resources = ResourcesOf(button);
  cursor->SetSprite(resources ? resources->GetSprite("HandCursor") : nullptr);
  cursor->SetVisible(false);
  cursor->SetZ(kHandCursorZ);
  cursor->SetLayer(kHandCursorLayer);
  AddToManager(button, cursor);
  return cursor;
}

// Puts the cursor at the mouse position. Nothing happens once the cursor is no longer the button's
// child, or when there is no engine.
void FollowMouse(CEntity& button, CSpriteEntity* cursor) {
  if (!IsChildOf(button, cursor)) return;
  CEngine* engine = button.GetEngine();
  KES* kes = engine ? engine->GetKES() : nullptr;
  if (!kes) return;
  float mx = 0, my = 0;
  kes->Input_GetMousePos(&mx, &my);
  cursor->SetXY(mx, my);
  cursor->OnPositionChanged();
}

// ---- Callbacks ----

void ButtonCallbacks::SetOnMouseDown(const std::string& functionName) {
  // Binding by name replaces any earlier press callback.
  m_onDown = BindScriptFunctionCall(functionName);
}

// Drops all four script callbacks; the listener pointer stays.
void ButtonCallbacks::ClearCallbacks() {
  m_onDown = nullptr;
  m_onUp = nullptr;
  m_onEnter = nullptr;
  m_onLeave = nullptr;
}

namespace {

// Runs a copy: the callback may replace itself (a script function that
// binds another one) while it runs.
void Run(const ButtonCallbacks::Callback& callback) {
  if (!callback) return;
  const ButtonCallbacks::Callback copy = callback;
  copy();
}

}  // namespace

// The listener hears first, then the script callback: enter when over, leave otherwise.
void ButtonCallbacks::ReportHover(const std::string& name, bool over) {
  if (over) {
    if (m_listener) m_listener->ButtonMouseOver(name);
    Run(m_onEnter);
  } else {
    if (m_listener) m_listener->ButtonMouseOut(name);
    Run(m_onLeave);
  }
}

// Press and release take the same path: first the listener, then the callback.
void ButtonCallbacks::ReportButton(const std::string& name, bool down) {
  if (down) {
    if (m_listener) m_listener->ButtonPress(name);
    Run(m_onDown);
  } else {
    if (m_listener) m_listener->ButtonRelease(name);
    Run(m_onUp);
  }
}

// ---- ButtonExEntity ----

void ButtonExEntity::SetDefaults(CButtonListener* listener) {
  // A zero rectangle has x1 == x2, which hands hit tests to the drawn sprite's texels (see
  // TestPoint).
  m_localRect = kesRect(0, 0, 0, 0);
  m_listener = listener;
  SetXY(0.0f, 0.0f);
  OnPositionChanged();
  SetZ(1.0f);
}

void ButtonExEntity::MakeCaption() {
  m_caption = new TextEntity("", nullptr);
  m_caption->SetName(GetName() + "_Button_Caption");
  m_caption->AttachTo(this);
  m_caption->SetXY(0.0f, 0.0f);
  m_caption->SetZ(1.0f);
  AddToManager(*this, m_caption);
}

void ButtonExEntity::MakeHandCursor() { m_handCursor = MakeButtonHandCursor(*this); }

// The name is set first, so the caption and cursor made below take it in their own names.
// Registration with the manager comes last, after the children exist.
ButtonExEntity::ButtonExEntity(const std::string& up, const std::string& over, const std::string& down,
                               const std::string& name, CButtonListener* listener) {
  SetName(name);
  SetDefaults(listener);
  if (!up.empty()) SetSpriteUp(up);
  if (!over.empty()) SetSpriteOver(over);
  if (!down.empty()) SetSpriteDown(down);
  MakeCaption();
  MakeHandCursor();
  AddToManager(*this, this);
}

// Attributes are read in document order and unknown keys are skipped. Each "x" or "y" moves the
// button at once.
ButtonExEntity::ButtonExEntity(const XMLDocument::XMLElement& element, CButtonListener* listener) {
  SetDefaults(listener);
  for (const XMLDocument::AttributePtr& attribute : element.GetAttributes()) {
    const std::string& key = attribute->GetName();
    const std::string& value = attribute->GetText();
    if (key == "sprite_up") {
      SetSpriteUp(value);
    } else if (key == "sprite_over") {
      SetSpriteOver(value);
    } else if (key == "sprite_down") {
      SetSpriteDown(value);
    } else if (key == "message") {
      SetName(value);
    } else if (key == "x") {
      SetX(StringToFloat(value));
      OnPositionChanged();
    } else if (key == "y") {
      SetY(StringToFloat(value));
      OnPositionChanged();
    } else if (key == "z") {
      SetZ(StringToFloat(value));
    }
  }
  // The children take the name the attributes gave.
  MakeCaption();
  MakeHandCursor();
  for (const XMLDocument::ElementPtr& child : element.GetChildren()) {
    if (child->GetName() == "rect") {
      // Any missing rect attribute counts as 0.
      const float x = FloatAttribute(*child, "x");
      const float y = FloatAttribute(*child, "y");
      const float w = FloatAttribute(*child, "w");
      const float h = FloatAttribute(*child, "h");
      // Sets both rectangles: the local one, which Update reapplies every frame, and the GUI one
      // right away. The GUI rectangle is placed at the screen position that the attributes above
      // set.
      SetRect(x, y, w, h);
      CGUIEntity::SetRect(GetScrX() + x, GetScrY() + y, w, h);
    } else if (child->GetName() == "caption") {
      for (const XMLDocument::AttributePtr& attribute : child->GetAttributes()) {
        const std::string& key = attribute->GetName();
        const std::string& value = attribute->GetText();
        if (key == "text_alias") {
          // Takes the text from the engine string table; an unknown key gives empty text.
          m_caption->SetText(EngineText(*this, value));
        } else if (key == "font") {
          m_caption->SetFontObject(FindFont(value));
        } else if (key == "x") {
          m_caption->SetX(StringToFloat(value));
          m_caption->OnPositionChanged();
        } else if (key == "y") {
          m_caption->SetY(StringToFloat(value));
          m_caption->OnPositionChanged();
        } else if (key == "z") {
          m_caption->SetZ(StringToFloat(value));
        }
      }
    }
  }
  AddToManager(*this, this);
}

// Drops the script callbacks while the button is still whole.
ButtonExEntity::~ButtonExEntity() { ClearCallbacks(); }

// Null for an empty name or when there is no resource manager.
kesSprite* ButtonExEntity::ResourceSprite(const std::string& name) const {
  kesResourceManager* resources = ResourcesOf(*this);
  return resources && !name.empty() ? resources->GetSprite(name.c_str()) : nullptr;
}

// Each setter may store null, which stops Render from drawing anything.
void ButtonExEntity::SetSpriteUp(const std::string& name) { m_up = ResourceSprite(name); }
void ButtonExEntity::SetSpriteOver(const std::string& name) { m_over = ResourceSprite(name); }
void ButtonExEntity::SetSpriteDown(const std::string& name) { m_down = ResourceSprite(name); }

// Stored as corners: (10, 20, 30, 40) gives x1 10, y1 20, x2 40, y2 60. Update turns this back
// into width 30 and height 40.
void ButtonExEntity::SetRect(float x, float y, float w, float h) { m_localRect = kesRect(x, y, x + w, y + h); }

TextEntity* ButtonExEntity::GetCaption() const { return IsChildOf(*this, m_caption) ? m_caption : nullptr; }

CSpriteEntity* ButtonExEntity::GetHandCursor() const {
  return IsChildOf(*this, m_handCursor) ? m_handCursor : nullptr;
}

void ButtonExEntity::Update(float dt) {
  // The GUI rectangle follows the screen position even while paused; only this step runs then.
  CGUIEntity::SetRect(GetScrX() + m_localRect.x1, GetScrY() + m_localRect.y1, m_localRect.x2 - m_localRect.x1,
                      m_localRect.y2 - m_localRect.y1);
  if (IsPaused()) return;
  CGUIEntity::Update(dt);
  CEngine* engine = GetEngine();
  KES* kes = engine ? engine->GetKES() : nullptr;
  // Reports a press on every update in which Input_KeyDown answers true for a nonzero hot key.
  if (m_hotKey != 0 && kes && kes->Input_KeyDown(m_hotKey)) OnLeftButton(true);
  FollowMouse(*this, m_handCursor);
}

void ButtonExEntity::Render() {
  if (!m_up || !m_over || !m_down) return;
  // Pressed beats hover, and hover beats up. While any sprite is missing, m_current keeps its old
  // value (null before the first draw), so TestPoint stays on the rectangle.
  m_current = m_pressed ? m_down : (m_hoverLook ? m_over : m_up);
  // The colour stays on the shared sprite.
  m_current->SetColor(OrvexFramework::DrawColor(0xFFFFFFFFu, GetScrOpacity()));
  m_current->RenderEx(GetScrX(), GetScrY(), GetScrAngle(), GetScrScaleX(), GetScrScaleY());
}

// Stop only pauses. Go also clears the pressed look, so a button paused while held comes back up.
void ButtonExEntity::Stop() { m_paused = true; }

void ButtonExEntity::Go() {
  m_paused = false;
  m_pressed = false;
}

void ButtonExEntity::OnDeactivate() {
  // Hides the cursor only while it is still this button's child.
  if (CSpriteEntity* cursor = GetHandCursor()) cursor->SetVisible(false);
}

void ButtonExEntity::OnMouseOver(bool over) {
  if (IsPaused()) return;
  // The look changes before the report, so callbacks see the new state.
  m_hoverLook = over;
  ReportHover(GetName(), over);
}

void ButtonExEntity::OnLeftButton(bool down) {
  if (IsPaused()) return;
  // Ignored while paused, so a paused button keeps its pressed state.
  m_pressed = down;
  ReportButton(GetName(), down);
}

bool ButtonExEntity::TestPoint(float x, float y) {
  // The rectangle test applies while paused, before the first draw, or once a rectangle with width
  // is set. Otherwise the sprite drawn last decides, texel by texel.
  if (IsPaused() || !m_current || m_localRect.x1 != m_localRect.x2) return CGUIEntity::TestPoint(x, y);
  return ButtonTexelHit(*this, m_current, x, y);
}
