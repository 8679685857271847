/*
 * Checks that ms::ShowDbError shows exactly one message box per call, with an empty title and the
 * exact prompt and style the table expects for each DbErrorBox variant and error number. Each case
 * compares the prompt as UTF-8 bytes, so spacing, CR-LF pairs and the colon characters must match
 * exactly.
 */
#include "forms/DbErrorBox.h"
#include "store/dao/DaoError.h"
#include "support/TestEnv.h"
#include "widgets/MsgBox.h"

#include <gtest/gtest.h>

class ErrorBox : public ms::test::TestEnv {};

TEST_F(ErrorBox, TheFourVariantsByteForByte)
{
    using ms::DbErrorBox;
    const QString d = QStringLiteral("不能打开文件。");
    const struct
    {
        int number;
        DbErrorBox variant;
        QString text;
        int style;
    } cases[] = {
        {3024, DbErrorBox::A, QStringLiteral("错误号码：3024\r\n\r\n错误内容：") + d, 64},
        {-2147467259, DbErrorBox::A, QStringLiteral("错误号码：-2147467259\r\n\r\n错误内容：") + d, 64},
        {3024, DbErrorBox::B, QStringLiteral("错误号码：3024\r\n错误内容：") + d, 64},
        {3024, DbErrorBox::C, QStringLiteral("错误号码： 3024\r\n错误内容：") + d, 0},
        {0, DbErrorBox::C, QStringLiteral("错误号码： 0\r\n错误内容：") + d, 0},
        {-2147467259, DbErrorBox::C, QStringLiteral("错误号码：-2147467259\r\n错误内容：") + d, 0},
        {3024, DbErrorBox::D, d, 64},
    };
    for (const auto& c : cases) {
        // Cleared for each case so that count() and last() describe only this call's box.
        boxes.clear();
        ms::ShowDbError(c.number, d, c.variant);
        ASSERT_EQ(boxes.count(), 1);
        // The variant and number are streamed with the failure so that a failing row can be told
        // apart.
        EXPECT_EQ(boxes.last().prompt.toUtf8(), c.text.toUtf8()) << int(c.variant) << " " << c.number;
        EXPECT_EQ(boxes.last().style, c.style);
        EXPECT_TRUE(boxes.last().title.isEmpty());
    }
    boxes.clear();
    // The DaoError overload must give the same prompt as passing its number and description
    // separately.
    ms::ShowDbError(ms::dao::DaoError(3022, QStringLiteral("重复")), DbErrorBox::B);
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("错误号码：3022\r\n错误内容：重复"));
}
