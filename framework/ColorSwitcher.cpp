#include "framework/ColorSwitcher.h"

#include "framework/TextEntity.h"

ColorSwitcher::ColorSwitcher(const Record& record)
    : m_colors{record.first, record.second}, m_period(record.period), m_elapsed(record.period) {}

void ColorSwitcher::Update(float dt) {
  if (!m_enabled) return;
  m_elapsed += dt;
  if (!(m_elapsed > m_period)) return;
  m_elapsed = 0.0f;
  // The parent is a text entity; any other parent has no text colour.
  if (auto* text = dynamic_cast<TextEntity*>(GetParent())) text->SetTextColor(m_colors[m_position]);
  m_position = (m_position + 1) % m_colors.size();
}
