// The framework's own push button: three sprites cut from one texture and a
// caption from the engine string table in the resource font "Main", faint
// while the button is inactive. TriggerEntity makes it a two-state toggle
// that reports its state to a trigger listener.
#pragma once
#include <cstdint>
#include <string>

#include "framework/PushButton.h"

class kesSprite;

namespace OrvexFramework {

class CButtonEntity : public CPushButton {
 public:
  // No sprites, no caption, colour 0xFFFFFFFF. The listener may be null:
  // then nobody is told.
  CButtonEntity(const std::string& name, CButtonListener* listener);
  // Frees the three sprites.
  ~CButtonEntity() override;

  // The input step, then the hotkey (the last key pressed this frame).
  void Update(float dt) override;
  void Render() override;
  // Goes on and lets go of a press, and nothing else: the hover look stays
  // as the button last heard it.
  void Go() override;
  void OnMouseOver(bool over) override;
  void OnLeftButton(bool down) override;

  // Frees the sprites, then cuts up, over and down from the named texture
  // (resource group 0) at (x, y), (x, y + h) and (x, y + 2h), each w x h
  // with its hot spot at the centre.
  void CreateSprites(const std::string& texture, float x, float y, float w, float h);
  // A key of the engine string table; empty draws no caption.
  void SetCaption(const std::string& key) { m_captionKey = key; }
  const std::string& GetCaption() const { return m_captionKey; }
  void SetColor(uint32_t color) { m_color = color; }
  uint32_t GetColor() const { return m_color; }
  void SetHotKey(int key) { m_hotKey = key; }
  void SetCaptionOffset(float x, float y) {
    m_captionX = x;
    m_captionY = y;
  }
  // The entity's active flag: an inactive button draws a faint caption.
  bool IsEnabled() const { return IsActive(); }
  kesSprite* GetUpSprite() const { return m_up; }
  kesSprite* GetOverSprite() const { return m_over; }
  kesSprite* GetDownSprite() const { return m_down; }

 protected:
  void FreeSprites();

  std::string m_captionKey;
  uint32_t m_color = 0xFFFFFFFFu;
  kesSprite* m_up = nullptr;
  kesSprite* m_over = nullptr;
  kesSprite* m_down = nullptr;
  int m_hotKey = 0;
  float m_captionX = 0.0f;
  float m_captionY = 0.0f;
};

}  // namespace OrvexFramework

// Hears a toggle's state changes.
class TriggerListener {
 public:
  virtual ~TriggerListener() = default;
  virtual void TriggerStateChanged(const std::string& name, bool state) = 0;
};

class TriggerEntity : public OrvexFramework::CButtonEntity {
 public:
  // Off at first. Either listener may be null.
  TriggerEntity(const std::string& name, OrvexFramework::CButtonListener* listener, TriggerListener* trigger);
  ~TriggerEntity() override;

  // A press toggles the state; releases are ignored, so the toggle keeps
  // its pressed look while it is on.
  void OnLeftButton(bool down) override;
  // Going on presses the button, going off releases it; a change is told
  // to the trigger listener. The current state changes nothing.
  void SetState(bool state);
  bool GetState() const { return m_state; }

 private:
  bool m_state = false;
  TriggerListener* m_trigger = nullptr;
};
