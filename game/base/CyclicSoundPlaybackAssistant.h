// Keeps looping ambient sounds going: every frame it gives each listed
// sound track its volume again (so it follows the sound volume at once) and
// starts it when it has stopped. Scripts list a name with
// "PlaySound"(name, true) and take it off with "StopSound"(name).
//
// There is one assistant, made on first use as a top-level entity of the
// entity manager (no screen takes it along when it dies). Once it has been
// destroyed, at shut-down with all entities, it is never made again. The
// list of names belongs to the process, not to the assistant.
#pragma once
#include <string>

#include "game/base/VuskEntity.h"

class CCyclicSoundPlaybackAssistant : public VuskEntity {
 public:
  // The entity's name in the entity manager.
  static constexpr const char* kName = "CyclicSoundPlaybackAssistant";

  // The assistant; made now when there is none yet and none was ever
  // destroyed. None after it was destroyed, or while the global engine has
  // no entity manager to own it.
  static CCyclicSoundPlaybackAssistant* GetInstance();

  // The process-wide list of names, in name order, each name once.
  static void AddSound(const std::string& name);
  static void RemoveSound(const std::string& name);
  static bool Contains(const std::string& name);

  // Back to the state of a fresh process: the list is emptied and the
  // assistant forgotten, so the next GetInstance makes one again. An entity
  // manager that still owns the old one ends it as before. For test
  // programs, which run many cases in one process.
  static void ResetForTests();

  ~CCyclicSoundPlaybackAssistant() override;
  // For each listed name that has a sound track (the first of that name):
  // the track's own volume again, and Play (not looping) when it has stopped.
  void Update(float dt) override;

 private:
  CCyclicSoundPlaybackAssistant();
};
