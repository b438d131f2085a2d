/*
 * Each action hands its stored character name and duration to the matching executor method, along
 * with its appearance or text for show and cue. Execute is const and only forwards.
 */
#include "game/comics/ComicActions.h"

void CShowCharacterAction::Execute(IComicExecutor* executor) const {
  executor->ExecuteShowCharacter(GetCharacter(), m_appearance, GetDuration());
}

void CAddCharacterCueAction::Execute(IComicExecutor* executor) const {
  executor->ExecuteAddCharacterCue(GetCharacter(), m_text, GetDuration());
}

void CHideCharacterAction::Execute(IComicExecutor* executor) const {
  executor->ExecuteHideCharacter(GetCharacter(), GetDuration());
}

void CFadeCharacterAction::Execute(IComicExecutor* executor) const {
  executor->ExecuteFadeCharacter(GetCharacter(), GetDuration());
}
