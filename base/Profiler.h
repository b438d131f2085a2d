// Hierarchical profiler: instrumented code opens named zones; the profiler
// builds a call tree with one node per distinct path of zones from the root,
// charges every counter tick between two zone changes to exactly one node,
// and once per frame turns the frame's sums into damped running averages per
// node and per zone.
//
// Usage, at the top of a function or any block:
//   KES_PROFILE_ZONE("CPlayField::Update");
// opens the zone for the rest of the enclosing scope and closes it on every
// way out (return or exception).
//
// The global profiler and every zone record are constant-initialised, so
// zones work before (and after) any dynamic initialisation. Single thread.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

struct CProfilerZone;
struct CProfilerNode;

// Figures of one node or one zone: the current frame's values and their
// damped averages. "Total" is the time spent below the node (descendants),
// without its own self ticks; inclusive time is self + total.
struct CProfilerData {
  uint32_t entryCount = 0;
  float entryAverage = 0.0f;
  int64_t selfTicks = 0;
  float selfAverage = 0.0f;
  int64_t totalTicks = 0;
  float totalAverage = 0.0f;

  void ClearFrame() {
    entryCount = 0;
    selfTicks = 0;
    totalTicks = 0;
  }
  // average = current + (average - current) * damping, for each figure.
  void UpdateAverages(float damping);
};

// One static record per instrumented call site; never freed.
struct CProfilerZone {
  enum State { kUnregistered = 0, kRegistered = 1, kWalking = 2 };

  constexpr explicit CProfilerZone(const char* zoneName) : name(zoneName) {}

  CProfilerZone* next = nullptr;  // zone list in order of first use
  int state = kUnregistered;
  const char* name;
  CProfilerData data;
};

// One node per distinct (parent node, zone) pair.
struct CProfilerNode {
  uint32_t entryCount = 0;  // current frame
  int64_t selfTicks = 0;    // current frame
  CProfilerZone* zone = nullptr;
  CProfilerNode* parent = nullptr;
  CProfilerNode* nextSibling = nullptr;
  CProfilerNode* firstChild = nullptr;
  CProfilerNode* lastChild = nullptr;
  uint32_t childCount = 0;
  uint32_t entryLevel = 0;          // 0 for the root
  CProfilerNode** cache = nullptr;  // node cache of the call site that made it
  CProfilerData data;
};

// Header of a block of nodes; the nodes follow the header in the same block.
// Pools are chained in creation order and freed only all at once.
struct CProfilerNodePool {
  CProfilerNodePool* next = nullptr;
  CProfilerNode* nextFree = nullptr;
  CProfilerNode* end = nullptr;

  CProfilerNode* Nodes() { return reinterpret_cast<CProfilerNode*>(this + 1); }
};

// Shared starting value of every call site's node cache. Its parent is null,
// so the first entry at a call site always looks its node up.
inline CProfilerNode g_ProfilerDummyNode{};

// Reads the high-resolution counter (the platform clock, replaceable in tests).
void ReadPerformanceCounter(int64_t& out);

class CProfiler {
 public:
  // A display unit for an amount of ticks.
  struct TimeUnit {
    double ticksPerUnit;
    double unitsPerTick;
    const char* name;
  };

  constexpr CProfiler()
      : currentNode_(&rootNode_), nodeTable_(staticTable_), lastZone_(&rootZone_), rootZone_("<root>") {
    rootNode_.zone = &rootZone_;
    rootNode_.parent = &rootNode_;
  }
  // Trivially destructible on purpose (constant initialisation of the global
  // profiler). A profiler that is not the global one must be given back with
  // Destroy().

  // Opens a zone: the node in the call site's cache is reused while the
  // current node is its parent; otherwise the node is looked up (or made).
  void BeginZone(CProfilerNode** cache, CProfilerZone* zone) {
    if ((*cache)->parent != currentNode_) *cache = LookupNode(cache, zone);
    CProfilerNode* node = *cache;
    ++node->entryCount;
    int64_t now;
    ReadPerformanceCounter(now);
    currentNode_->selfTicks += now - lastTickMark_;
    lastTickMark_ = now;
    currentNode_ = node;
  }

  // Closes the innermost open zone.
  void EndZone() {
    int64_t now;
    ReadPerformanceCounter(now);
    currentNode_->selfTicks += now - lastTickMark_;
    lastTickMark_ = now;
    currentNode_ = currentNode_->parent;
  }

  // Finds or makes the child of the current node for the zone.
  CProfilerNode* LookupNode(CProfilerNode** cache, CProfilerZone* zone);

  // Closes the frame's figures and updates the damped averages.
  void Update(float damping);

  // Display unit for an amount of ticks: s, ms, us or ns.
  TimeUnit GetTimeUnit(float ticks);

  std::string GetFlatProfileText();
  std::string GetCallTreeText();
  bool WriteReport(std::ostream& out);
  bool SaveReport(const std::string& fileName);

  // Gives up all nodes and zone registrations. Clear starts afresh at once;
  // Destroy leaves the profiler uninitialised (and frees its memory).
  void Clear();
  void Destroy();

  // Zone list walk: FirstZone() is the first registered zone after the root
  // zone; follow `next` while fewer than ZoneCount() - 1 zones were seen.
  CProfilerZone* RootZone() { return &rootZone_; }
  CProfilerZone* FirstZone() { return rootZone_.next; }
  uint32_t ZoneCount() const { return zoneCount_; }

  CProfilerNode* RootNode() { return &rootNode_; }
  CProfilerNode* CurrentNode() { return currentNode_; }
  uint32_t NodeCount() const { return nodeCount_; }
  uint32_t TableSize() const { return tableSize_; }
  bool IsInitialised() const { return initialised_; }
  // Total node capacity of all pools (for checks of the growth rule).
  uint32_t PoolCapacity() const;
  uint32_t PoolCount() const;

 private:
  static uint32_t Hash(const CProfilerNode* parent, const CProfilerZone* zone);
  void Initialise();
  void Reset();
  void AllocateTable(uint32_t size);
  void AddPool(uint32_t nodes);
  void InsertInTable(CProfilerNode* node);
  CProfilerNode* CreateNode(CProfilerNode** cache, CProfilerZone* zone, uint32_t slot);
  void WalkNode(CProfilerNode* node, float damping);
  std::string FormatLine(const std::string& label, const CProfilerData& data, float rootTotal);

  int64_t lastTickMark_ = 0;
  CProfilerNode* currentNode_;
  uint32_t tableMask_ = 0;
  CProfilerNode** nodeTable_;
  uint32_t tableSize_ = 1;
  uint32_t nodeCount_ = 1;
  uint32_t zoneCount_ = 1;
  CProfilerZone* lastZone_;
  CProfilerNodePool* lastPool_ = nullptr;
  CProfilerNodePool* firstPool_ = nullptr;
  CProfilerNode rootNode_;
  CProfilerZone rootZone_;
  bool initialised_ = false;
  bool firstUpdate_ = true;
  CProfilerNode* staticTable_[1] = {nullptr};
  int64_t unitFrequency_ = 0;
  TimeUnit units_[4] = {};
};

// The one global profiler of the process.
extern CProfiler g_Profiler;
CProfiler& GetProfiler();

// Opens a zone on construction and closes it on destruction.
class CProfilerScope {
 public:
  CProfilerScope(CProfilerNode** cache, CProfilerZone* zone) { g_Profiler.BeginZone(cache, zone); }
  ~CProfilerScope() { g_Profiler.EndZone(); }
  CProfilerScope(const CProfilerScope&) = delete;
  CProfilerScope& operator=(const CProfilerScope&) = delete;
};

#define KES_PROFILE_CONCAT_INNER(a, b) a##b
#define KES_PROFILE_CONCAT(a, b) KES_PROFILE_CONCAT_INNER(a, b)

// Opens the zone named by the literal for the rest of the enclosing scope.
#define KES_PROFILE_ZONE(zoneName) KES_PROFILE_ZONE_WITH_ID(zoneName, __COUNTER__)
#define KES_PROFILE_ZONE_WITH_ID(zoneName, id)                                                       \
  static CProfilerZone KES_PROFILE_CONCAT(kesProfileZone_, id){zoneName};                            \
  static CProfilerNode* KES_PROFILE_CONCAT(kesProfileCache_, id) = &g_ProfilerDummyNode;             \
  CProfilerScope KES_PROFILE_CONCAT(kesProfileScope_, id)(&KES_PROFILE_CONCAT(kesProfileCache_, id), \
                                                          &KES_PROFILE_CONCAT(kesProfileZone_, id))
