#include "core/report/programinfo.h"

#include <gtest/gtest.h>

TEST(ProgramInfo, TitleIsNameAndThreePartVersionInBrackets)
{
    const QString title = tabulor::ProgramTitle();
    EXPECT_TRUE(title.startsWith("Tabulor ("));
    EXPECT_TRUE(title.endsWith(")"));
    EXPECT_EQ(title.count('.'), 2);
}
