// The steps of a comic scene as the scripts record them: show a character,
// let it speak a line, hide it, dim it. Each action carries its character's
// name and a duration and, when played, asks an executor (the comics
// manager) to do its work. A scene holds counted references to its actions.
#pragma once
#include <string>

#include "timer/RefCounted.h"

// Carries out the actions on the characters.
class IComicExecutor {
 public:
  virtual ~IComicExecutor() = default;
  // appearance 0: at the left as drawn; any other value: at the right,
  // mirrored. The character fades in over duration seconds.
  virtual void ExecuteShowCharacter(const std::string& name, int appearance, float duration) = 0;
  // The line goes to the open comic screen in the character's colour.
  virtual void ExecuteAddCharacterCue(const std::string& name, const std::string& text, float duration) = 0;
  // The character fades out over duration seconds.
  virtual void ExecuteHideCharacter(const std::string& name, float duration) = 0;
  // The character is dimmed.
  virtual void ExecuteFadeCharacter(const std::string& name, float duration) = 0;
};

class CComicAction : public RefCounted {
 public:
  CComicAction(const std::string& character, float duration) : m_duration(duration), m_character(character) {}

  // A blocking action ends the step it belongs to: the player sees its
  // result and the scene waits for input.
  virtual bool IsBlocking() const = 0;
  virtual void Execute(IComicExecutor* executor) const = 0;

  float GetDuration() const { return m_duration; }
  const std::string& GetCharacter() const { return m_character; }

 private:
  float m_duration;
  std::string m_character;
};

class CShowCharacterAction : public CComicAction {
 public:
  CShowCharacterAction(const std::string& character, int appearance, float duration)
      : CComicAction(character, duration), m_appearance(appearance) {}
  bool IsBlocking() const override { return false; }
  void Execute(IComicExecutor* executor) const override;
  int GetAppearance() const { return m_appearance; }

 private:
  int m_appearance;
};

class CAddCharacterCueAction : public CComicAction {
 public:
  CAddCharacterCueAction(const std::string& character, const std::string& text, float duration)
      : CComicAction(character, duration), m_text(text) {}
  // A line with text waits for the player; an empty one does not.
  bool IsBlocking() const override { return !m_text.empty(); }
  void Execute(IComicExecutor* executor) const override;
  const std::string& GetText() const { return m_text; }

 private:
  std::string m_text;
};

class CHideCharacterAction : public CComicAction {
 public:
  using CComicAction::CComicAction;
  bool IsBlocking() const override { return false; }
  void Execute(IComicExecutor* executor) const override;
};

class CFadeCharacterAction : public CComicAction {
 public:
  using CComicAction::CComicAction;
  bool IsBlocking() const override { return false; }
  void Execute(IComicExecutor* executor) const override;
};
