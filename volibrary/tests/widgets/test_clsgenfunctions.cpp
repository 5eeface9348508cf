#include <volibrary/widgets/clsgenfunctions.h>

#include <gtest/gtest.h>

// The object is a thin face over the units; check that each group reaches its unit with the
// arguments in the right order.
TEST(clsGenFunctions, ForwardsToTheStringAndErrorUnits)
{
    const volibrary::clsGenFunctions gen;
    EXPECT_EQ(gen.GetSubString("DSN=Sales;UID=x", "DSN=", ";"), "Sales");
    EXPECT_EQ(gen.StringSubstitute("banana", "a", "o"), "bonono");
    EXPECT_EQ(gen.StringUnlock(gen.StringLock("Zürich report")), "Zürich report");
    EXPECT_EQ(gen.FormatErrorMessage("aaa bbb ccc ddd", 7, "> "), "> aaa bbb\r\n> ccc ddd\r\n");
    EXPECT_EQ(gen.ValidateKeyPress('x', "12", volibrary::int5_NumericOnly), 0);
}
