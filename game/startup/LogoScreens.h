// The two logo screens that open every run: the distributor's logo, then
// the maker's. Each draws its logo stretched over the whole screen, fades
// in, and after 3 s or a key or mouse button pressed in a frame opens the
// next screen (the maker's logo, then the loading screen) and fades out
// over it. A closing logo ignores input and time. While they run, closing
// the window ends the program at once.
#pragma once
#include <boost/noncopyable.hpp>
#include <string>

#include "game/base/VuskScreen.h"

class CGlimfinLogoScreen : public VuskScreen, boost::noncopyable {
 public:
  static constexpr float kShowTime = 3.0f;

  explicit CGlimfinLogoScreen(const std::string& name);
  void Update(float dt) override;
  // "DistributorLogo" over (0, 0) to (1024, 768).
  void Render() override;

 private:
  float m_elapsed = 0.0f;
};

class CTavikLogoScreen : public VuskScreen, boost::noncopyable {
 public:
  static constexpr float kShowTime = 3.0f;

  explicit CTavikLogoScreen(const std::string& name);
  void Update(float dt) override;
  // "TavikLogo" over (0, 0) to (1024, 768).
  void Render() override;

 private:
  float m_elapsed = 0.0f;
};
