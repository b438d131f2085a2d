// A cursor object of the application: an animation drawn at the mouse, a
// system cursor handle and a name. The application holds none unless a
// caller sets one.
#pragma once
#include <cstdint>
#include <string>

#include "platform/Handles.h"
#include "timer/RefCounted.h"

class kesAnimation;

class CCursor : public RefCounted {
 public:
  enum : uint32_t { kDrawSmallCopy = 1u << 0 };

  // Advances the animation while it plays.
  void Update(float dt);
  // Mode 1: the animation at (x, y). Mode 4 with the small-copy flag: at
  // (x + 20, y + 15), scale 0.7. Other modes draw nothing.
  void Draw(int mode, float x, float y);

  kesAnimation* GetAnimation() const { return m_animation; }
  void SetAnimation(kesAnimation* animation) { m_animation = animation; }
  // The system cursor (null: the arrow).
  plat::CursorHandle GetHandle() const { return m_handle; }
  void SetHandle(plat::CursorHandle handle) { m_handle = handle; }
  const std::string& GetName() const { return m_name; }
  void SetName(const std::string& name) { m_name = name; }
  bool GetDrawSmallCopy() const { return (m_flags & kDrawSmallCopy) != 0; }
  void SetDrawSmallCopy(bool on) { m_flags = on ? (m_flags | kDrawSmallCopy) : (m_flags & ~kDrawSmallCopy); }

 private:
  uint32_t m_flags = 0;
  kesAnimation* m_animation = nullptr;  // not owned
  plat::CursorHandle m_handle = nullptr;
  std::string m_name;
};
