// The push button of screens, dialogs and the game panel: draws one of
// three shared sprites (up, over, down) and carries a caption text. The
// sprites belong to the resource manager and are looked up by name each
// time they are drawn or hit-tested: a resource group purged while the
// button lives (the main menu frees its groups as it goes, while the
// intro's skip button may still fade out) leaves no stale picture, and the
// next use loads it again. What
// it shares with the animated button (looks, reports, pause, hit test)
// lies in ButtonEntityBase.
#pragma once
#include <string>

#include "framework/XMLDocument.h"
#include "game/entities/ButtonEntityBase.h"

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
  // The sprite of the look drawn last; null before the first drawing.
  kesSprite* GetCurrentSprite() const;

 protected:
  // The sprite drawn last: a button never drawn is tested by its rectangle.
  const kesSprite* HitPicture() const override { return GetCurrentSprite(); }

 private:
  enum Look { kNone = -1, kUp, kOver, kDown };

  void MakeCaption();
  // The resource manager's sprite of that name (created again after a
  // purge), or null.
  kesSprite* ResourceSprite(const std::string& name) const;

  TextEntity* m_caption = nullptr;
  // The sprites' names by look; an empty or unknown name draws nothing.
  std::string m_names[3];
  Look m_drawn = kNone;
};
