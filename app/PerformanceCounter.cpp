/*
 * Implements the draggable panel and the profiler panel. A left press records where inside the
 * panel the mouse grabbed it, then hands the application a counted drag callback that moves the
 * panel. The profiler panel rebuilds its rows from the profiler's zone list on each update and
 * draws them as bars over the panel.
 */
#include "app/PerformanceCounter.h"

#include <cstring>

#include "app/Application.h"
#include "app/InputEvent.h"
#include "app/Invocation.h"
#include "base/Profiler.h"
#include "platform/Clock.h"

bool CPerformanceCounter::OnLeftButtonDown(CInputEvent* event) {
  // For example, a press at (110, 60) on a panel at (100, 50) stores (10, 10), and a drag point of
  // (200, 80) then puts the corner at (190, 70).
  if (event) m_dragOffset = Point(event->GetX() - m_rect.x, event->GetY() - m_rect.y);
  // When the global engine is not an application no drag starts, yet the press still counts as
  // handled.
  if (auto* app = dynamic_cast<CApplication*>(OrvexFramework::GetGlobalEngine()))
    app->BeginDrag(new CInvocationImplArg<CPerformanceCounter, Point>(this, &CPerformanceCounter::OnDragMove));
  return true;
}

void CPerformanceCounter::OnDragMove(const Point& point) {
  m_rect.x = point.x - m_dragOffset.x;
  m_rect.y = point.y - m_dragOffset.y;
}

void CPerformanceCounter::Render(int32_t) { FillRect(m_rect, m_hover ? kHoverColor : kIdleColor); }

CProfilingCounter::CProfilingCounter(CProfiler* profiler) : m_profiler(profiler ? profiler : &g_Profiler) {}

void CProfilingCounter::Update(float) {
  m_rows.clear();
  // One row fewer than there are zones; with 5 zones, 4 rows are filled, taken from the first zone
  // onward in list order.
  m_rowCount = int32_t(m_profiler->ZoneCount()) - 1;
  if (m_rowCount <= 0) {
    m_rowCount = 0;
    return;
  }
  // The tick length is computed once; a counter that reports no frequency leaves it zero, so every
  // value reads 0 and the lookup runs again on the next update.
  if (m_secondsPerTick == 0.0) {
    const int64_t frequency = plat::CounterFrequency();
    m_secondsPerTick = frequency > 0 ? 1.0 / double(frequency) : 0.0;
  }
  m_rows.resize(size_t(m_rowCount));
  CProfilerZone* zone = m_profiler->FirstZone();
  for (Row& row : m_rows) {
    if (!zone) break;
    // The self and total averages in ticks, summed and converted to microseconds: ticks times
    // seconds per tick times one million.
    row.value = float((double(zone->data.selfAverage) + double(zone->data.totalAverage)) * m_secondsPerTick * 1000000.0);
    // Longer names are cut to what the row holds.
    std::strncpy(row.name, zone->name ? zone->name : "", sizeof row.name - 1);
    // strncpy leaves a name that fills the buffer unterminated, so the last byte is set to zero by
    // hand.
    row.name[sizeof row.name - 1] = '\0';
    zone = zone->next;
  }
}

void CProfilingCounter::Render(int32_t frameId) {
  CPerformanceCounter::Render(frameId);
  // Since 0 and 1000 differ, DrawBars uses this fixed range as given and does no auto-ranging.
  if (m_rowCount > 0) DrawBars(m_rows.data(), m_rowCount, 0.0f, 1000.0f, m_rect);
}
