/*
 * Keeps each channel's keys as heap-allocated pairs sorted by time and plays them by a cursor per
 * channel. Play sorts and rewinds. Each Update moves the current time and handles the ends by
 * mode: ping-pong flips direction, loop rewinds, otherwise the values are clamped and play stops.
 * Between the ends, each channel is interpolated between its cursor key and the next key in the
 * playing direction, and the result is written to the parent through Write.
 */
#include "framework/AnimationEffector.h"

#include <algorithm>

namespace OrvexFramework {

namespace {

// Linear interpolation on the segment from k to o at time t, in double
// precision.
float Interpolate(const CAnimationEffector::Key& k, const CAnimationEffector::Key& o, float t) {
  // Example: keys (0, 10) and (2, 30) at t 0.5 give 10 + 0.5 × 20 / 2 = 15.
  const double kv = k.value;
  return static_cast<float>(kv + (static_cast<double>(t) - k.time) * (static_cast<double>(o.value) - kv) /
                                     (static_cast<double>(o.time) - k.time));
}

}  // namespace

CAnimationEffector::CAnimationEffector() { m_paused = true; }

CAnimationEffector::~CAnimationEffector() { EraseAllKeys(); }

void CAnimationEffector::SetKey(int channel, float time, float value) {
  // Channels are numbered from 1, so the key list of channel c is m_keys[c - 1].
  if (channel < kX || channel > kChannelCount) return;
  std::vector<Key*>& keys = m_keys[channel - 1];
  for (auto it = keys.begin(); it != keys.end(); ++it) {
    if ((*it)->time == time) {
      delete *it;
      keys.erase(it);
      break;
    }
  }
  // Sorting after each insert keeps the channel in time order. The duration only grows here, to
  // the latest key time added.
  keys.push_back(new Key{time, value});
  std::stable_sort(keys.begin(), keys.end(), KeyTimeLess);
  if (time > m_duration) m_duration = time;
}

void CAnimationEffector::EraseAllKeys() {
  for (auto& keys : m_keys) {
    for (Key* k : keys) delete k;
    keys.clear();
  }
}

const CAnimationEffector::Key* CAnimationEffector::FindKey(int channel, float time) const {
  if (channel < kX || channel > kChannelCount) return nullptr;
  for (const Key* k : m_keys[channel - 1]) {
    if (k->time == time) return k;
  }
  return nullptr;
}

void CAnimationEffector::Write(int channel, float value) {
  CEntity* target = GetParent();
  if (!target) return;
  switch (channel) {
    case kX:
      if (m_options & kOptionScreenCoordinates) {
        target->SetScrX(value);
      } else {
        target->SetX(value);
      }
      break;
    case kY:
      if (m_options & kOptionScreenCoordinates) {
        target->SetScrY(value);
      } else {
        target->SetY(value);
      }
      break;
    case kAngle:
      target->SetAngle(value);
      break;
    case kOpacity:
      target->SetOpacity(value);
      break;
    case kScale:
      target->SetScale(value);
      break;
    case kScaleX:
      target->SetScaleX(value);
      break;
    case kScaleY:
      target->SetScaleY(value);
      break;
    default:
      break;
  }
}

void CAnimationEffector::SortChannels() {
  for (auto& keys : m_keys) {
    if (!keys.empty()) std::stable_sort(keys.begin(), keys.end(), KeyTimeLess);
  }
}

void CAnimationEffector::Play() {
  if (!GetParent()) return;
  SortChannels();
  if (m_mode & kModeReverse) {
    SetToFinish();
  } else {
    SetToStart();
  }
  Go();
}

void CAnimationEffector::SetToStart() {
  m_currentTime = 0.0f;
  for (int c = 0; c < kChannelCount; ++c) {
    // Cursor -1 means before the channel's first key; SetToFinish uses the key count to mean after
    // the last key.
    m_cursors[c] = -1;
    if (!m_keys[c].empty()) Write(c + 1, m_keys[c].front()->value);
  }
  Stop();
}

void CAnimationEffector::SetToFinish() {
  m_currentTime = m_duration;
  for (int c = 0; c < kChannelCount; ++c) {
    m_cursors[c] = static_cast<int32_t>(m_keys[c].size());
    if (!m_keys[c].empty()) Write(c + 1, m_keys[c].back()->value);
  }
  Stop();
}

void CAnimationEffector::Update(float dt) {
  if (!GetParent()) return;
  if (m_mode & kModeReverse) {
    m_currentTime -= dt;
    if (m_currentTime < 0.0f) {
      if (m_mode & kModePingPong) {
        // When ping-pong turns forward it keeps only the ping-pong bit. The rewind ends in Stop,
        // so Go follows it.
        m_mode = kModePingPong;
        SetToStart();
        Go();
      } else if (m_mode & kModeLoop) {
        SetToFinish();
        Go();
      } else {
        for (int c = 0; c < kChannelCount; ++c) {
          if (!m_keys[c].empty()) Write(c + 1, m_keys[c].front()->value);
        }
        m_currentTime = 0.0f;
        Stop();
      }
      return;
    }
    for (int c = 0; c < kChannelCount; ++c) {
      const auto& keys = m_keys[c];
      const int32_t count = static_cast<int32_t>(keys.size());
      // Going backwards, a cursor parked after the last key enters the channel once the time falls
      // to that key's time.
      if (count > 0 && m_cursors[c] == count && keys.back()->time >= m_currentTime) m_cursors[c] = count - 1;
    }
    for (int c = 0; c < kChannelCount; ++c) {
      const auto& keys = m_keys[c];
      const int32_t count = static_cast<int32_t>(keys.size());
      int32_t& cursor = m_cursors[c];
      // Reverse interpolation needs a key before the cursor, so a cursor at 0 ends the channel's
      // movement.
      if (cursor < 1 || cursor >= count) continue;
      const Key& k = *keys[cursor];
      const Key& p = *keys[cursor - 1];
      Write(c + 1, Interpolate(k, p, m_currentTime));
      // Reaching the earlier key moves the cursor one step and writes that key's exact value. At
      // most one key is passed per Update.
      if (p.time >= m_currentTime) {
        --cursor;
        Write(c + 1, keys[cursor]->value);
      }
    }
    return;
  }

  m_currentTime += dt;
  if (m_currentTime > m_duration) {
    if (m_mode & kModePingPong) {
      m_mode = kModePingPong | kModeReverse;
      SetToFinish();
      Go();
    } else if (m_mode & kModeLoop) {
      SetToStart();
      Go();
    } else {
      // Plain forward play past the duration clamps every channel to its last key and stops at
      // m_duration.
      for (int c = 0; c < kChannelCount; ++c) {
        if (!m_keys[c].empty()) Write(c + 1, m_keys[c].back()->value);
      }
      m_currentTime = m_duration;
      Stop();
    }
    return;
  }
  for (int c = 0; c < kChannelCount; ++c) {
    const auto& keys = m_keys[c];
    // A channel starts interpolating only once the time reaches its first key. Until then it keeps
    // what the rewind wrote.
    if (m_cursors[c] == -1 && !keys.empty() && keys.front()->time <= m_currentTime) m_cursors[c] = 0;
  }
  for (int c = 0; c < kChannelCount; ++c) {
    const auto& keys = m_keys[c];
    const int32_t count = static_cast<int32_t>(keys.size());
    int32_t& cursor = m_cursors[c];
    // The last key has no successor, so a cursor there ends the channel's interpolation.
    if (cursor < 0 || cursor >= count - 1) continue;
    const Key& k = *keys[cursor];
    const Key& n = *keys[cursor + 1];
    Write(c + 1, Interpolate(k, n, m_currentTime));
    if (n.time <= m_currentTime) {
      ++cursor;
      Write(c + 1, keys[cursor]->value);
    }
  }
}

}  // namespace OrvexFramework
