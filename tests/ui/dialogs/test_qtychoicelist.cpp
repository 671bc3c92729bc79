#include "ui/dialogs/qtychoicelist.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace orv {

TEST(QtyChoiceList, ValuesFromCompanyListOrFixedSteps)
{
    struct Case
    {
        std::string list;
        double max;
        std::vector<double> expected;
    };
    const std::vector<double> steps = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 15,
                                       20, 25, 30, 35, 40, 50, 60, 70, 80, 90, 100};
    const Case cases[] = {
        {"", 0, steps},
        {"", 12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, // the fixed steps never get the maximum
        {"", 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, // the maximum itself is taken
        {"3;1;10", 5, {5, 3, 1}},                  // the walk stops at 10; 5 goes in front
        {"3;1;10", 3, {3, 1}},                     // 3 is among the values: nothing inserted
        {"1;;2;", 0, {1, 2}},                      // empty pieces skipped
        {"1;2;6", 6, {1, 2, 6}},                   // the maximum is already there
        {"0.5;1;2", 1.5, {1.5, 0.5, 1}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(QtyChoiceValues(c.list, c.max), c.expected) << c.list << " " << c.max;
    }
}

TEST(QtyChoiceList, LotTextsAndPreselection)
{
    EXPECT_EQ(LotText(1 * 0.1), QStringLiteral("0.1"));
    EXPECT_EQ(LotText(100 * 1.0), QStringLiteral("100"));
    EXPECT_EQ(LotText(5 * 0.01), QStringLiteral("0.05"));
    EXPECT_EQ(LotText(9), QStringLiteral("9.0"));
    EXPECT_EQ(LotText(10), QStringLiteral("10"));
    EXPECT_EQ(LotText(1500), QStringLiteral("1,500"));
    EXPECT_EQ(LotText(0), QString());

    QComboBox box;
    FillQtyCombo(&box, {1, 2, 3, 4}, 0.1, 0.3); // 3 x 0.1 is not exactly 0.3 in binary
    EXPECT_EQ(box.currentText(), QStringLiteral("0.3"));
    EXPECT_EQ(QtyIndexOf(&box, 7), 0); // none equal: the first
    double lots = 0;
    ASSERT_TRUE(ChosenLots(&box, lots));
    EXPECT_DOUBLE_EQ(lots, 0.3);
    QComboBox empty;
    FillQtyCombo(&empty, {}, 1, 1);
    EXPECT_EQ(empty.currentIndex(), -1);
    EXPECT_FALSE(ChosenLots(&empty, lots));
}

} // namespace orv
