// The graphics device without a window: the null device that the engine
// holds before its window exists and after it goes. Every call must be
// harmless and every query must answer "absent", so that nothing above it
// needs to test for a missing device.
#include <gtest/gtest.h>

#include <string>

#include "platform/GLDevice.h"

namespace {

TEST(NullGLDevice, AnswersAbsentToEveryQuery) {
  plat::GLDevice device;
  EXPECT_FALSE(device.IsCreated());
  EXPECT_FALSE(device.HasContext());
  EXPECT_EQ(device.Window(), nullptr);
  EXPECT_FALSE(device.DrawsToWindow());
  EXPECT_FALSE(device.BackBufferReadable());
  EXPECT_TRUE(device.ReadPixels(0, 0, 1, 1).empty());
  EXPECT_EQ(device.CreateTexture(4, 4), 0u);
  EXPECT_EQ(device.CreateTarget(4, 4, false), 0u);
  EXPECT_EQ(device.TargetTexture(1), 0u);
  EXPECT_FALSE(device.TargetHasDepth(1));
  EXPECT_FALSE(device.SetRenderTarget(0));
  EXPECT_EQ(device.LockVertices(), nullptr);
  EXPECT_EQ(device.DrawCallCount(), 0u);
  // Without the video system nothing about the desktop is known.
  plat::DisplayMode mode;
  EXPECT_FALSE(device.GetDesktopMode(&mode));
  EXPECT_TRUE(device.GetDisplayModes(64, 48).empty());
  // Mouse positions pass unchanged: there is no picture to map them onto.
  float x = 12.5f, y = 7.0f;
  device.WindowToBackBuffer(&x, &y);
  EXPECT_EQ(x, 12.5f);
  EXPECT_EQ(y, 7.0f);
  // No window has no size and no place: what the caller holds stays.
  int w = -1, h = -1, left = -1, top = -1;
  device.GetWindowSize(&w, &h);
  device.GetWindowPosition(&left, &top);
  EXPECT_EQ(w, -1);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(left, -1);
  EXPECT_EQ(top, -1);
}

TEST(NullGLDevice, AcceptsEveryCallAndStaysAbsent) {
  plat::GLDevice device;
  std::string error;
  EXPECT_FALSE(device.CreateContext(&error)) << "a context needs a window";
  EXPECT_FALSE(error.empty());
  plat::DeviceParams params;
  params.width = 64;
  params.height = 48;
  error.clear();
  EXPECT_FALSE(device.Create(params, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(device.Reset(params, &error));

  const uint32_t texel = 0xFF336699u;
  const float matrix3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const float matrix4[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const plat::DeviceVertex quad[4] = {};
  device.ShowWindow();
  device.SetTitle("none");
  device.PlaceWindow(0, 0, 64, 48, true, false);
  device.PlaceWindow(0, 0, 64, 48, false, true);
  device.MinimizeWindow();
  device.SetIcon(&texel, 1, 1);
  EXPECT_FALSE(device.SetIconFromBmp("icon.bmp"));
  device.HideWindow();
  device.WarpMouse(3, 4);
  device.PaintWindowBlack();
  device.Clear(0xFF000000u, true);
  device.UploadTexture(1, 0, 0, 1, 1, &texel);
  device.FreeTexture(1);
  device.FreeTarget(1);
  device.SetTexture(0, 1);
  device.SetStage0Op(plat::kStageAdd);
  device.SetStage0Filter(false);
  device.SetStage0Clamp(true);
  device.SetStage1Transform(matrix3);
  device.SetBlend(plat::kBlendSrcAlpha, plat::kBlendInvSrcAlpha);
  device.SetDepthWrite(true);
  device.SetDepthTest(true);
  device.SetViewport(0, 0, 8, 8);
  device.SetView(matrix4);
  device.SetProjection(matrix4);
  device.UnlockVertices();
  device.DrawLockedQuads(1);
  device.DrawLockedTriangles(1);
  device.DrawLockedLines(1);
  device.DrawQuads(quad, 1);
  device.DrawTriangles(quad, 1);
  device.DrawLines(quad, 2);
  device.Present();
  device.Finish();
  device.Release();
  device.DestroyWindow();

  EXPECT_FALSE(device.IsCreated());
  EXPECT_EQ(device.Window(), nullptr);
  EXPECT_EQ(device.DrawCallCount(), 0u);
  EXPECT_TRUE(device.ReadPixels(0, 0, 1, 1).empty());
}

}  // namespace
