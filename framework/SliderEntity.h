// A horizontal slider of three entities: the slider, a bar that can be
// pressed, and a thumb that can be dragged along it. The slider's value is
// a fraction from 0 at the bar's left end to 1 at its right end; the slider
// keeps the value it last reported, so GetValue answers what the listener
// last heard.
#pragma once
#include <string>

#include "framework/Entity.h"
#include "framework/GUIEntity.h"
#include "framework/SliderListener.h"

class CSlEntity;
class CSlBarEntity;

class CSliderEntity : public OrvexFramework::CEntity, public CSlBarListener, public CSlListener {
 public:
  CSliderEntity(const std::string& name, SliderListener* listener);
  ~CSliderEntity() override;

  // Makes the thumb and the bar, attaches both to the slider and adds them
  // to the entity manager; the thumb lies above the bar (depth 1). Nothing
  // without an entity manager.
  virtual void Build();

  // Each child's GUI rectangle: that size, centred on the slider's screen
  // position.
  void SetThumbRect(float w, float h);
  void SetBarRect(float w, float h);
  // The resource sprites the children draw (none for an empty name).
  void SetThumbSprite(const std::string& name);
  void SetBarSprite(const std::string& name);

  // Stores the fraction clamped to [0, 1] (NaN as 0), places the thumb at
  // that fraction of the bar and reports it.
  void SetValue(float v);
  float GetValue() const { return m_value; }

  // The bar was pressed at fraction f: a new value is set; the thumb goes
  // to the mouse.
  void OnBarClicked(float f) override;
  // The thumb follows the mouse between the bar's ends; the fraction it
  // then stands at is stored and reported.
  void OnThumbMoved() override;

  // The children while they are alive and attached, else null.
  CSlEntity* GetThumb() const;
  CSlBarEntity* GetBar() const;

 protected:
  // The bar's ends in screen x; both are the slider's screen x without a
  // bar.
  void BarEnds(float* left, float* right) const;
  // Where the fraction lies between the bar's ends; 0 on a bar of no width.
  static float Fraction(float x, float left, float right);
  void Report(float value);
  bool IsChild(const OrvexFramework::CEntity* entity) const;
  // Attaches both and adds them to the entity manager; without a manager
  // both are deleted and false is answered.
  bool AddChildren(CSlEntity* thumb, CSlBarEntity* bar);

  SliderListener* m_listener;
  float m_value = 0.0f;
  CSlEntity* m_thumb = nullptr;
  CSlBarEntity* m_bar = nullptr;
};

// The thumb: pressed, it is dragged until the button goes up, telling the
// slider every frame.
class CSlEntity : public OrvexFramework::CGUIEntity {
 public:
  explicit CSlEntity(CSlListener* listener);
  ~CSlEntity() override;

  // The input step, then, while dragging, the slider told.
  void Update(float dt) override;
  // The named resource sprite at the screen position, faded with the
  // entity; nothing for an empty name.
  void Render() override;
  // A press starts a drag; anything else ends it.
  void OnLeftButton(bool down) override;
  virtual void SetSpriteName(const std::string& name) { m_spriteName = name; }

  const std::string& GetSpriteName() const { return m_spriteName; }
  bool IsDragging() const { return m_dragging; }

 protected:
  CSlListener* m_listener;
  std::string m_spriteName;
  bool m_dragging = false;
};

// The bar: a press tells the slider where along it the mouse is.
class CSlBarEntity : public OrvexFramework::CGUIEntity {
 public:
  explicit CSlBarEntity(CSlBarListener* listener);
  ~CSlBarEntity() override;

  void Render() override;
  void OnLeftButton(bool down) override;
  void SetSpriteName(const std::string& name) { m_spriteName = name; }
  const std::string& GetSpriteName() const { return m_spriteName; }

 private:
  CSlBarListener* m_listener;
  std::string m_spriteName;
};

namespace OrvexFramework {
// Draws the resource sprite of that name at the entity's screen position
// with its alpha set to the entity's screen opacity; the sprite's colour
// is put back afterwards. Nothing for an empty or unknown name.
void RenderNamedSprite(const CEntity& entity, const std::string& name);
}  // namespace OrvexFramework
