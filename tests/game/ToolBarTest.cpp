// The toolbar's slots over a headless engine: tools take the first free
// slot, only arrived tools can be picked, a tool found while all six slots
// are taken waits for the first slot that frees, a tool without a
// string-table entry shows its name with a Warning row, and the slots have
// no sprites of their own (the drawer's picture shows them).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/kesAnimation.h"
#include "framework/SpriteExEntity.h"
#include "framework/TextEntity.h"
#include "game/level/ToolBar.h"
#include "game/level/GameObject.h"
#include "support/EntityTestSupport.h"
#include "support/GameManagerTestSupport.h"
#include "support/HeadlessEngineFixture.h"
#include "support/test_support.h"

namespace {

class ToolBarTest : public gametest::StartedEngineTest {
 protected:
  // A tool object of that name (a 160 x 40 picture without texture), owned
  // by the entity manager.
  CGameObject* Tool(const std::string& name) {
    auto* animation = new kesAnimation(0, 1, 0.0f, 0.0f, 0.0f, 160.0f, 40.0f);
    auto* object = new CGameObject(name, animation, 500.0f, 500.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    object->SetToolState(true);
    return object;
  }

  static std::vector<std::string> Slots(const CToolBar& bar) {
    std::vector<std::string> names;
    for (int i = 0; i < CToolBar::kSlots; ++i) names.push_back(bar.GetToolNameAt(i));
    return names;
  }

};

TEST_F(ToolBarTest, ToolsTakeTheFirstFreeSlotAndOnlyArrivedOnesArePicked) {
  auto* bar = new CToolBar(nullptr, 0.0f);
  bar->AddTool(Tool("Key"));
  bar->AddTool(Tool("Rope"));
  EXPECT_EQ(Slots(*bar), (std::vector<std::string>{"Key", "Rope", "", "", "", ""}));
  EXPECT_EQ(bar->GetToolIconColor("Key"), CToolBar::kFlying);
  // Slot 0's icon lies at (60, 850 - 140) while the toolbar is closed.
  const kesVector key = bar->GetToolPosition("Key");
  EXPECT_FLOAT_EQ(key.x, 60.0f);
  EXPECT_FLOAT_EQ(key.y, 710.0f);
  EXPECT_EQ(bar->GetToolNameAt(key.x + 39.0f, key.y - 39.0f), "") << "still flying";
  bar->SetToolIconColor("Key", CToolBar::kAvailable);
  EXPECT_EQ(bar->GetToolNameAt(key.x + 39.0f, key.y - 39.0f), "Key");
  EXPECT_EQ(bar->GetToolNameAt(key.x + 41.0f, key.y), "") << "outside the 40-pixel box";
  bar->SetToolIconColor("Key", CToolBar::kCarried);
  EXPECT_EQ(bar->GetToolNameAt(key.x, key.y), "") << "carried";
  // The icon is scaled to 80 pixels across.
  EXPECT_FLOAT_EQ(bar->GetSlot(0).icon->GetScaleX(), 0.5f);

  bar->RemoveTool("Key");
  EXPECT_EQ(Slots(*bar), (std::vector<std::string>{"", "Rope", "", "", "", ""}));
  EXPECT_FALSE(bar->IsEmpty());
  bar->AddTool(Tool("Lamp"));
  EXPECT_EQ(bar->GetToolNameAt(0), "Lamp");
  EXPECT_EQ(bar->GetToolPosition("Nothing").x, 0.0f);
}

TEST_F(ToolBarTest, ASeventhToolWaitsForTheFirstSlotThatFrees) {
  auto* bar = new CToolBar(nullptr, 0.0f);
  for (const char* name : {"T1", "T2", "T3", "T4", "T5", "T6"}) bar->AddTool(Tool(name));
  EXPECT_FALSE(bar->HasFreeSlot());
  bar->AddTool(Tool("T7"));
  EXPECT_TRUE(HasRow("Warning", "CToolBar::AddTool : All tool slots are taken; the tool \"T7\" waits "
                                             "for a free slot."));
  EXPECT_FALSE(bar->HasTool("T7"));
  EXPECT_EQ(bar->GetWaitingCount(), 1u);
  // It arrives at the panel while it waits.
  bar->SetToolIconColor("T7", CToolBar::kAvailable);
  bar->RemoveTool("T3");
  EXPECT_EQ(Slots(*bar), (std::vector<std::string>{"T1", "T2", "T7", "T4", "T5", "T6"}));
  EXPECT_EQ(bar->GetToolIconColor("T7"), CToolBar::kAvailable) << "it can be picked up at once";
  EXPECT_EQ(bar->GetWaitingCount(), 0u);
}

TEST_F(ToolBarTest, AToolWithoutAStringTableEntryShowsItsNameWithAWarning) {
  auto* bar = new CToolBar(nullptr, 0.0f);
  bar->AddTool(Tool("Crowbar"));
  EXPECT_EQ(bar->GetSlot(0).caption->GetText(), "Crowbar");
  EXPECT_TRUE(HasRow("Warning", "CToolBar::CToolInfo::SetObjectInfo : Failed to retrieve tool object "
                                             "\"Crowbar\" name from localization file."));
  bar->RemoveTool("Crowbar");
  EXPECT_EQ(bar->GetSlot(0).caption->GetText(), "");
  EXPECT_TRUE(bar->IsEmpty());
}

// The drawer is one picture with its six slots drawn in: the toolbar's
// entities are that picture, and per slot the icon and the caption.
TEST_F(ToolBarTest, TheSlotsArePartOfTheDrawerPictureWithNoSpriteOfTheirOwn) {
  auto* bar = new CToolBar(nullptr, 0.0f);
  bar->AddTool(Tool("Key"));
  bar->SetToolIconColor("Key", CToolBar::kAvailable);
  std::map<std::string, int> named;
  for (const OrvexFramework::CEntity* child : bar->GetChildren())
    if (dynamic_cast<const SpriteExEntity*>(child) || dynamic_cast<const TextEntity*>(child)) ++named[child->GetName()];
  EXPECT_EQ(named, (std::map<std::string, int>{{"toolBar", 1}, {"toolIcon", CToolBar::kSlots}, {"", CToolBar::kSlots}}));
}

}  // namespace
