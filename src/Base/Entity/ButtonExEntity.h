// The push button of screens, dialogs and the game panel: draws one of
// three shared sprites (up, over, down) and carries a caption text. What
// it shares with the animated button (looks, reports, pause, hit test)
// lies in ButtonEntityBase.
#pragma once
#include <string>

#include "framework/XMLDocument.h"
#include "src/Base/Entity/ButtonEntityBase.h"

class kesSprite;
class TextEntity;

class ButtonExEntity : public ButtonEntityBase {
 public:
  // Sprites by resource name (an empty name leaves that sprite unset); the
  // caption, the hand cursor and the button itself go to the entity manager.
  ButtonExEntity(const std::string& up, const std::string& over, const std::string& down, const std::string& name,
                 OrvexFramework::CButtonListener* listener);
  // The form read from an XML element: attributes "sprite_up",
  // "sprite_over", "sprite_down", "message" (the name), "x", "y", "z";
  // children "rect" (x, y, w, h) and "caption" (text_alias, font, x, y, z).
  ButtonExEntity(const XMLDocument::XMLElement& element, OrvexFramework::CButtonListener* listener);
  ~ButtonExEntity() override;

  // Nothing unless all three sprites are set.
  void Render() override;

  void SetSpriteUp(const std::string& name);
  void SetSpriteOver(const std::string& name);
  void SetSpriteDown(const std::string& name);
  // Null once the caption is no longer this button's child.
  TextEntity* GetCaption() const;
  kesSprite* GetCurrentSprite() const { return m_current; }

 protected:
  // The sprite drawn last: a button never drawn is tested by its rectangle.
  const kesSprite* HitPicture() const override { return m_current; }

 private:
  void MakeCaption();
  kesSprite* ResourceSprite(const std::string& name) const;

  kesSprite* m_current = nullptr;
  TextEntity* m_caption = nullptr;
  kesSprite* m_up = nullptr;
  kesSprite* m_over = nullptr;
  kesSprite* m_down = nullptr;
};
