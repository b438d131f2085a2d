// The element tree's event types made from engine input records.
#include <gtest/gtest.h>

#include <string>

#include "app/InputEvent.h"
#include "engine/kes.h"

namespace {

// One table row: the engine record's type and key, and the type the CInputEvent must report. The
// name becomes the test's name through PrintTo and the name generator below.
struct MappingCase {
  const char* name;
  int engineType;
  int key;
  int32_t expected;
};

class InputEventMappingTest : public testing::TestWithParam<MappingCase> {};

// The coordinates are fixed and the wheel is -2 only for wheel records, so x, y and wheel must
// pass through unchanged while only the type is mapped.
TEST_P(InputEventMappingTest, MapsTheEngineRecord) {
  kesInputEvent record{};
  record.type = GetParam().engineType;
  record.key = GetParam().key;
  record.x = 12.5f;
  record.y = 40.0f;
  record.wheel = GetParam().engineType == INPUT_MOUSEWHEEL ? -2 : 0;
  const CInputEvent event(record);
  EXPECT_EQ(event.GetType(), GetParam().expected);
  EXPECT_EQ(event.GetX(), 12.5f);
  EXPECT_EQ(event.GetY(), 40.0f);
  EXPECT_EQ(event.GetWheel(), record.wheel);
}

void PrintTo(const MappingCase& c, std::ostream* os) { *os << c.name; }

// A middle-button press, a middle-button release, type 99 and type 0 all expect 0, so any record
// outside the named cases must fall back to 0.
INSTANTIATE_TEST_SUITE_P(
    Records, InputEventMappingTest,
    testing::Values(MappingCase{"a_key_down_is_type_7", INPUT_KEYDOWN, KESK_A, 7},
                    MappingCase{"a_key_up_is_type_8", INPUT_KEYUP, KESK_A, 8},
                    MappingCase{"a_left_press_is_type_1", INPUT_MBUTTONDOWN, KESK_LBUTTON, 1},
                    MappingCase{"a_right_press_is_type_3", INPUT_MBUTTONDOWN, KESK_RBUTTON, 3},
                    MappingCase{"a_middle_press_is_other", INPUT_MBUTTONDOWN, KESK_MBUTTON, 0},
                    MappingCase{"a_left_release_is_type_2", INPUT_MBUTTONUP, KESK_LBUTTON, 2},
                    MappingCase{"a_right_release_is_type_4", INPUT_MBUTTONUP, KESK_RBUTTON, 4},
                    MappingCase{"a_middle_release_is_other", INPUT_MBUTTONUP, KESK_MBUTTON, 0},
                    MappingCase{"a_move_is_type_5", INPUT_MOUSEMOVE, 0, 5},
                    MappingCase{"a_wheel_is_type_6", INPUT_MOUSEWHEEL, 0, 6},
                    MappingCase{"an_unknown_record_is_other", 99, 0, 0},
                    MappingCase{"a_record_of_type_0_is_other", 0, 0, 0}),
    [](const testing::TestParamInfo<MappingCase>& info) { return std::string(info.param.name); });

}  // namespace
