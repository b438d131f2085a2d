// Performance panels: a draggable translucent panel, and the profiling
// panel drawing one bar per profiler zone (its average inclusive time per
// frame in microseconds, labelled with the zone's name).
#pragma once
#include <cstdint>
#include <vector>

#include "app/Element.h"
#include "app/Math2D.h"
#include "app/OverlayDrawing.h"

class CProfiler;

class CPerformanceCounter : public CGUIElement {
 public:
  static constexpr uint32_t kHoverColor = 0x7F0000FF;
  static constexpr uint32_t kIdleColor = 0x7F000000;

  // Keeps the pressed point under the mouse: stores the offset from the
  // panel's corner and starts a drag on the application.
  bool OnLeftButtonDown(CInputEvent* event) override;
  // The panel's corner follows the point, less the stored offset.
  void OnDragMove(const Point& point);
  void Update(float) override {}
  // The panel's rectangle, blue while hovered, else black (translucent).
  void Render(int32_t frameId) override;

  const Point& GetDragOffset() const { return m_dragOffset; }

 private:
  Point m_dragOffset;
};

class CProfilingCounter : public CPerformanceCounter {
 public:
  using Row = CBarRow;

  // Reads the zones of the global profiler, or of the one given.
  explicit CProfilingCounter(CProfiler* profiler = nullptr);

  // Rebuilds the rows from every zone but the root.
  void Update(float dt) override;
  // The panel, then the bars over the range 0 to 1000 microseconds.
  void Render(int32_t frameId) override;

  const std::vector<Row>& GetRows() const { return m_rows; }
  int32_t GetRowCount() const { return m_rowCount; }

 private:
  CProfiler* m_profiler;
  std::vector<Row> m_rows;
  int32_t m_rowCount = 0;
  double m_secondsPerTick = 0.0;  // read from the counter's frequency once
};
