// The key-frame effector: up to seven channels of time-ordered keys; while
// it plays it moves its current time by the frame time and writes the
// linearly interpolated value of every channel into its target.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/Effector.h"

namespace OrvexFramework {

class CAnimationEffector : public CEffector {
 public:
  // The channels a key writes into the target, numbered from 1 as scripts
  // number them.
  enum Channel : int {
    kX = 1,
    kY,
    kAngle,
    kOpacity,
    kScale,
    kScaleX,
    kScaleY,
  };
  static constexpr int kChannelCount = kScaleY;

  // Mode bits; a mode with none of them plays forward once.
  enum Mode : int32_t {
    kModeReverse = 1,
    kModeDefault = 2,
    kModeLoop = 4,
    kModePingPong = 8,
  };
  // Options bit 0: the x and y channels address screen coordinates.
  static constexpr uint32_t kOptionScreenCoordinates = 1;

  struct Key {
    float time;
    float value;
  };
  static bool KeyTimeLess(const Key* a, const Key* b) { return a->time < b->time; }

  CAnimationEffector();
  ~CAnimationEffector() override;

  void Update(float dt) override;

  // A channel outside kX..kScaleY: ignored. A key at a time the channel already has
  // replaces that key.
  void SetKey(int channel, float time, float value);
  // Deletes every key; duration, current time, cursors and mode stay.
  void EraseAllKeys();
  void SetMode(int mode) { m_mode = mode; }
  int GetMode() const { return m_mode; }
  // The key of that channel with exactly that time, or null.
  const Key* FindKey(int channel, float time) const;
  void SetAnimationTime(float t) { m_duration = t; }
  float GetAnimationTime() const { return m_duration; }
  float GetCurrentTime() const { return m_currentTime; }
  uint32_t GetOptions() const { return m_options; }

  // Without a target: nothing. Otherwise applies the start (or, reversed,
  // the finish) values and unpauses.
  void Play();
  void SetToStart();
  void SetToFinish();

  // For tests and diagnostics.
  int GetCursor(int channel) const { return m_cursors[channel - 1]; }
  size_t GetKeyCount(int channel) const { return m_keys[channel - 1].size(); }

 private:
  void Write(int channel, float value);
  void SortChannels();

  std::vector<Key*> m_keys[kChannelCount];
  int32_t m_cursors[kChannelCount] = {-1, -1, -1, -1, -1, -1, -1};
  float m_duration = 0.0f;
  float m_currentTime = 0.0f;
  int32_t m_mode = kModeDefault;
  uint32_t m_options = 0;
};

}  // namespace OrvexFramework
