// The library's facts about itself.
#include <volibrary/system/clsdllinfo.h>
#include <volibrary/text/textscrambler.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

using namespace volibrary;

// VersionNumber reads "major.minor.revision" as major plus minor and revision joined after the
// point: "2.3.14" gives 2.314, and "1.0.2" gives 1.02. Text that is no version gives 0.
TEST(DLLInfo, VersionJoinsMinorAndRevision)
{
    EXPECT_FLOAT_EQ(clsDLLInfo::VersionNumber(QStringLiteral("1.0.2")), 1.02f);
    EXPECT_FLOAT_EQ(clsDLLInfo::VersionNumber(QStringLiteral("2.3.14")), 2.314f);
    EXPECT_FLOAT_EQ(clsDLLInfo::VersionNumber(QStringLiteral("1.0.0")), 1.0f);
    EXPECT_FLOAT_EQ(clsDLLInfo::VersionNumber(QStringLiteral("x")), 0.0f);
    const clsDLLInfo info;
    EXPECT_GE(info.DLLVersion(), 1.0f);
}

TEST(DLLInfo, NamesTheLoadedLibraryFile)
{
    const clsDLLInfo info;
    // The tier that holds this class: voLibrary is one library per tier.
    EXPECT_TRUE(info.DLLName().startsWith(QStringLiteral("libvolibrary-system.so"))) << info.DLLName().toStdString();
    EXPECT_TRUE(QFileInfo(QDir(info.DLLPath()).filePath(info.DLLName())).isFile());
    // The folder is given without a trailing separator, so it joins with the name through QDir.
    EXPECT_FALSE(info.DLLPath().endsWith(QLatin1Char('/')));
}

TEST(DLLInfo, HashCodeIsTheLockedTimeAndChanges)
{
    const clsDLLInfo info;
    const QString first = info.DLLHashCode();
    // The pause makes the millisecond timestamp, and so the hash, differ between the two calls.
    QThread::msleep(5);
    const QString second = info.DLLHashCode();
    EXPECT_NE(first, second);
    // StringUnlock turns the hash back into the time it was made. That time must parse in this
    // format and lie within five seconds of now.
    const QDateTime when = QDateTime::fromString(StringUnlock(second), QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    ASSERT_TRUE(when.isValid()) << StringUnlock(second).toStdString();
    EXPECT_LT(std::abs(when.secsTo(QDateTime::currentDateTime())), 5);
}
