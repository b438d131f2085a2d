/*
 * Builds text entities from code or from an XML element, draws their text through a shared bitmap
 * font, and measures it. Because the font object is shared, Render and GetWidth save its scale,
 * rotation, tracking, spacing and colour (Render also its blend mode), set the entity's own
 * values, use the font, and put the saved values back. The local rectangle from SetRect or the XML
 * "rect" child is placed again at the screen position on every Update, so the GUI rectangle
 * follows the entity. Mouse over and out reach the listener by the entity's name unless it is
 * paused or has no listener.
 */
#include "framework/TextEntity.h"

#include "engine/kes.h"
#include "engine/kesAnimation.h"
#include "engine/kesFont.h"
#include "engine/kesStringTable.h"
#include "framework/ButtonListener.h"
#include "framework/Engine.h"
#include "framework/FontTable.h"
#include "framework/SpriteEntity.h"
#include "framework/StringManager.h"
#include "base/Utils.h"
#include "base/HtmlLog.h"
#include "base/Profiler.h"

namespace {

// Both constructors start with this font, and its colour becomes the text colour.
constexpr const char* kDefaultFont = "GUITextFont";
// The most characters DrawnText keeps.
constexpr size_t kMaxDrawn = 1023;

}  // namespace

TextEntity::TextEntity(const std::string& name, OrvexFramework::CButtonListener* listener) : m_listener(listener) {
  SetName(name);
  // An empty local rectangle until SetRect or a "rect" child sets one.
  m_localRect = kesRect(0, 0, 0, 0);
  SetFont(kDefaultFont);
}

TextEntity::TextEntity(const XMLDocument::XMLElement& element, OrvexFramework::CButtonListener* listener)
    : TextEntity("", listener) {
  SetXY(0.0f, 0.0f);
  SetZ(1.0f);
  // Attributes apply in document order, so a "font" after a "color" resets the colour to the
  // font's, and of "text" and "text_alias" the later one wins.
  for (const XMLDocument::AttributePtr& attribute : element.GetAttributes()) {
    const std::string& name = attribute->GetName();
    const std::string& value = attribute->GetText();
    if (name == "message") {
      SetName(value);
    } else if (name == "x") {
      SetX(StringToFloat(value));
    } else if (name == "y") {
      SetY(StringToFloat(value));
    } else if (name == "z") {
      SetZ(StringToFloat(value));
    } else if (name == "font") {
      SetFont(value);  // the table's font; a missing one warns
    } else if (name == "text_alias") {
      SetText(EngineText(value, "TextEntity"));
    } else if (name == "text") {
      SetText(value);
    } else if (name == "alignment") {
      SetTextAlignment(FromString(value));
    } else if (name == "color") {
      SetTextColor(ParseColor(value.c_str()));
    } else if (name == "tracking") {
      SetTracking(StringToFloat(value));
    }
  }
  // A missing attribute reads as 0.
  auto number = [](const XMLDocument::XMLElement& child, const char* name) {
    const XMLDocument::AttributePtr attribute = child.GetAttribute(name);
    return attribute ? StringToFloat(attribute->GetText()) : 0.0f;
  };
  for (const XMLDocument::ElementPtr& child : element.GetChildren()) {
    const std::string& name = child->GetName();
    if (name == "border") {
      SetBorder(number(*child, "w"), number(*child, "h"));
    } else if (name == "clipping") {
      // The clip rectangle is fixed against the parent's screen position at this moment.
      EnableClipping(number(*child, "x"), number(*child, "y"), number(*child, "w"), number(*child, "h"));
    } else if (name == "rect") {
      const float x = number(*child, "x"), y = number(*child, "y");
      // kesRect holds corners, so width and height become x2 and y2.
      m_localRect = kesRect(x, y, x + number(*child, "w"), y + number(*child, "h"));
    }
  }
}

TextEntity::~TextEntity() = default;

std::string TextEntity::EngineText(const std::string& key, const std::string& caller) {
  // A null answer means the table lacks the key; a found text is copied into the result.
  if (const char* text = FindEngineString(key)) return text;
  CHtmlLog::GetInstance()->Warning(caller + " : no text for the key \"" + key + "\"");
  return std::string();
}

std::string TextEntity::DrawnText(const std::string& text) {
  std::string drawn;
  drawn.reserve(text.size());
  // The limit counts output characters: "50%% off" gives "50% off", and a lone '%' stays as it is.
  for (size_t i = 0; i < text.size() && drawn.size() < kMaxDrawn; ++i) {
    drawn += text[i];
    // The extra step skips the second '%' of a pair.
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') ++i;
  }
  return drawn;
}

void TextEntity::SetFont(const std::string& name) {
  kesFontEx* font = FindFont(name);
  if (!font) CHtmlLog::GetInstance()->Warning("TextEntity::SetFont : no font \"" + name + "\"");
  SetFontObject(font);
}

void TextEntity::SetFontObject(kesFontEx* font) {
  m_font = font;
  // A null font keeps the previous colour.
  if (font) m_color = font->GetColor();
}

void TextEntity::SetTracking(float tracking) {
  m_tracking = tracking;
  m_trackingSet = true;
}

float TextEntity::GetTracking() const {
  // Without an own value or a font, the tracking is 0.
  if (m_trackingSet) return m_tracking;
  return m_font ? m_font->GetTracking() : 0.0f;
}

void TextEntity::SetSpacing(float spacing) {
  m_spacing = spacing;
  m_spacingSet = true;
}

void TextEntity::SetBorder(float width, float height) {
  m_borderWidth = width;
  m_borderHeight = height;
}

void TextEntity::EnableClipping(float x, float y, float w, float h) {
  const CEntity* parent = GetParent();
  m_clipping = true;
  // The rectangle is in absolute screen terms, so a later move of the parent does not move it.
  m_clipX = (parent ? parent->GetScrX() : 0.0f) + x;
  m_clipY = (parent ? parent->GetScrY() : 0.0f) + y;
  m_clipW = w;
  m_clipH = h;
}

void TextEntity::SetRect(float x, float y, float w, float h) {
  m_localRect = kesRect(x, y, x + w, y + h);
  // Update replaces this GUI rectangle each frame from the local rectangle.
  CGUIEntity::SetRect(GetScrX() + x, GetScrY() + y, w, h);
}

void TextEntity::Update(float dt) {
  CGUIEntity::Update(dt);
  // The hit area is recomputed every frame from the local rectangle, so a moved entity carries it
  // along; with no local rectangle set it has zero size at the screen position.
  CGUIEntity::SetRect(GetScrX() + m_localRect.x1, GetScrY() + m_localRect.y1, m_localRect.x2 - m_localRect.x1,
                      m_localRect.y2 - m_localRect.y1);
}

void TextEntity::OnMouseOver(bool over) {
  if (IsPaused() || !m_listener) return;
  if (over) {
    m_listener->ButtonMouseOver(GetName());
  } else {
    m_listener->ButtonMouseOut(GetName());
  }
}

float TextEntity::GetWidth() {
  if (!m_font) return 0.0f;
  // Box mode needs both border sizes other than -1: after SetBorder(200, -1) the text is measured,
  // not the border.
  if (m_borderWidth != -1.0f && m_borderHeight != -1.0f) return m_borderWidth;
  const float scale = m_font->GetScale();
  const float rotation = m_font->GetRotation();
  const float tracking = m_font->GetTracking();
  const float spacing = m_font->GetSpacing();
  const uint32_t color = m_font->GetColor();
  // Measured as Render draws it.
  m_font->SetScale(GetScrScale() * m_fontScale * scale);
  m_font->SetRotation(GetScrAngle());
  if (m_trackingSet) m_font->SetTracking(m_tracking);
  if (m_spacingSet) m_font->SetSpacing(m_spacing);
  const float width = m_font->GetStringWidth(DrawnText(m_text).c_str());
  m_font->SetScale(scale);
  m_font->SetRotation(rotation);
  m_font->SetTracking(tracking);
  m_font->SetSpacing(spacing);
  m_font->SetColor(color);
  return width;
}

void TextEntity::Render() {
  KES_PROFILE_ZONE("TextEntity::Render");
  // Empty text or no font draws nothing and leaves the font untouched.
  if (m_text.empty() || !m_font) return;
  kesFontEx* font = m_font;
  const int blend = font->GetBlendMode();
  const uint32_t color = font->GetColor();
  const float scale = font->GetScale();
  const float rotation = font->GetRotation();
  const float tracking = font->GetTracking();
  const float spacing = font->GetSpacing();

  font->SetScale(GetScrScale() * m_fontScale * scale);
  font->SetRotation(GetScrAngle());
  if (m_trackingSet) font->SetTracking(m_tracking);
  if (m_spacingSet) font->SetSpacing(m_spacing);
  // The entity's colour is faded by its screen opacity.
  font->SetColor(OrvexFramework::DrawColor(m_color, GetScrOpacity()));
  font->SetBlendMode(m_blend);

  OrvexFramework::CEngine* engine = GetEngine();
  KES* kes = engine ? engine->GetKES() : nullptr;
  // Clipping needs both the flag and an engine with a KES; the coordinates are truncated to whole
  // pixels.
  if (m_clipping && kes) kes->Gfx_SetClipping(int(m_clipX), int(m_clipY), int(m_clipW), int(m_clipH));
  // The text is never a format: "%s" passes it through as it is.
  const std::string drawn = DrawnText(m_text);
  // Either border still at -1 means free text; this matches the box test in GetWidth.
  if (m_borderWidth == -1.0f || m_borderHeight == -1.0f) {
    font->RenderFormatted(GetScrX(), GetScrY(), m_alignment, "%s", drawn.c_str());
  } else {
    // The box size follows the screen scale on each axis.
    font->RenderFormattedBox(GetScrX(), GetScrY(), GetScrScaleX() * m_borderWidth, GetScrScaleY() * m_borderHeight,
                             m_alignment, "%s", drawn.c_str());
  }
  // After drawing, clipping is set to the full 1024 x 768 rectangle.
  if (m_clipping && kes) kes->Gfx_SetClipping(0, 0, 1024, 768);

  // Every font setting changed above goes back, so other users of the font see it unchanged.
  font->SetBlendMode(blend);
  font->SetRotation(rotation);
  font->SetScale(scale);
  font->SetColor(color);
  font->SetTracking(tracking);
  font->SetSpacing(spacing);
}
