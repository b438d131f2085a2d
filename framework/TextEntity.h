// The entity that draws one text in one of the game's bitmap fonts, at its
// entity's screen transform (scaled, turned and faded with it), optionally
// word-wrapped into a box and clipped. It is a GUI entity, so it can tell a
// button listener when the mouse enters and leaves it.
#pragma once
#include <cstdint>
#include <string>

#include "engine/kesRect.h"
#include "framework/GUIEntity.h"
#include "framework/XMLDocument.h"

class kesFontEx;

namespace OrvexFramework {
class CButtonListener;
}

class TextEntity : public OrvexFramework::CGUIEntity {
 public:
  // The font "GUITextFont" and its colour.
  TextEntity(const std::string& name, OrvexFramework::CButtonListener* listener);
  // The same defaults, at (0, 0) and depth 1, then the element's
  // attributes in document order ("message", "x", "y", "z", "font",
  // "text_alias", "text", "alignment", "color", "tracking") and its child
  // elements "border" (w, h), "clipping" (x, y, w, h) and "rect" (x, y, w,
  // h; the local rectangle only). A missing value counts as 0.
  TextEntity(const XMLDocument::XMLElement& element, OrvexFramework::CButtonListener* listener);
  ~TextEntity() override;

  // The GUI input step, then the GUI rectangle placed again.
  void Update(float dt) override;
  void Render() override;
  void OnMouseOver(bool over) override;

  void SetText(const std::string& text) { m_text = text; }
  const std::string& GetText() const { return m_text; }
  // The table's font of that name and its colour. A name the table does
  // not hold leaves no font (nothing is drawn, the width is 0) and warns.
  void SetFont(const std::string& name);
  void SetFontObject(kesFontEx* font);
  kesFontEx* GetFont() const { return m_font; }
  void SetTextAlignment(int alignment) { m_alignment = alignment; }
  int GetTextAlignment() const { return m_alignment; }
  void SetTextColor(uint32_t color) { m_color = color; }
  uint32_t GetTextColor() const { return m_color; }
  void SetTracking(float tracking);
  // The own tracking when set, else the font's.
  float GetTracking() const;
  void SetSpacing(float spacing);
  void SetBorder(float width, float height);
  void SetFontScale(float factor) { m_fontScale = factor; }
  void SetBlendMode(int blend) { m_blend = blend; }
  // Fixed at the call: the parent's screen position plus (x, y).
  void EnableClipping(float x, float y, float w, float h);
  void DisableClipping() { m_clipping = false; }
  // The local rectangle and the GUI rectangle at the screen position.
  void SetRect(float x, float y, float w, float h);
  // The width the text is drawn with: the border width in box mode, else
  // the first line's width at the drawn scale, tracking and spacing.
  float GetWidth();

  // The text as it is drawn: "%%" becomes "%", every other character
  // stays, cut to 1023 characters.
  static std::string DrawnText(const std::string& text);
  // The engine string table's text for the key; a key it does not hold
  // gives the empty text and a Warning row naming the key and the caller.
  static std::string EngineText(const std::string& key, const std::string& caller);

 private:
  kesFontEx* m_font = nullptr;
  OrvexFramework::CButtonListener* m_listener = nullptr;
  std::string m_text;
  int m_alignment = 2;
  float m_borderWidth = -1.0f;
  float m_borderHeight = -1.0f;
  uint32_t m_color = 0xFFFFFFFF;
  float m_clipX = 0, m_clipY = 0, m_clipW = 0, m_clipH = 0;
  float m_tracking = 0.0f;
  float m_spacing = 0.0f;
  bool m_clipping = false;
  bool m_trackingSet = false;
  bool m_spacingSet = false;
  kesRect m_localRect;
  float m_fontScale = 1.0f;
  int m_blend = 2;
};
