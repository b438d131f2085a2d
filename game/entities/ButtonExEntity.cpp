/*
 * Builds the three-look push button, either from constructor arguments or from an XML element, and
 * draws it. Sprites are kept only as resource names and looked up through the engine's resource
 * manager each time they are used. Render picks the look from the press and hover state and
 * records it in m_drawn, which GetCurrentSprite, and so the hit test, reads afterwards. Both
 * constructors set the name first, then make the caption and the hand cursor (both named after the
 * button), and hand the button to the entity manager last.
 */
#include "game/entities/ButtonExEntity.h"

#include "engine/kesResourceManager.h"
#include "engine/kesSprite.h"
#include "engine/kesStringTable.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/FontTable.h"
#include "framework/SpriteEntity.h"
#include "framework/StringManager.h"
#include "framework/TextEntity.h"
#include "base/Utils.h"

using OrvexFramework::CButtonListener;
using OrvexFramework::CEngine;
using OrvexFramework::CEntity;

namespace {

// Null when the entity has no engine yet, so callers must check before use.
EntityManager* ManagerOf(const CEntity& entity) {
  CEngine* engine = entity.GetEngine();
  return engine ? engine->GetEntityManager() : nullptr;
}

// Without an engine or manager the entity is simply not added, and no error is raised.
void AddToManager(const CEntity& owner, CEntity* entity) {
  if (EntityManager* manager = ManagerOf(owner)) manager->AddEntity(entity);
}

// A float attribute of the element; a missing one counts as 0.
float FloatAttribute(const XMLDocument::XMLElement& element, const std::string& name) {
  // Example: an element with only "x" and "y" gives w = 0 and h = 0, so the local rectangle has no
  // width and the hit test falls back to the picture.
  const XMLDocument::AttributePtr attribute = element.GetAttribute(name);
  return attribute ? StringToFloat(attribute->GetText()) : 0.0f;
}

// The engine string table's text for the key; none gives the empty text.
std::string EngineText(const CEntity& entity, const std::string& key) {
  // Each link of the chain may be missing; any gap ends in the empty text rather than a null
  // string.
  CEngine* engine = entity.GetEngine();
  const StringManager* strings = engine ? engine->GetStringManager() : nullptr;
  const kesStringTable* table = strings ? strings->GetTable() : nullptr;
  const char* text = table ? table->GetString(key.c_str()) : nullptr;
  return text ? text : "";
}

}  // namespace

// Needs the final name, because the caption's name is the button name plus "_Button_Caption".
void ButtonExEntity::MakeCaption() {
  m_caption = new TextEntity("", nullptr);
  m_caption->SetName(GetName() + "_Button_Caption");
  m_caption->AttachTo(this);
  m_caption->SetXY(0.0f, 0.0f);
  m_caption->SetZ(1.0f);
  AddToManager(*this, m_caption);
}

// A sprite name that is empty is skipped, so the slot keeps its empty name and Render draws
// nothing until all three are set.
ButtonExEntity::ButtonExEntity(const std::string& up, const std::string& over, const std::string& down,
                               const std::string& name, CButtonListener* listener)
    : ButtonEntityBase(listener) {
  SetName(name);
  if (!up.empty()) SetSpriteUp(up);
  if (!over.empty()) SetSpriteOver(over);
  if (!down.empty()) SetSpriteDown(down);
  MakeCaption();
  MakeHandCursor();
  // Added last, once the children exist and are already in the manager.
  AddToManager(*this, this);
}

// Attributes are applied in document order; "x" and "y" refresh the GUI rectangle at once through
// OnPositionChanged.
ButtonExEntity::ButtonExEntity(const XMLDocument::XMLElement& element, CButtonListener* listener)
    : ButtonEntityBase(listener) {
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
  // Several "rect" children each overwrite the last one, and for caption attributes the last value
  // wins.
  for (const XMLDocument::ElementPtr& child : element.GetChildren()) {
    if (child->GetName() == "rect") {
      const float x = FloatAttribute(*child, "x");
      const float y = FloatAttribute(*child, "y");
      const float w = FloatAttribute(*child, "w");
      const float h = FloatAttribute(*child, "h");
      SetRect(x, y, w, h);
      SetScreenRect(x, y, w, h);
    } else if (child->GetName() == "caption") {
      for (const XMLDocument::AttributePtr& attribute : child->GetAttributes()) {
        const std::string& key = attribute->GetName();
        const std::string& value = attribute->GetText();
        if (key == "text_alias") {
          // The alias is a string-table key; a missing key leaves the caption empty.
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

ButtonExEntity::~ButtonExEntity() = default;

// An empty name never reaches the resource manager, so cleared slots cost no lookup.
kesSprite* ButtonExEntity::ResourceSprite(const std::string& name) const {
  CEngine* engine = GetEngine();
  kesResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
  return resources && !name.empty() ? resources->GetSprite(name.c_str()) : nullptr;
}

// A name the resource manager does not know is reported once, here, and
// not kept: later lookups would report it again every frame.
void ButtonExEntity::SetSpriteUp(const std::string& name) { m_names[kUp] = ResourceSprite(name) ? name : ""; }
// Same rule as SetSpriteUp: an unknown name clears the over slot.
void ButtonExEntity::SetSpriteOver(const std::string& name) { m_names[kOver] = ResourceSprite(name) ? name : ""; }
void ButtonExEntity::SetSpriteDown(const std::string& name) { m_names[kDown] = ResourceSprite(name) ? name : ""; }

kesSprite* ButtonExEntity::GetCurrentSprite() const {
  // Null before the first complete draw, and also when the drawn look's name has since been
  // cleared.
  return m_drawn == kNone ? nullptr : ResourceSprite(m_names[m_drawn]);
}

// Checked against the child list each call, so a caption that was destroyed elsewhere is not
// returned.
TextEntity* ButtonExEntity::GetCaption() const { return IsChildOf(*this, m_caption) ? m_caption : nullptr; }

void ButtonExEntity::Render() {
  kesSprite* sprites[3] = {ResourceSprite(m_names[kUp]), ResourceSprite(m_names[kOver]),
                           ResourceSprite(m_names[kDown])};
  // With any sprite missing, m_drawn keeps its last look, so the hit test still reads that
  // picture, or the rectangle if the button was never drawn.
  if (!sprites[kUp] || !sprites[kOver] || !sprites[kDown]) return;
  // A press wins over hover: pressed while hovered draws kDown.
  m_drawn = IsPressed() ? kDown : (IsHoverLook() ? kOver : kUp);
  kesSprite* current = sprites[m_drawn];
  // The colour stays on the shared sprite.
  current->SetColor(OrvexFramework::DrawColor(0xFFFFFFFFu, GetScrOpacity()));
  // Drawn with the same screen position, angle and scales that ButtonTexelHit maps the pointer
  // through.
  current->RenderEx(GetScrX(), GetScrY(), GetScrAngle(), GetScrScaleX(), GetScrScaleY());
}
