/*
 * Drives a CProfiler by hand over a fake clock and checks its node tree, the per-zone sums, the
 * damped averages, the growth of its hash table and node pools, the choice of time units and the
 * text reports. The last test checks the global profiler through the zone macro. Each fixture test
 * makes call sites whose zones and node caches live in the test. It enters and leaves them with
 * Advance in between to charge exact tick counts, then calls Update to turn the frame's counts
 * into averages before reading them. TearDown destroys the profiler and removes the clock
 * override, so each test starts with a fresh profiler.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Profiler.h"
#include "platform/Clock.h"
#include "support/test_support.h"

namespace {

// A profiler of its own over a counter that only moves when told to, at a
// frequency of one million ticks per second (one tick = 1 us).
class ProfilerTest : public testing::Test {
 protected:
  // Every clock read returns ticks_, so time passes only through Advance; at a frequency of
  // 1000000, one tick prints as one microsecond in the reports.
  void SetUp() override {
    plat::ClockOverride clock;
    clock.counter = [this] { return ticks_; };
    clock.frequency = 1000000;
    plat::SetClockOverride(&clock);
  }
  void TearDown() override {
    // Destroy releases the table and pools; the Clear test shows TableSize 1 and PoolCount 0 after
    // it.
    profiler_.Destroy();
    plat::SetClockOverride(nullptr);
  }

  // One instrumented call site: its zone and its node cache.
  struct Site {
    // name is declared before zone, so it is built first and zone gets a pointer into a finished
    // string; copying or moving a Site would leave that pointer aimed at the old object's text.
    explicit Site(const std::string& zoneName) : name(zoneName), zone(name.c_str()) {}
    std::string name;
    CProfilerZone zone;
    // Starting at the dummy node makes the next BeginZone look up or create the real node and
    // store it here; setting it back to the dummy forces that lookup again, as the table test
    // does.
    CProfilerNode* cache = &g_ProfilerDummyNode;
  };

  // A call site that lives as long as the test's profiler.
  Site& MakeSite(const std::string& name) {
    // Sites are held through unique_ptr so that growing the vector never moves them, which keeps
    // the zone's name pointer and the cache address given to BeginZone valid.
    sites_.push_back(std::make_unique<Site>(name));
    return *sites_.back();
  }

  // BeginZone gets the cache's address so it can fill it in; Leave needs no site because EndZone
  // closes whatever zone is current.
  void Enter(Site& site) { profiler_.BeginZone(&site.cache, &site.zone); }
  void Leave() { profiler_.EndZone(); }
  void Advance(int64_t ticks) { ticks_ += ticks; }

  // Walks node's child list in order and returns the first child whose zone name matches, or
  // nullptr.
  static CProfilerNode* Child(CProfilerNode* node, const char* name) {
    for (CProfilerNode* child = node->firstChild; child; child = child->nextSibling)
      if (std::string(child->zone->name) == name) return child;
    return nullptr;
  }

  // Two parents calling the same function:
  //   root -> A -> C (C: 30 ticks), root -> B -> C (C: 50 ticks)
  void RunTwoParentFrame() {
    // Trace of the frame: A takes 10 + 30 + 5 = 45 ticks and B takes 20 + 50 + 1 = 71, so the
    // root's children sum to 116. The root's inclusive time of 130 runs from A's entry at 1100 to
    // Update at 1230 and leaves out these first 100 ticks.
    Advance(100);
    Enter(a_);  // the first zone starts the clock
    Advance(10);
    Enter(c_);
    Advance(30);
    Leave();
    Advance(5);
    Leave();  // A: 15 self
    Advance(5);
    Enter(b_);
    Advance(20);
    Enter(c_);
    Advance(50);
    Leave();
    Advance(1);
    Leave();  // B: 21 self
    Advance(9);
    profiler_.Update(0.9f);  // root: 5 + 9 self
  }

  int64_t ticks_ = 1000;
  std::vector<std::unique_ptr<Site>> sites_;
  CProfiler profiler_;
  Site a_{"A"}, b_{"B"}, c_{"C"};
};

TEST_F(ProfilerTest, SameZoneUnderTwoParentsGetsTwoNodesAndTheZoneSumsThem) {
  RunTwoParentFrame();

  // Five nodes are the root, A, A's C, B and B's C; four zones are the root zone, A, B and one C
  // shared by both call paths.
  EXPECT_EQ(profiler_.NodeCount(), 5u);
  EXPECT_EQ(profiler_.ZoneCount(), 4u);
  CProfilerNode* root = profiler_.RootNode();
  CProfilerNode* a = Child(root, "A");
  CProfilerNode* b = Child(root, "B");
  ASSERT_TRUE(a && b);
  CProfilerNode* ac = Child(a, "C");
  CProfilerNode* bc = Child(b, "C");
  ASSERT_TRUE(ac && bc);
  EXPECT_NE(ac, bc);
  // C sits two calls below the root, so its entryLevel is 2.
  EXPECT_EQ(ac->entryLevel, 2u);
  EXPECT_EQ(root->childCount, 2u);

  // The first update sets every average to the frame's value.
  const struct {
    CProfilerNode* node;
    float entries, self, total;
  } nodes[] = {
      {root, 1, 14, 116}, {a, 1, 15, 30}, {ac, 1, 30, 0}, {b, 1, 21, 50}, {bc, 1, 50, 0},
  };
  // total means time spent in child zones, without self: C has no children, so its total is 0,
  // while A's total is C's 30.
  for (const auto& n : nodes) {
    SCOPED_TRACE(n.node->zone->name);
    EXPECT_FLOAT_EQ(n.node->data.entryAverage, n.entries);
    EXPECT_FLOAT_EQ(n.node->data.selfAverage, n.self);
    EXPECT_FLOAT_EQ(n.node->data.totalAverage, n.total);
  }

  // The zone C sums both of its nodes: 2 entries and 30 + 50 = 80 self ticks.
  EXPECT_FLOAT_EQ(c_.zone.data.entryAverage, 2);
  EXPECT_FLOAT_EQ(c_.zone.data.selfAverage, 80);
  EXPECT_FLOAT_EQ(c_.zone.data.totalAverage, 0);
  EXPECT_FLOAT_EQ(a_.zone.data.totalAverage, 30);
  // The root zone carries the same figures as the root node.
  EXPECT_FLOAT_EQ(profiler_.RootZone()->data.selfAverage, 14);
  EXPECT_FLOAT_EQ(profiler_.RootZone()->data.totalAverage, 116);

  // The zone list in order of first use, as the profiling panel walks it.
  std::vector<std::string> names;
  CProfilerZone* zone = profiler_.FirstZone();
  // ZoneCount includes the root zone, which is not on the list, so three steps from FirstZone
  // visit A, C and B and leave zone at the list's null end.
  for (uint32_t i = 1; i < profiler_.ZoneCount(); ++i, zone = zone->next) names.push_back(zone->name);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "C", "B"}));
  EXPECT_EQ(zone, nullptr);
}

TEST_F(ProfilerTest, AveragesDecayByTheDampingFactorAndIdleNodesStay) {
  RunTwoParentFrame();
  CProfilerNode* a = Child(profiler_.RootNode(), "A");

  Advance(100);  // a frame in which no zone is entered
  // Averages move as value + (old - value) * damping. For this frame's zero counts, A's entries go
  // to 0 + (1 - 0) * 0.9 = 0.9 and its self time to 15 * 0.9 = 13.5, and C's zone goes to 80 * 0.9
  // = 72.
  profiler_.Update(0.9f);
  // Nodes not entered this frame stay in the tree; only their frame counts drop to zero.
  EXPECT_EQ(profiler_.NodeCount(), 5u);
  EXPECT_EQ(a->data.entryCount, 0u);
  EXPECT_EQ(a->data.selfTicks, 0);
  EXPECT_FLOAT_EQ(a->data.entryAverage, 0.9f);
  EXPECT_FLOAT_EQ(a->data.selfAverage, 13.5f);
  EXPECT_FLOAT_EQ(c_.zone.data.selfAverage, 72.0f);
  EXPECT_FLOAT_EQ(profiler_.RootNode()->data.selfAverage, 100 + (14 - 100) * 0.9f);

  // A second frame like the first: A averages 15 + (13.5 - 15) * 0.5.
  Enter(a_);
  Advance(15);
  Leave();
  profiler_.Update(0.5f);
  EXPECT_FLOAT_EQ(a->data.selfAverage, 14.25f);
  // Entries: 1 + (0.9 - 1) * 0.5 = 0.95.
  EXPECT_FLOAT_EQ(a->data.entryAverage, 0.95f);
}

TEST_F(ProfilerTest, RecursiveZoneCountsItsInclusiveTimeOnce) {
  Site& r = MakeSite("Recursive");
  Site& x = MakeSite("Inner");
  // Trace: the outer Recursive takes 10 + 20 + 5 = 35 ticks with 15 self; the nested one takes 10
  // + 7 + 3 = 20 with 13 self; Inner takes 7.
  Enter(r);
  Advance(10);
  Enter(r);
  Advance(10);
  Enter(x);
  Advance(7);
  Leave();
  Advance(3);
  Leave();
  Advance(5);
  Leave();
  profiler_.Update(0.9f);

  CProfilerNode* outer = Child(profiler_.RootNode(), "Recursive");
  ASSERT_TRUE(outer);
  CProfilerNode* nested = Child(outer, "Recursive");
  ASSERT_TRUE(nested);
  EXPECT_FLOAT_EQ(outer->data.selfAverage + outer->data.totalAverage, 35);
  EXPECT_FLOAT_EQ(nested->data.selfAverage + nested->data.totalAverage, 20);

  EXPECT_FLOAT_EQ(r.zone.data.entryAverage, 2);
  // The zone's self time adds both levels, 15 + 13 = 28, yet its inclusive time is 35, not 35 +
  // 20, so the nested entry is not counted twice.
  EXPECT_FLOAT_EQ(r.zone.data.selfAverage, 28);
  EXPECT_FLOAT_EQ(r.zone.data.selfAverage + r.zone.data.totalAverage, 35);
  EXPECT_FLOAT_EQ(x.zone.data.selfAverage + x.zone.data.totalAverage, 7);
  // Balanced enters and leaves bring the current node back to the root.
  EXPECT_EQ(profiler_.CurrentNode(), profiler_.RootNode());
}

TEST_F(ProfilerTest, TableDoublesWhenItWouldBecomeMoreThanHalfFull) {
  std::vector<Site*> sites;
  // Each site is a distinct zone entered straight under the root, so each first open adds one
  // node.
  for (int i = 0; i < 300; ++i) sites.push_back(&MakeSite("zone" + std::to_string(i)));

  auto open = [&](int i) {
    Enter(*sites[size_t(i)]);
    Leave();
  };
  // NodeCount includes the root, so 128 opened zones mean 129 nodes and the 256-slot table keeps
  // them. The 129th zone doubles the table to 512 and adds a second pool for a capacity of 256.
  // The 257th doubles it to 1024 with a third pool.
  const struct {
    int distinctNodes;
    uint32_t tableSize, poolCapacity, pools;
  } steps[] = {
      {1, 256, 128, 1}, {128, 256, 128, 1}, {129, 512, 256, 2}, {256, 512, 256, 2}, {257, 1024, 512, 3},
  };
  int opened = 0;
  for (const auto& step : steps) {
    while (opened < step.distinctNodes) open(opened++);
    SCOPED_TRACE(step.distinctNodes);
    EXPECT_EQ(profiler_.NodeCount(), uint32_t(step.distinctNodes) + 1);
    EXPECT_EQ(profiler_.TableSize(), step.tableSize);
    EXPECT_EQ(profiler_.PoolCapacity(), step.poolCapacity);
    EXPECT_EQ(profiler_.PoolCount(), step.pools);
  }

  // Every node is still found through the grown table: call sites with
  // fresh caches make no new nodes.
  std::vector<CProfilerNode*> first;
  for (int i = 0; i < opened; ++i) first.push_back(sites[size_t(i)]->cache);
  for (int i = 0; i < opened; ++i) {
    // With the dummy cache, BeginZone has to go through the hash lookup, which must find the node
    // made before the table grew rather than add a new one.
    sites[size_t(i)]->cache = &g_ProfilerDummyNode;
    open(i);
    ASSERT_EQ(sites[size_t(i)]->cache, first[size_t(i)]) << i;
  }
  EXPECT_EQ(profiler_.NodeCount(), uint32_t(opened) + 1);
  EXPECT_EQ(profiler_.ZoneCount(), uint32_t(opened) + 1);
}

// Each unit applies only strictly above its threshold: 1000 ticks stay us while 1500 is ms, and
// 1000000 stays ms while 1000001 is s. 1 and 0 fall to ns, and 2 is us; ns has 1000 units per tick
// because one tick is 1 us.
TEST_F(ProfilerTest, TimeUnitIsChosenByStrictComparisons) {
  const struct {
    float ticks;
    const char* unit;
    double unitsPerTick;
  } cases[] = {
      {1500, "ms", 1e-3}, {1000, "us", 1}, {1000001, "s", 1e-6}, {1000000, "ms", 1e-3},
      {1, "ns", 1000},    {2, "us", 1},    {0, "ns", 1000},
  };
  for (const auto& c : cases) {
    const CProfiler::TimeUnit unit = profiler_.GetTimeUnit(c.ticks);
    EXPECT_STREQ(unit.name, c.unit) << c.ticks;
    EXPECT_DOUBLE_EQ(unit.unitsPerTick, c.unitsPerTick) << c.ticks;
    // ticksPerUnit is the reciprocal of unitsPerTick.
    EXPECT_DOUBLE_EQ(unit.ticksPerUnit * unit.unitsPerTick, 1.0) << c.ticks;
  }
}

// Splits at each newline; a text with no newline gives one line, and a trailing newline would add
// an empty last line, so the sizes below also show that the reports end without one.
std::vector<std::string> ProfilerLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  return lines;
}

std::string Pad(const std::string& text, size_t width) {
  // Pads text on the right with spaces up to width; text must be no longer than width.
  return text + std::string(width - text.size(), ' ');
}

TEST_F(ProfilerTest, ReportHasFixedWidthLinesWithUnitsAndShares) {
  RunTwoParentFrame();
  const std::vector<std::string> flat = ProfilerLines(profiler_.GetFlatProfileText());
  const std::vector<std::string> tree = ProfilerLines(profiler_.GetCallTreeText());
  ASSERT_EQ(flat.size(), 5u);
  ASSERT_EQ(tree.size(), 6u);
  // Each line has a 77-character name column followed by 43 characters of hits, self time and
  // total time.
  for (const std::string& line : flat) EXPECT_EQ(line.size(), 120u) << line;
  for (const std::string& line : tree) EXPECT_EQ(line.size(), 120u) << line;

  EXPECT_EQ(flat[0], Pad("flat profile", 77) + "   hits         self time        total time");
  EXPECT_EQ(tree[0], Pad("call tree", 77) + "   hits         self time        total time");
  // Shares are of the root's total (116 ticks): 14 -> 12%, 130 -> 112%, 80 -> 69%.
  EXPECT_EQ(flat[1], Pad("<root>", 77) + "    1.0     14 us     12%    130 us    112%");
  EXPECT_EQ(flat[2], Pad("A", 77) + "    1.0     15 us     13%     45 us     39%");
  EXPECT_EQ(flat[3], Pad("C", 77) + "    2.0     80 us     69%     80 us     69%");
  EXPECT_EQ(flat[4], Pad("B", 77) + "    1.0     21 us     18%     71 us     61%");

  const char* treeNames[] = {"<root>", "  A", "    C", "  B", "    C"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(tree[size_t(i) + 1].substr(0, 77), Pad(treeNames[i], 77));
  // The call tree repeats the columns for each node: A's C shows 30 self and 30 total, and 30 /
  // 116 rounds to 26%.
  EXPECT_EQ(tree[3].substr(77), "    1.0     30 us     26%     30 us     26%");

  std::ostringstream out;
  EXPECT_TRUE(profiler_.WriteReport(out));
  // WriteReport writes the flat profile and then the call tree, each followed by two newlines.
  EXPECT_EQ(out.str(), profiler_.GetFlatProfileText() + "\n\n" + profiler_.GetCallTreeText() + "\n\n");

  const std::string file = testsupport::TempDir() + "report.txt";
  testsupport::WriteTempFile("report.txt", std::string(50000, 'x'));  // truncated by the save
  // SaveReport writes the same text as WriteReport; into a folder that does not exist it returns
  // false.
  EXPECT_TRUE(profiler_.SaveReport(file));
  EXPECT_EQ(testsupport::ReadFile(file), out.str());
  EXPECT_FALSE(profiler_.SaveReport(testsupport::TempDir() + "missing/report.txt"));
}

TEST_F(ProfilerTest, ReportCutsFieldsAtTheirWidthAndUsesLargerUnits) {
  // A 90-character name is cut to the 77-character column. 2500000 one-microsecond ticks pass the
  // seconds threshold, so both times show in s, and this zone is the root's whole child time,
  // hence 100%.
  Site& site = MakeSite(std::string(90, 'n'));
  Enter(site);
  Advance(2500000);  // 2.5 s
  Leave();
  profiler_.Update(0.9f);
  const std::vector<std::string> flat = ProfilerLines(profiler_.GetFlatProfileText());
  ASSERT_EQ(flat.size(), 3u);
  EXPECT_EQ(flat[2], std::string(77, 'n') + "    1.0      2 s     100%      2 s     100%");
}

TEST_F(ProfilerTest, ClearForgetsNodesAndZonesAndStartsAfresh) {
  RunTwoParentFrame();
  // Clear keeps the profiler usable but drops every node except the root, empties the zone list,
  // shrinks the table back to 256, resets the sites' caches to the dummy and unregisters their
  // zones.
  profiler_.Clear();
  EXPECT_TRUE(profiler_.IsInitialised());
  EXPECT_EQ(profiler_.NodeCount(), 1u);
  EXPECT_EQ(profiler_.ZoneCount(), 1u);
  EXPECT_EQ(profiler_.TableSize(), 256u);
  EXPECT_EQ(profiler_.FirstZone(), nullptr);
  EXPECT_EQ(profiler_.RootNode()->firstChild, nullptr);
  EXPECT_EQ(a_.cache, &g_ProfilerDummyNode);
  EXPECT_EQ(c_.cache, &g_ProfilerDummyNode);
  EXPECT_EQ(c_.zone.state, CProfilerZone::kUnregistered);

  // C registers again from scratch and becomes the first and only listed zone.
  Enter(c_);
  Advance(4);
  Leave();
  profiler_.Update(0.9f);
  EXPECT_EQ(profiler_.NodeCount(), 2u);
  EXPECT_EQ(profiler_.ZoneCount(), 2u);
  EXPECT_EQ(profiler_.FirstZone(), &c_.zone);
  EXPECT_EQ(c_.zone.data.selfTicks, 4);
  EXPECT_EQ(profiler_.RootNode()->firstChild->data.selfTicks, 4);

  profiler_.Destroy();
  EXPECT_FALSE(profiler_.IsInitialised());
  EXPECT_EQ(profiler_.TableSize(), 1u);
  EXPECT_EQ(profiler_.PoolCount(), 0u);
}

// Instrumented functions on the global profiler.
void Thrower() {
  KES_PROFILE_ZONE("Thrower");
  throw std::runtime_error("out");
}

int Instrumented(bool fail) {
  KES_PROFILE_ZONE("Instrumented");
  if (fail) Thrower();
  {
    KES_PROFILE_ZONE("Instrumented/block");
    return 7;
  }
}

TEST(ProfilerZoneMacro, ClosesTheZoneOnReturnAndOnException) {
  CProfiler& profiler = GetProfiler();
  EXPECT_EQ(&profiler, &g_Profiler);
  // The global profiler is shared, so it is cleared before and after the test to keep zones from
  // other tests out of these counts.
  profiler.Clear();
  CProfilerNode* root = profiler.RootNode();

  EXPECT_EQ(Instrumented(false), 7);
  EXPECT_EQ(profiler.CurrentNode(), root);
  // The exception unwinds through Thrower's and Instrumented's zones; the current node back at the
  // root shows that both closed on the way out.
  EXPECT_THROW(Instrumented(true), std::runtime_error);
  EXPECT_EQ(profiler.CurrentNode(), root);
  EXPECT_EQ(Instrumented(false), 7);

  profiler.Update(0.9f);
  std::vector<std::string> names;
  CProfilerZone* zone = profiler.FirstZone();
  for (uint32_t i = 1; i < profiler.ZoneCount(); ++i, zone = zone->next) names.push_back(zone->name);
  // Zones are listed by first use: the first successful call registers Instrumented and its block
  // before Thrower ever runs.
  EXPECT_EQ(names, (std::vector<std::string>{"Instrumented", "Instrumented/block", "Thrower"}));
  ASSERT_NE(root->firstChild, nullptr);
  // All three calls share one Instrumented node, entered three times; with the block node, the
  // Thrower node and the root, that makes 4 nodes.
  EXPECT_EQ(root->firstChild->data.entryCount, 3u);
  EXPECT_EQ(profiler.NodeCount(), 4u);
  profiler.Clear();
}

}  // namespace
