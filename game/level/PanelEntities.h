// Small pieces shared by the game panel's parts: making sprites and effectors, the hover test and caption
// fade, sounds.
#pragma once
#include <string>

class SpriteExEntity;
class TextEntity;
class VuskAnimationEffector;
class kesAnimation;

namespace OrvexFramework {
class CEntity;
}  // namespace OrvexFramework

// A sprite entity of the named texture (none for an empty name) at (x, y)
// on the layer, in the entity manager.
SpriteExEntity* NewSpriteEntity(const std::string& name, const std::string& texture, float x, float y, float layer);

namespace panelentities {

// Icons are at most this many pixels across.
constexpr float kIconSize = 80.0f;
// A cube or a tool slot is hovered within this many pixels of its middle.
constexpr float kHoverBox = 40.0f;
constexpr const char* kCaptionFont = "GamePanelCubeItemCaptionFont";

void AddToManager(OrvexFramework::CEntity* entity);
void PlaySound(const char* name);
// Active, alive and not paused.
bool IsRunning(const VuskAnimationEffector* effector);
VuskAnimationEffector* NewEffector(OrvexFramework::CEntity* target);
// A hover change fades the caption in (0.4 s from transparent) or out
// (0.75 s from opaque), from where it is now.
void FadeCaption(VuskAnimationEffector* fade, TextEntity* caption, bool in);
bool MouseNear(const OrvexFramework::CEntity* entity, float mx, float my);
void MousePosition(float* x, float* y);
// The scale that brings a picture down to icon size (1 when it fits).
float IconScaleFor(const kesAnimation* picture);

}  // namespace panelentities
