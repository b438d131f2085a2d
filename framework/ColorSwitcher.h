// A small entity that cycles its parent text's colour through two colours,
// one step per period, while it is enabled (it starts disabled).
#pragma once
#include <cstdint>
#include <vector>

#include "framework/Entity.h"

class ColorSwitcher : public OrvexFramework::CEntity {
 public:
  struct Record {
    uint32_t first;
    uint32_t second;
    float period;
  };
  explicit ColorSwitcher(const Record& record);

  // Elapsed += dt; past the period the parent text takes the current
  // colour and the position moves on, wrapping after the last.
  void Update(float dt) override;

  // Off at construction.
  bool m_enabled = false;

 private:
  std::vector<uint32_t> m_colors;
  float m_period;
  float m_elapsed;
  size_t m_position = 0;
};
