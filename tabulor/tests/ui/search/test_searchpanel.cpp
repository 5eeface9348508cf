// The search panel driven by objectName on a real grid: choosing the type, ticking columns,
// typing and starting a search, the match list and its header, going to a match, the colour
// button, the number boxes' key rules and clearing.
#include "core/grid/resultsgrid.h"
#include "core/report/gridsettings.h"
#include "support/gridtoolsfixture.h"
#include "ui/search/searchpanel.h"
#include "ui/uitestsupport.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace tabulor;
using tabulor::testing::GridToolsFixture;

namespace {

struct Harness
{
    Harness()
    {
        f.Load({{"name", DataKind::Text},
                {"city", DataKind::Text},
                {"amount", DataKind::Number, "#,##0.00"},
                {"hidden", DataKind::Number}},
               {{"Apple", "Bonn", "1,234.00", "5"},
                {"Pear", "apple town", "(12.50)", "6"},
                {"apple", "Köln", "", "7"},
                {"Plum", "Ulm", "20", "8"}});
        f.grid.SetColWidth(3, 0);
        f.settings.SetColours(CellKind::Text, ColourPair{0x000080, 0x80FFFF});
        panel = std::make_unique<ui::SearchPanel>(f.ctx, f.prompter);
        panel->resize(1000, 220);
        panel->show();
        panel->AfterLoad();
    }
    template <typename T>
    T* Find(const char* name) const
    {
        return panel->findChild<T*>(QString::fromLatin1(name));
    }
    QStringList ColumnTitles() const
    {
        QStringList titles;
        auto* list = Find<QTreeWidget>("lvwSearchColumns");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            titles << list->topLevelItem(i)->text(0) + QLatin1Char('/') + list->topLevelItem(i)->text(1);
        return titles;
    }
    QString MatchesHeader() const
    {
        return Find<QTreeView>("lvwSearchMatches")->model()->headerData(0, Qt::Horizontal).toString();
    }
    QString MatchCell(int row, int column) const
    {
        QAbstractItemModel* model = Find<QTreeView>("lvwSearchMatches")->model();
        return model->data(model->index(row, column)).toString();
    }

    GridToolsFixture f;
    std::unique_ptr<ui::SearchPanel> panel;
};

} // namespace

class TestSearchPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void TextSearchFromTheKeyboard()
    {
        Harness h;
        QCOMPARE(h.ColumnTitles(), (QStringList{"name/Text", "city/Text", "amount/Number"}));
        QVERIFY(h.Find<QToolButton>("tbrSearchType1")->isChecked());
        QVERIFY(h.Find<QWidget>("picSearchText")->isVisible());
        QVERIFY(!h.Find<QWidget>("picSearchNumber")->isVisible());

        // Nothing typed: the message asks for a value and the box gets the focus.
        h.Find<QToolButton>("tbrSearchGrid1")->click();
        QCOMPARE(h.f.prompter.Prompts().size(), std::size_t(1));
        QVERIFY(h.f.prompter.Prompts()[0].text.startsWith(QStringLiteral("Please supply \"Search For")));

        // "Match anywhere ..." over name and city; Space on the selected column ticks it.
        h.Find<QRadioButton>("optSearchText1")->click();
        QLineEdit* text = h.Find<QLineEdit>("txtSearchText");
        QTest::keyClicks(text, QStringLiteral("APPLE"));
        auto* columns = h.Find<QTreeWidget>("lvwSearchColumns");
        columns->setFocus();
        columns->setCurrentItem(columns->topLevelItem(1));
        QTest::keyClick(columns, Qt::Key_Space);
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(h.MatchesHeader(), QStringLiteral("Matching Values (1)"));
        QCOMPARE(h.MatchCell(0, 0), QStringLiteral("apple town"));
        h.Find<QToolButton>("tbrSearchColumns1")->click(); // All
        QTest::keyClick(text, Qt::Key_Enter);
        QCOMPARE(h.MatchesHeader(), QStringLiteral("Matching Values (3)"));
        QCOMPARE((QStringList{h.MatchCell(0, 0), h.MatchCell(0, 1), h.MatchCell(0, 2)}),
                 (QStringList{"Apple", "1", "1"}));
        QCOMPARE((QStringList{h.MatchCell(2, 0), h.MatchCell(2, 1), h.MatchCell(2, 2)}),
                 (QStringList{"apple town", "2", "2"}));
        // The Text pair's back colour paints with its fore colour.
        QCOMPARE(h.f.grid.CellBackColorAt(3, 0), 0x80FFFFu);
        QCOMPARE(h.f.grid.CellForeColorAt(3, 0), 0x000080u);

        // Enter on a match moves the grid there.
        auto* matches = h.Find<QTreeView>("lvwSearchMatches");
        matches->setFocus();
        matches->setCurrentIndex(matches->model()->index(2, 0));
        QTest::keyClick(matches, Qt::Key_Return);
        QCOMPARE(h.f.grid.Row(), 2);
        QCOMPARE(h.f.grid.Col(), 1);
        QCOMPARE(h.f.grid.TopRow(), 2);

        // "Clear" empties the list; the painted cells stay.
        h.Find<QToolButton>("tbrSearchGrid2")->click();
        QCOMPARE(h.MatchesHeader(), QStringLiteral("Matching Values (0)"));
        QCOMPARE(h.panel->MatchCount(), 0);
        QCOMPARE(h.f.grid.CellBackColorAt(3, 0), 0x80FFFFu);
    }

    void NumberSearchWithARangeAndAPickedColour()
    {
        Harness h;
        h.Find<QToolButton>("tbrSearchType2")->click();
        QCOMPARE(h.ColumnTitles(), (QStringList{"amount/Number"}));
        QVERIFY(h.Find<QWidget>("picSearchNumber")->isVisible());
        QVERIFY(!h.Find<QLabel>("lblSearchNumberAND")->isVisible());
        h.Find<QRadioButton>("optSearchNumber3")->click();
        QVERIFY(h.Find<QLabel>("lblSearchNumberAND")->isVisible());
        QLineEdit* low = h.Find<QLineEdit>("txtSearchNumber0");
        QLineEdit* high = h.Find<QLineEdit>("txtSearchNumber1");
        QVERIFY(high->isVisible());
        // Letters do not get into a number box.
        QTest::keyClicks(low, QStringLiteral("-2x0"));
        QCOMPARE(low->text(), QStringLiteral("-20"));
        QTest::keyClicks(high, QStringLiteral("20"));

        // No ticked column: the message asks for one.
        QTest::keyClick(high, Qt::Key_Return);
        QCOMPARE(h.f.prompter.Prompts().back().text,
                 QStringLiteral("Select (tick) \"Search Columns\" before starting your data search..."));

        h.f.prompter.Script(std::uint32_t(0xFFFFFF));
        h.Find<QToolButton>("cmdCellColour1")->click();
        QCOMPARE(h.panel->HighlightColour(1), 0xFFFFFFu);
        h.Find<QToolButton>("tbrSearchColumns1")->click();
        h.Find<QToolButton>("tbrSearchGrid1")->click();
        // -12.50 only: the empty cell and the bound 20 stay out.
        QCOMPARE(h.MatchesHeader(), QStringLiteral("Matching Values (1)"));
        QCOMPARE(h.MatchCell(0, 0), QStringLiteral("(12.50)"));
        QCOMPARE(h.f.grid.CellBackColorAt(2, 2), 0xFFFFFFu);
        QCOMPARE(h.f.grid.CellForeColorAt(2, 2), 0x000000u);

        // Back to text: the lists start again.
        h.Find<QToolButton>("tbrSearchType1")->click();
        QCOMPARE(h.MatchesHeader(), QStringLiteral("Matching Values (0)"));
        QCOMPARE(h.ColumnTitles().size(), 3);
    }
};

TABULOR_QTEST_MAIN(TestSearchPanel)
#include "test_searchpanel.moc"
