/*
 * Converts a bill record to a JSON object and back, field by field, and parses date text.
 * RecordToJson writes one key per declared field, GBK text as UTF-8 and dates as "YYYY-MM-DD
 * HH:MM:SS". RecordFromJson rejects unknown keys and wrongly typed values with an error naming the
 * key, unless that key is listed to be ignored.
 */
#include "app/recordjson.h"
#include "app/softdistribution.h"
#include "core/datetime.h"
#include "core/textcodec.h"
#include "model/custbillitem.h"

#include <gtest/gtest.h>

#include <QJsonObject>

using namespace orv;

TEST(RecordJson, FieldsTextsAndDates)
{
    TCustBillItem b;
    b.BillId = "B1";
    b.CustName = Utf8ToGbk("演示");
    b.Qty = 3;
    b.OpenPrice = 1.25;
    b.dtOpen = EncodeDateTime(2024, 3, 5, 14, 7, 9);
    const QJsonObject o = RecordToJson(b);
    EXPECT_EQ(o.size(), int(TCustBillItem::StaticFieldTable().Declared().size()));
    EXPECT_EQ(o.value("CustName").toString().toStdString(), "演示");
    EXPECT_EQ(o.value("Qty").toInt(), 3);
    EXPECT_DOUBLE_EQ(o.value("OpenPrice").toDouble(), 1.25);
    EXPECT_EQ(o.value("dtOpen").toString(), "2024-03-05 14:07:09");
    // validDt is never set here and comes out as empty text.
    EXPECT_EQ(o.value("validDt").toString(), "");

    TCustBillItem back;
    std::string err;
    ASSERT_TRUE(RecordFromJson(o, back, err)) << err;
    EXPECT_EQ(back.CustName, b.CustName);
    EXPECT_NEAR(back.dtOpen, b.dtOpen, 1e-9);
    EXPECT_EQ(back.Qty, 3);

    // Each pair fails for its own reason: an unknown key, a fraction or text for an integer, a
    // number for text, and text that is no number or no date.
    const std::pair<const char *, QJsonValue> bad[] = {{"Nope", 1},        {"Qty", 1.5},
                                                       {"Qty", "3"},       {"BillId", 7},
                                                       {"OpenPrice", "x"}, {"dtOpen", "yesterday"}};
    for (const auto &[key, value] : bad) {
        QJsonObject j;
        j.insert(key, value);
        EXPECT_FALSE(RecordFromJson(j, back, err)) << key;
        EXPECT_NE(err.find(key), std::string::npos) << err;
    }
    QJsonObject ignored;
    ignored.insert("comment", "anything");
    EXPECT_TRUE(RecordFromJson(ignored, back, err, {"comment"}));
}

TEST(RecordJson, DateTexts)
{
    double v = 0;
    // A bare date means midnight, or 23:59:59 when the flag asks for the end of the day; a time
    // given with the date wins over the flag, and seconds may be left out.
    ASSERT_TRUE(ParseDateTimeText("2024-02-29", false, v));
    EXPECT_EQ(DateTimeText(v), "2024-02-29 00:00:00");
    ASSERT_TRUE(ParseDateTimeText("2024-02-29", true, v));
    EXPECT_EQ(DateTimeText(v), "2024-02-29 23:59:59");
    ASSERT_TRUE(ParseDateTimeText("2024-02-29T08:30", true, v));
    EXPECT_EQ(DateTimeText(v), "2024-02-29 08:30:00");
    ASSERT_TRUE(ParseDateTimeText("2024-02-29 08:30:15", false, v));
    EXPECT_EQ(DateTimeText(v), "2024-02-29 08:30:15");
    // Rejected are February 29 of a non-leap year, month 13, trailing characters, a time alone,
    // empty text and a date ending in its separator.
    for (const char *bad : {"2023-02-29", "2024-13-01", "2024-1-1x", "24:00", "", "2024-02-29T"})
        EXPECT_FALSE(ParseDateTimeText(bad, false, v)) << bad;
}
