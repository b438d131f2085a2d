/*
 * Profiles code as a tree of nodes, one per zone under each parent node, timed in ticks of the
 * platform counter. LookupNode finds or creates the child of the current node for a zone: it
 * probes an open-addressed table of node pointers and takes new nodes from a chain of pools, and
 * the first lookup initialises both. Update charges the ticks since the last mark to the current
 * node, then walks the tree to move each node's frame counts into its data and its zone's totals
 * and to refresh damped averages. The report texts turn those averages into 120-character lines.
 * Reset frees pools and table and unregisters zones; Clear also re-initialises.
 */
#include "base/Profiler.h"

#include <cstdio>
#include <fstream>
#include <new>
#include <ostream>

#include "platform/Clock.h"

CProfiler g_Profiler;

// Every caller reaches the same global instance through this accessor.
CProfiler& GetProfiler() { return g_Profiler; }

void ReadPerformanceCounter(int64_t& out) { out = plat::ReadCounter(); }

namespace {

// Both are powers of two. The table mask and the odd probe step rely on that, so a probe visits
// every slot.
const uint32_t kFirstTableSize = 256;
const uint32_t kFirstPoolSize = 128;

// Report layout: every line is 120 characters wide.
const int kNameWidth = 77;
// A time column is number, space, two-letter unit, space, share and '%': 6+1+2+1+6+1 = 17, the
// width the header gives "self time" and "total time".
const int kNumberWidth = 6;
const int kTimeColumnWidth = 17;

// Writes text into exactly `width` characters: padded on the left (right
// alignment) or the right (left alignment), cut at the width when longer.
void AppendField(std::string& line, const std::string& text, int width, bool leftAlign) {
  std::string field = text.substr(0, size_t(width));
  // The pad is never negative, because the field was already cut to the width.
  std::string pad(size_t(width) - field.size(), ' ');
  line += leftAlign ? field + pad : pad + field;
}

std::string FormatNumber(const char* format, double value) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

}  // namespace

// Exponential damping: with damping 0 the average becomes this frame's value. With damping 0.9, an
// average of 10 and a frame of 20 give 20 + (10 - 20) * 0.9 = 11.
void CProfilerData::UpdateAverages(float damping) {
  const float entries = float(entryCount);
  const float self = float(selfTicks);
  const float total = float(totalTicks);
  entryAverage = entries + (entryAverage - entries) * damping;
  selfAverage = self + (selfAverage - self) * damping;
  totalAverage = total + (totalAverage - total) * damping;
}

uint32_t CProfiler::Hash(const CProfilerNode* parent, const CProfilerZone* zone) {
  // The sum of the two addresses, folded to 32 bits on 64-bit machines.
  const uint64_t sum =
      uint64_t(reinterpret_cast<uintptr_t>(parent)) + uint64_t(reinterpret_cast<uintptr_t>(zone));
  // The mix is only for spreading slots; equality is still checked on parent and zone in
  // LookupNode.
  uint32_t h = uint32_t(sum) ^ uint32_t(sum >> 32);
  h = h * 4097u + 0x7ED55D16u;
  h = h ^ 0xC761C23Cu ^ (h >> 19);
  return h;
}

void CProfiler::AllocateTable(uint32_t size) {
  // The value-initialised array starts with every slot nullptr, which the probe loops read as
  // empty.
  nodeTable_ = new CProfilerNode*[size]();
  tableSize_ = size;
  tableMask_ = size - 1;
}

void CProfiler::AddPool(uint32_t nodes) {
  // The pool header and its nodes share one block; Reset frees it with the matching operator
  // delete.
  void* block = ::operator new(sizeof(CProfilerNodePool) + sizeof(CProfilerNode) * nodes);
  CProfilerNodePool* pool = new (block) CProfilerNodePool();
  CProfilerNode* first = pool->Nodes();
  for (uint32_t i = 0; i < nodes; ++i) new (first + i) CProfilerNode();
  pool->nextFree = first;
  pool->end = first + nodes;
  if (lastPool_)
    lastPool_->next = pool;
  else
    firstPool_ = pool;
  lastPool_ = pool;
}

uint32_t CProfiler::PoolCapacity() const {
  uint32_t capacity = 0;
  for (CProfilerNodePool* pool = firstPool_; pool; pool = pool->next)
    capacity += uint32_t(pool->end - pool->Nodes());
  return capacity;
}

uint32_t CProfiler::PoolCount() const {
  uint32_t count = 0;
  for (CProfilerNodePool* pool = firstPool_; pool; pool = pool->next) ++count;
  return count;
}

void CProfiler::InsertInTable(CProfilerNode* node) {
  const uint32_t h = Hash(node->parent, node->zone);
  // Forcing the step odd makes it coprime with the power-of-two size, so the loop always reaches
  // an empty slot while the table is not full.
  const uint32_t step = ((h << 8) + (h >> 4)) | 1u;
  uint32_t slot = h & tableMask_;
  while (nodeTable_[slot]) slot = (slot + step) & tableMask_;
  nodeTable_[slot] = node;
}

void CProfiler::Initialise() {
  initialised_ = true;
  // The root node counts one entry for the whole profiled run.
  ++rootNode_.entryCount;
  ReadPerformanceCounter(lastTickMark_);
  AllocateTable(kFirstTableSize);
  AddPool(kFirstPoolSize);
}

CProfilerNode* CProfiler::CreateNode(CProfilerNode** cache, CProfilerZone* zone, uint32_t slot) {
  // No bounds check is made here; LookupNode grows the table and adds a pool exactly when the
  // pools are used up.
  CProfilerNode* node = lastPool_->nextFree++;
  CProfilerNode* parent = currentNode_;
  node->zone = zone;
  node->parent = parent;
  node->entryLevel = parent->entryLevel + 1;
  if (parent->lastChild)
    parent->lastChild->nextSibling = node;
  else
    parent->firstChild = node;
  parent->lastChild = node;
  ++parent->childCount;
  node->cache = cache;
  ++nodeCount_;
  // UINT32_MAX asks for a fresh probe; another slot is only valid when it came from a probe of the
  // current table.
  if (slot == UINT32_MAX)
    InsertInTable(node);
  else
    nodeTable_[slot] = node;
  return node;
}

CProfilerNode* CProfiler::LookupNode(CProfilerNode** cache, CProfilerZone* zone) {
  CProfilerNode* parent = currentNode_;
  const uint32_t h = Hash(parent, zone);
  const uint32_t step = ((h << 8) + (h >> 4)) | 1u;
  uint32_t slot = h & tableMask_;
  while (CProfilerNode* node = nodeTable_[slot]) {
    if (node->parent == parent && node->zone == zone) return node;
    slot = (slot + step) & tableMask_;
  }

  // A zone joins the zone list on its first lookup, appended after the last registered zone.
  if (zone->state == CProfilerZone::kUnregistered) {
    zone->state = CProfilerZone::kRegistered;
    zone->next = nullptr;
    lastZone_->next = zone;
    lastZone_ = zone;
    ++zoneCount_;
  }
  // Before initialisation the table is the one-slot static table, so the slot just found does not
  // belong to the new table.
  if (!initialised_) {
    Initialise();
    return CreateNode(cache, zone, UINT32_MAX);
  }
  if (tableSize_ < 2 * nodeCount_) {
    // The table would become more than half full: double it and re-insert
    // every node; the new pool keeps total capacity at half the table size.
    delete[] nodeTable_;
    AllocateTable(tableSize_ * 2);
    for (CProfilerNodePool* pool = firstPool_; pool; pool = pool->next)
      for (CProfilerNode* node = pool->Nodes(); node != pool->nextFree; ++node) InsertInTable(node);
    // Example: 256 slots and 128 pool nodes. Pool nodes used equal nodeCount_ - 1, because the
    // root is not in a pool. The check fires at nodeCount_ 129, when the pool is full, giving 512
    // slots and a second pool of 128.
    AddPool(nodeCount_ - 1);
    return CreateNode(cache, zone, UINT32_MAX);
  }
  return CreateNode(cache, zone, slot);
}

// Depth first. Each node's data.totalTicks ends as the time of all its descendants, excluding its
// own self time, and the node adds self plus descendants to its parent's total.
void CProfiler::WalkNode(CProfilerNode* node, float damping) {
  CProfilerZone* zone = node->zone;
  node->data.entryCount = node->entryCount;
  node->data.selfTicks = node->selfTicks;
  node->data.totalTicks = 0;
  zone->data.entryCount += node->entryCount;
  zone->data.selfTicks += node->selfTicks;
  node->entryCount = 0;
  node->selfTicks = 0;

  // Example: A (self 10) calls B (self 5), which calls A again (self 3). Outer A's total is 8 and
  // zone A's self is 13. The inner A subtracts 3, so zone A's total is 5 and its inclusive time is
  // 18, not 21.
  if (zone->state == CProfilerZone::kWalking) {
    // The zone is already open higher up on this branch: its inclusive time
    // is counted once, at the outermost node.
    zone->data.totalTicks -= node->data.selfTicks;
    for (CProfilerNode* child = node->firstChild; child; child = child->nextSibling) WalkNode(child, damping);
  } else {
    zone->state = CProfilerZone::kWalking;
    for (CProfilerNode* child = node->firstChild; child; child = child->nextSibling) WalkNode(child, damping);
    zone->data.totalTicks += node->data.totalTicks;
    zone->state = CProfilerZone::kRegistered;
  }

  node->data.UpdateAverages(damping);
  // The root's parent is itself, so it must not add into its own total.
  if (node != &rootNode_) node->parent->data.totalTicks += node->data.selfTicks + node->data.totalTicks;
}

void CProfiler::Update(float damping) {
  int64_t now;
  ReadPerformanceCounter(now);
  currentNode_->selfTicks += now - lastTickMark_;
  lastTickMark_ = now;

  // The first update uses no damping, so the averages start from real values instead of decaying
  // in from zero.
  if (firstUpdate_) {
    firstUpdate_ = false;
    damping = 0.0f;
  }
  // Zone data is cleared before the walk because WalkNode adds each node's counts to its zone.
  for (CProfilerZone* zone = &rootZone_; zone; zone = zone->next) zone->data.ClearFrame();
  WalkNode(&rootNode_, damping);
  for (CProfilerZone* zone = &rootZone_; zone; zone = zone->next) zone->data.UpdateAverages(damping);
}

CProfiler::TimeUnit CProfiler::GetTimeUnit(float ticks) {
  // Built from the counter frequency; rebuilt only when the frequency is not
  // the one the units were made from (a test may install another clock).
  const int64_t frequency = plat::CounterFrequency();
  if (frequency != unitFrequency_) {
    const double f = double(frequency);
    units_[0] = TimeUnit{f, 1.0 / f, "s"};
    units_[1] = TimeUnit{f / 1000.0, 1000.0 / f, "ms"};
    units_[2] = TimeUnit{f / 1000000.0, 1000000.0 / f, "us"};
    units_[3] = TimeUnit{f / 1000000000.0, 1000000000.0 / f, "ns"};
    unitFrequency_ = frequency;
  }
  // Takes the largest unit the tick count exceeds. At 10,000,000 ticks per second, 50,000 ticks
  // exceed the 10,000 ticks of a millisecond but not a second, giving "5 ms". Anything at or below
  // a microsecond is shown in ns.
  for (int i = 0; i < 3; ++i)
    if (double(ticks) > units_[i].ticksPerUnit) return units_[i];
  return units_[3];
}

std::string CProfiler::FormatLine(const std::string& label, const CProfilerData& data, float rootTotal) {
  std::string line;
  AppendField(line, label, kNameWidth, true);
  const float self = data.selfAverage;
  const float inclusive = data.selfAverage + data.totalAverage;
  const TimeUnit selfUnit = GetTimeUnit(self);
  const TimeUnit inclusiveUnit = GetTimeUnit(inclusive);
  // Without any time below the root there is nothing to take a share of.
  const double selfShare = rootTotal != 0.0f ? 100.0 * self / rootTotal : 0.0;
  const double inclusiveShare = rootTotal != 0.0f ? 100.0 * inclusive / rootTotal : 0.0;

  line += ' ';
  AppendField(line, FormatNumber("%.1f", data.entryAverage), kNumberWidth, false);
  line += ' ';
  AppendField(line, FormatNumber("%.0f", self * selfUnit.unitsPerTick), kNumberWidth, false);
  line += ' ';
  AppendField(line, selfUnit.name, 2, true);
  line += ' ';
  AppendField(line, FormatNumber("%.0f", selfShare), kNumberWidth, false);
  line += '%';
  line += ' ';
  AppendField(line, FormatNumber("%.0f", inclusive * inclusiveUnit.unitsPerTick), kNumberWidth, false);
  line += ' ';
  AppendField(line, inclusiveUnit.name, 2, true);
  line += ' ';
  AppendField(line, FormatNumber("%.0f", inclusiveShare), kNumberWidth, false);
  line += '%';
  return line;
}

namespace {

std::string HeaderLine(const char* title) {
  std::string line;
  AppendField(line, title, kNameWidth, true);
  line += ' ';
  AppendField(line, "hits", kNumberWidth, false);
  line += ' ';
  AppendField(line, "self time", kTimeColumnWidth, false);
  line += ' ';
  AppendField(line, "total time", kTimeColumnWidth, false);
  return line;
}

}  // namespace

// Lists zones in registration order, starting with the root zone.
std::string CProfiler::GetFlatProfileText() {
  std::string text = HeaderLine("flat profile");
  const float rootTotal = rootZone_.data.totalAverage;
  for (CProfilerZone* zone = &rootZone_; zone; zone = zone->next) {
    text += '\n';
    text += FormatLine(zone->name, zone->data, rootTotal);
  }
  return text;
}

std::string CProfiler::GetCallTreeText() {
  std::string text = HeaderLine("call tree");
  const float rootTotal = rootNode_.data.totalAverage;
  // Depth first, in child-list order, without recursion.
  CProfilerNode* node = &rootNode_;
  while (node) {
    text += '\n';
    // Indents by two spaces per entry level below the root.
    text +=
        FormatLine(std::string(2 * size_t(node->entryLevel), ' ') + node->zone->name, node->data, rootTotal);
    if (node->firstChild) {
      node = node->firstChild;
      continue;
    }
    while (node != &rootNode_ && !node->nextSibling) node = node->parent;
    // After climbing to the root with no sibling left, the walk ends.
    node = node == &rootNode_ ? nullptr : node->nextSibling;
  }
  return text;
}

bool CProfiler::WriteReport(std::ostream& out) {
  out << GetFlatProfileText() << "\n\n" << GetCallTreeText() << "\n\n";
  return true;
}

bool CProfiler::SaveReport(const std::string& fileName) {
  std::ofstream out(fileName, std::ios::out | std::ios::trunc);
  if (!out) return false;
  return WriteReport(out);
}

// Nodes keep their cache pointers; each is set to the dummy node so that no cache points into a
// freed pool.
void CProfiler::Reset() {
  for (CProfilerZone* zone = rootZone_.next; zone;) {
    CProfilerZone* next = zone->next;
    zone->state = CProfilerZone::kUnregistered;
    zone->next = nullptr;
    zone = next;
  }
  rootZone_.next = nullptr;
  zoneCount_ = 1;
  lastZone_ = &rootZone_;

  for (CProfilerNodePool* pool = firstPool_; pool;) {
    for (CProfilerNode* node = pool->Nodes(); node != pool->nextFree; ++node)
      if (node->cache) *node->cache = &g_ProfilerDummyNode;
    CProfilerNodePool* next = pool->next;
    ::operator delete(pool);
    pool = next;
  }
  firstPool_ = lastPool_ = nullptr;

  // Only a heap table is deleted; the one-slot static table is never freed.
  if (nodeTable_ != staticTable_) delete[] nodeTable_;
  nodeTable_ = staticTable_;
  staticTable_[0] = nullptr;
  tableSize_ = 1;
  tableMask_ = 0;

  currentNode_ = &rootNode_;
  nodeCount_ = 1;
  rootNode_ = CProfilerNode();
  rootNode_.zone = &rootZone_;
  // The root is made its own parent, which WalkNode and GetCallTreeText use to stop.
  rootNode_.parent = &rootNode_;
  initialised_ = false;
}

// Unlike Reset alone, Clear leaves a table, a pool and a fresh counter mark ready.
void CProfiler::Clear() {
  Reset();
  Initialise();
}

void CProfiler::Destroy() { Reset(); }
