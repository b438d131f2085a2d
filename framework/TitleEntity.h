// A title whose letters fly in one after another: each character becomes a
// letter entity of its own, driven by a key-frame effector whose keys the
// title's animation type chooses.
#pragma once
#include <string>
#include <vector>

#include "framework/Entity.h"

namespace OrvexFramework {

// One character drawn in a font of the game font table, turned by its own
// angle and scaled by its own scale (not its parents').
class CLetterEntity : public CEntity {
 public:
  CLetterEntity(char character, const std::string& fontName);
  ~CLetterEntity() override;
  // Nothing when the table has no font of that name.
  void Render() override;

  char GetCharacter() const { return m_character; }
  const std::string& GetFontName() const { return m_fontName; }

 private:
  char m_character;
  std::string m_fontName;
};

class CTitleEntity : public CEntity {
 public:
  // Animation types of SetText.
  enum Type { kDropAndBounce = 0, kPop = 1, kFade = 2 };

  CTitleEntity();
  ~CTitleEntity() override;

  // Plays "OnTitleLetterAppear" once, then makes one letter per character,
  // side by side and centred on x = 20, each with its effector started;
  // letter i starts 0.05 s after letter i - 1. Answers the time in seconds
  // at which the last letter's animation ends; 0 for an empty text or a
  // type without keys. A font the table does not hold gives letters of no
  // width that draw nothing.
  float SetText(const std::string& text, const std::string& fontName, int type);

  // The letters made so far, in order. The entity manager owns them: an
  // entry is valid only while its letter lives.
  const std::vector<CLetterEntity*>& GetLetters() const { return m_letters; }

 private:
  std::vector<CLetterEntity*> m_letters;
};

}  // namespace OrvexFramework
