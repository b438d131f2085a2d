// Named tracks of the audio manager: the base keeps the name and the
// track's own volume, and counts the tracks alive in the process.
#pragma once
#include <string>

class AudioManager;

namespace OrvexFramework {

class CTrack {
 public:
  CTrack(AudioManager* manager, const std::string& name);
  virtual ~CTrack();
  CTrack(const CTrack&) = delete;
  CTrack& operator=(const CTrack&) = delete;

  // Called once per frame by the manager; dt in seconds.
  virtual void Update(float dt) = 0;
  // The track's own volume, clamped to [0.001, 0.999].
  virtual void SetVolume(float volume);

  float GetVolume() const { return m_volume; }
  // The name as given, whole; the manager compares it exactly.
  const std::string& GetName() const { return m_name; }
  AudioManager* GetManager() const { return m_manager; }

  // Tracks constructed and not yet destroyed, in the whole process.
  static int GetLiveCount();

 protected:
  AudioManager* m_manager;  // not owned
  std::string m_name;
  float m_volume = 0.999f;
};

}  // namespace OrvexFramework
