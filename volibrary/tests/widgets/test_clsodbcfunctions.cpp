// The ODBC data-source list, from the driver manager's real configuration files (a private
// odbcinst.ini and odbc.ini through ODBCSYSINI and ODBCINI).
#include <volibrary/widgets/clsodbcfunctions.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace volibrary;

namespace {

// Once per suite, writes a private driver list and two data-source files, and points the ODBC
// driver manager at them through ODBCSYSINI and ODBCINI. The tests then read these data sources.
class OdbcFunctions : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Static so that the directory and its files outlive SetUpTestSuite and remain for every
        // test; a local QTemporaryDir would delete them on return.
        static QTemporaryDir config;
        Write(config.filePath(QStringLiteral("odbcinst.ini")), "[SQLite3]\nDriver=libsqlite3odbc.so\n");
        Write(config.filePath(QStringLiteral("odbc.ini")),
              "[Sales]\nDriver=SQLite3\nDatabase=/tmp/sales.db\n\n[A rather long data source name beyond 32]\n"
              "Driver=SQLite3\nDatabase=/tmp/x.db\n");
        // Through ODBCINI, user.ini becomes the user data-source file and supplies "Personal"
        // beside the two sources in odbc.ini.
        Write(config.filePath(QStringLiteral("user.ini")), "[Personal]\nDriver=SQLite3\nDatabase=/tmp/p.db\n");
        // Read once by the driver manager: set before its first use in this process.
        qputenv("ODBCSYSINI", config.path().toLocal8Bit());
        qputenv("ODBCINI", config.filePath(QStringLiteral("user.ini")).toLocal8Bit());
        // A QApplication is created only if none exists, on the offscreen platform so widgets need
        // no display. Its argc and argv are static because QApplication keeps references to them.
        if (!qApp) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "test_clsodbcfunctions";
            static char* argv[] = {name, nullptr};
            static QApplication app(argc, argv);
        }
    }
    static void Write(const QString& path, const char* text)
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text);
    }
    // The user source comes first, then the sources from odbc.ini in file order. The long name, 41
    // characters, is kept whole.
    const QStringList expected{QStringLiteral("Personal"), QStringLiteral("Sales"),
                               QStringLiteral("A rather long data source name beyond 32")};
};

TEST_F(OdbcFunctions, FillsListsAndCombosWithEveryDataSource)
{
    clsOdbcFunctions odbc;
    QListWidget list;
    // The stale entry must be gone afterwards, so filling replaces the control's old items.
    list.addItem(QStringLiteral("stale"));
    EXPECT_TRUE(odbc.GetODBCDrivers32(&list));
    QStringList names;
    for (int i = 0; i < list.count(); ++i)
        names << list.item(i)->text();
    EXPECT_EQ(names, expected);

    QComboBox combo;
    combo.addItem(QStringLiteral("stale"));
    EXPECT_TRUE(odbc.GetODBCDrivers32(&combo));
    QStringList comboNames;
    for (int i = 0; i < combo.count(); ++i)
        comboNames << combo.itemText(i);
    EXPECT_EQ(comboNames, expected);
}

TEST_F(OdbcFunctions, OtherControlsAreRefusedUntouched)
{
    clsOdbcFunctions odbc;
    QLineEdit edit(QStringLiteral("keep"));
    EXPECT_FALSE(odbc.GetODBCDrivers32(&edit));
    // A line edit or null is refused with false, and the edit's text is left as "keep".
    EXPECT_FALSE(odbc.GetODBCDrivers32(nullptr));
    EXPECT_EQ(edit.text(), QStringLiteral("keep"));
}

} // namespace
