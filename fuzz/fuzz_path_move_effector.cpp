// Feeds arbitrary bytes to the path-move effector as its description file
// and runs a few frames. The effector must never hang, read outside its
// points or crash, whatever the settings and points say.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/kes.h"
#include "framework/Entity.h"
#include "framework/PathMoveEffector.h"
#include "framework/PathMoveParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One engine for the whole run, so each logged failure does not make one.
  static KES* kes = kesCreate(KES_VERSION);
  (void)kes;
  static const std::string path = "/tmp/fuzz_path_move_effector_" + std::to_string(getpid()) + ".xml";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  // The smoothed path costs samples x points x degree; keep each input
  // within the fuzzer's time budget.
  OrvexFramework::PathMoveParser settings;
  OrvexFramework::ParseXMLFile(path, settings);
  const double cost = double(settings.GetResolution()) * double(settings.GetPoints().size()) *
                      double(settings.GetPolynomialDegree() > 0 ? settings.GetPolynomialDegree() : 1);
  if (settings.GetPathSmoothType() == 1 && cost > 2e6) return 0;

  OrvexFramework::CEntity target;
  auto* effector = new OrvexFramework::PathMoveEffector(path);
  effector->AttachTo(&target);
  int ends = 0;
  effector->SetEndCallback([&ends] { ++ends; });
  // As the entity manager drives it: not while paused.
  for (float dt : {0.0f, 0.016f, 0.5f, 3.0f, 1000.0f}) {
    if (!effector->IsPaused()) effector->Update(dt);
  }
  (void)effector->GetPathLength();
  delete effector;
  if (ends > 1) __builtin_trap();  // a one-shot path ends once
  return 0;
}
