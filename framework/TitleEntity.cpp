/*
 * Spells a title as one letter entity per character, each moved by an animation effector whose
 * keys depend on the chosen type and start 0.05 s later per letter. SetText lays the letters out
 * from a start x that centres the text, plays a sound, hands letters and effectors to the entity
 * manager, and answers when the last animation ends. Letters draw themselves through the named
 * font, saving and restoring its colour, rotation and scale.
 */
#include "framework/TitleEntity.h"

#include <algorithm>

#include "engine/kesFont.h"
#include "framework/AnimationEffector.h"
#include "framework/AudioManager.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/FontTable.h"
#include "framework/SpriteEntity.h"

namespace OrvexFramework {

namespace {

constexpr float kStagger = 0.05f;

// Gives the effector the keys of the type for a letter that starts after
// delay d at x; answers the time its animation ends, or -1 for a type
// without keys.
float SetKeys(CAnimationEffector* e, int type, float d, float x) {
  // Each SetKey gives a property its value at a time. Drop and bounce for the second letter (d =
  // 0.1): visible at 0.1, falls from -180 to 0 by 0.5, bounces to -15 and -8, holds until 4.1 and
  // fades out by 4.4, which is returned.
  switch (type) {
    case CTitleEntity::kDropAndBounce:
      e->SetKey(CAnimationEffector::kOpacity, 0.0f, 0.0f);
      e->SetKey(CAnimationEffector::kOpacity, d, 1.0f);
      e->SetKey(CAnimationEffector::kOpacity, d + 4.0f, 1.0f);
      e->SetKey(CAnimationEffector::kOpacity, d + 4.3f, 0.0f);
      e->SetKey(CAnimationEffector::kX, 0.0f, x);
      e->SetKey(CAnimationEffector::kY, 0.0f, -180.0f);
      e->SetKey(CAnimationEffector::kY, d + 0.4f, 0.0f);
      e->SetKey(CAnimationEffector::kY, d + 0.8f, -15.0f);
      e->SetKey(CAnimationEffector::kY, d + 1.2f, 0.0f);
      e->SetKey(CAnimationEffector::kY, d + 1.6f, -8.0f);
      e->SetKey(CAnimationEffector::kY, d + 2.0f, 0.0f);
      return d + 4.3f;
    // The letter grows to 1.3 and back to 1 within 0.2 s while nudged by (-3, 3) and back, then
    // fades out by d + 2.5.
    case CTitleEntity::kPop:
      e->SetKey(CAnimationEffector::kOpacity, 0.0f, 0.0f);
      e->SetKey(CAnimationEffector::kOpacity, d, 1.0f);
      e->SetKey(CAnimationEffector::kOpacity, d + 2.2f, 1.0f);
      e->SetKey(CAnimationEffector::kOpacity, d + 2.5f, 0.0f);
      e->SetKey(CAnimationEffector::kScale, 0.0f, 0.0f);
      e->SetKey(CAnimationEffector::kScale, d + 0.1f, 1.3f);
      e->SetKey(CAnimationEffector::kScale, d + 0.2f, 1.0f);
      e->SetKey(CAnimationEffector::kX, 0.0f, x);
      e->SetKey(CAnimationEffector::kX, d + 0.1f, x - 3.0f);
      e->SetKey(CAnimationEffector::kX, d + 0.2f, x);
      e->SetKey(CAnimationEffector::kY, 0.0f, 0.0f);
      e->SetKey(CAnimationEffector::kY, d + 0.1f, 3.0f);
      e->SetKey(CAnimationEffector::kY, d + 0.2f, 0.0f);
      return d + 2.5f;
    // Hidden until d, fades in over 0.2 s and out by d + 2.8.
    case CTitleEntity::kFade:
      e->SetKey(CAnimationEffector::kOpacity, 0.0f, 0.0f);
      e->SetKey(CAnimationEffector::kOpacity, d, 0.0f);
      e->SetKey(CAnimationEffector::kOpacity, d + 0.2f, 1.0f);
      e->SetKey(CAnimationEffector::kOpacity, d + 2.5f, 1.0f);
      e->SetKey(CAnimationEffector::kOpacity, d + 2.8f, 0.0f);
      return d + 2.8f;
    // An unknown type leaves the letter without keys, and -1 keeps it from setting the result.
    default:
      return -1.0f;
  }
}

}  // namespace

// ---- Letter ----

CLetterEntity::CLetterEntity(char character, const std::string& fontName)
    : m_character(character), m_fontName(fontName) {}

CLetterEntity::~CLetterEntity() = default;

void CLetterEntity::Render() {
  kesFontEx* font = FindFont(m_fontName);
  if (!font) return;
  const uint32_t color = font->GetColor();
  const float rotation = font->GetRotation();
  const float scale = font->GetScale();
  const float ownScale = GetScale();
  // The letter is white faded by its screen opacity; the font's colour is not used.
  font->SetColor(DrawColor(0xFFFFFFFFu, GetScrOpacity()));
  font->SetRotation(GetAngle());
  font->SetScale(ownScale);
  // Drawn above its position by 30 per unit of scale plus 20: 50 pixels at scale 1.
  font->RenderFormatted(GetScrX(), GetScrY() - 30.0f * ownScale - 20.0f, KESTEXT_LEFT, "%c", m_character);
  font->SetRotation(rotation);
  font->SetScale(scale);
  font->SetColor(color);
}

// ---- Title ----

CTitleEntity::CTitleEntity() = default;

CTitleEntity::~CTitleEntity() = default;

float CTitleEntity::SetText(const std::string& text, const std::string& fontName, int type) {
  kesFontEx* font = FindFont(fontName);
  // The start x centres the text around 20: a 200-pixel text starts at -80; without the font, all
  // letters start at 20.
  float x = 20.0f - (font ? font->GetStringWidth(text.c_str()) : 0.0f) / 2.0f;
  float result = 0.0f;
  CEngine* engine = GetEngine();
  // The sound plays only when this entity's engine is the global one and has an audio manager.
  if (engine && engine == GetGlobalEngine() && engine->GetAudioManager())
    engine->GetAudioManager()->PlaySound("OnTitleLetterAppear", false);
  EntityManager* manager = GetManager();
  // The letters and their effectors belong to the entity manager; without
  // one nobody would own them.
  if (!manager) return 0.0f;
  for (size_t i = 0; i < text.size(); ++i) {
    // The n-th letter starts 0.05 s after the one before it.
    const float d = float(i) * kStagger;
    auto* letter = new CLetterEntity(text[i], fontName);
    m_letters.push_back(letter);
    letter->AttachTo(this);
    // Attached to the title, so x is relative to it.
    letter->SetXY(x, 0.0f);
    letter->SetScale(1.0f);
    manager->AddEntity(letter);

    auto* effector = new CAnimationEffector;
    effector->AttachTo(letter);
    effector->SetMode(0);
    const float end = SetKeys(effector, type, d, x);
    // The last letter with keys ends latest because d grows, so its end is the answer; empty text
    // or a type without keys answers 0.
    if (end >= 0.0f) result = end;
    effector->Play();
    manager->AddEntity(effector);

    const char single[2] = {text[i], '\0'};
    // The next letter starts after this character's width; without the font the letters all share
    // one x.
    if (font) x += font->GetStringWidth(single);
  }
  return result;
}

}  // namespace OrvexFramework
