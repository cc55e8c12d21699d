/*
 * Checks the CHUnitCodes table: each code's text, menu command id and multiplier, lookups in both
 * directions, and what unknown codes return. It also checks that choosing a unit for a value stays
 * within the code's own family, and the order and grouping of unit menus.
 */
#include "plot/CHUnitCodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Codes 1..21 are valid and 0 and 22 find nothing. GetUnitMultiplier falls back to 1.0 for an
// unknown code instead of failing.
TEST(CHUnitCodesTest, TableRowsAndOutOfRangeCodes) {
    struct Row {
        int code;
        const char* text;
        int commandId;
        double multiplier;
    };
    const Row rows[] = {
        {1, "sec", 36200, 1.0},     {3, "usec", 36202, 1e-6},    {5, "psec", 36204, 1e-12},
        {6, "Hz", 36208, 1.0},      {8, "MHz", 36206, 1e6},      {9, "GHz", 36205, 1e9},
        {12, "Msps", 36210, 1e6},   {16, "Msps", 36214, 1e6},    {17, "Gsps", 36213, 1e9},
        {18, "Points", 36220, 1.0}, {21, "GPoints", 36217, 1e9},
    };
    for (const Row& row : rows) {
        const CHUnitCodes::Unit* unit = CHUnitCodes::FindByCode(row.code);
        ASSERT_NE(unit, nullptr) << row.code;
        EXPECT_STREQ(unit->text, row.text);
        EXPECT_EQ(unit->commandId, row.commandId);
        EXPECT_EQ(CHUnitCodes::GetUnitMultiplier(row.code), row.multiplier);
        // The reverse lookup must return the same table entry, not just an equal one.
        EXPECT_EQ(CHUnitCodes::FindByCommandId(row.commandId), unit);
    }
    // Every command id of the menus leads back to a unit.
    for (int id = CHUnitCodes::kFirstCommandId; id <= CHUnitCodes::kLastCommandId; ++id)
        EXPECT_NE(CHUnitCodes::FindByCommandId(id), nullptr) << id;
    EXPECT_EQ(CHUnitCodes::FindByCode(0), nullptr);
    EXPECT_EQ(CHUnitCodes::FindByCode(22), nullptr);
    EXPECT_EQ(CHUnitCodes::FindByCommandId(36221), nullptr);
    EXPECT_EQ(CHUnitCodes::GetUnitMultiplier(0), 1.0);
    EXPECT_EQ(CHUnitCodes::GetUnitMultiplier(99), 1.0);
}

// Each case must give a code from the starting code's family. For example, 12 with 2.5e9 becomes
// 13, and with 999 becomes 10. Codes 0 and 22 come back unchanged.
TEST(CHUnitCodesTest, SelectUnitForValueStaysInTheFamily) {
    struct Case {
        int code;
        double value;
        int expected;
    };
    const Case cases[] = {
        {12, 61.44e6, 12}, {12, 2.5e9, 13}, {12, 999.0, 10}, {12, 1e3, 11}, {16, 999.0, 14},
        {8, -2e6, 8},      {6, 1e9, 9},     {18, 5e4, 19},   {1, 0.5, 2},   {5, 2.0, 1},
        {1, 2e-6, 3},      {1, 5e-10, 5},   {1, 1e-9, 4},    {0, 5e9, 0},   {22, 1.0, 22},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CHUnitCodes::SelectUnitForValue(c.code, c.value), c.expected)
            << "code " << c.code << " value " << c.value;
}

// Lists run from the largest unit to the smallest; for time that is codes 1 up to 5. With true,
// the time and points families are joined, points first and then a separator; family 14..17 is not
// affected by the flag. Code 0 gives an empty menu.
TEST(CHUnitCodesTest, MenusListLargestUnitFirst) {
    const int sep = CHUnitCodes::kMenuSeparator;
    EXPECT_EQ(CHUnitCodes::MenuCodes(8, false), (std::vector<int>{9, 8, 7, 6}));
    EXPECT_EQ(CHUnitCodes::MenuCodes(15, true), (std::vector<int>{17, 16, 15, 14}));
    EXPECT_EQ(CHUnitCodes::MenuCodes(2, false), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(CHUnitCodes::MenuCodes(2, true),
              (std::vector<int>{21, 20, 19, 18, sep, 1, 2, 3, 4, 5}));
    EXPECT_EQ(CHUnitCodes::MenuCodes(18, true),
              (std::vector<int>{21, 20, 19, 18, sep, 1, 2, 3, 4, 5}));
    EXPECT_EQ(CHUnitCodes::MenuCodes(18, false), (std::vector<int>{21, 20, 19, 18}));
    EXPECT_TRUE(CHUnitCodes::MenuCodes(0, true).empty());
}

} // namespace
