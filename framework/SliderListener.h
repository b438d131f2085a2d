// The interfaces through which the parts of a slider report: the slider to
// its owner, the bar and the thumb to the slider. Every operation has an
// empty default.
#pragma once
#include <string>

// Told the slider's value, a fraction from 0 at the bar's left end to 1 at
// its right end, whenever the slider reports one.
class SliderListener {
 public:
  virtual ~SliderListener() = default;
  virtual void SliderChanged(const std::string& sliderName, float value) { (void)sliderName, (void)value; }
};

// Told that the bar was pressed at fraction f of its width.
class CSlBarListener {
 public:
  virtual ~CSlBarListener() = default;
  virtual void OnBarClicked(float f) { (void)f; }
};

// Told, every frame while the thumb is dragged, that it should follow the
// mouse.
class CSlListener {
 public:
  virtual ~CSlListener() = default;
  virtual void OnThumbMoved() {}
};
