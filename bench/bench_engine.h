// The benchmarks' one engine front, as the tests have theirs: a fresh
// entity manager and, when a benchmark hands it one, the engine object, so
// that entities and the code above the engine reach both through the
// global engine's accessors as they do in the program. It deletes the
// entity manager (with every entity it owns) when it goes, and shuts down
// and releases the engine object it was given.
#pragma once
#include "framework/Engine.h"
#include "framework/EntityManager.h"

class KES;

namespace benchengine {

class BenchEngine : public OrvexFramework::CEngine {
 public:
  explicit BenchEngine(KES* kes = nullptr) {
    m_kes = kes;
    m_entityManager = new EntityManager;
  }
};

}  // namespace benchengine
