// The search panel in the main window on the sample report: Find swaps it for the filter panel
// and back, the grid toolbar's search item does the same, a search lists matches, and a sort
// empties the list (its row numbers no longer hold).
#include "ui/uitestsupport.h"

#include "core/run/reportsession.h"
#include "gridtools/columnsorter.h"
#include "ui/filters/filterpanel.h"
#include "ui/window/frmreport.h"
#include "ui/grid/gridcommands.h"
#include "ui/grid/gridtoolbar.h"
#include "ui/window/maintoolbar.h"
#include "ui/search/searchpanel.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace tabulor;
using namespace tabulor::ui;

class TestSearchWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void FindSwapsPanelsAndSortsClearMatches()
    {
        frmReport w;
        w.show();
        w.Load(uitest::SampleReport());
        w.Toolbar()->Button(MainToolbar::Refresh)->click();
        QVERIFY(w.Session().Report().lngRecordCount > 0);
        QWidget* panel = w.findChild<QWidget*>(QStringLiteral("picSearchPanel"));
        QVERIFY(panel);
        QVERIFY(!panel->isVisible());
        QVERIFY(w.Filters()->isVisible());

        w.Toolbar()->Button(MainToolbar::Find)->click();
        QVERIFY(panel->isVisible());
        QVERIFY(!w.Filters()->isVisible());
        // The columns of the loaded report are offered.
        auto* columns = panel->findChild<QTreeWidget*>(QStringLiteral("lvwSearchColumns"));
        QVERIFY(columns->topLevelItemCount() >= 5);
        QCOMPARE(columns->topLevelItem(1)->text(0), QStringLiteral("Region"));

        panel->findChild<QRadioButton*>(QStringLiteral("optSearchText1"))->click();
        panel->findChild<QLineEdit*>(QStringLiteral("txtSearchText"))->setText(QStringLiteral("smith"));
        panel->findChild<QToolButton*>(QStringLiteral("tbrSearchColumns1"))->click();
        panel->findChild<QToolButton*>(QStringLiteral("tbrSearchGrid1"))->click();
        QVERIFY(w.SearchTools()->MatchCount() > 10);

        ColumnSorter(w.GridTools()->Context()).SortCurrentColumn(true);
        QCOMPARE(w.SearchTools()->MatchCount(), 0);

        // The grid toolbar's search item is Find again: the filters come back.
        w.GridTools()->Toolbar().Button(12)->click();
        QVERIFY(!panel->isVisible());
        QVERIFY(w.Filters()->isVisible());
    }
};

TABULOR_QTEST_MAIN(TestSearchWindow)
#include "test_searchwindow.moc"
