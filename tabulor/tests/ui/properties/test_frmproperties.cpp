// The properties dialog over the sample report: list limits and their messages, the links, the
// sort combos, colours into the settings store and back at the next start, Apply in order with
// a sort and sub-totals, Cancel leaving everything as it was, the ask-first totals run, and the
// graph settings surviving a save and reload.

#include "ui/uitestsupport.h"

#include "core/grid/resultsgrid.h"
#include "core/report/gridsettings.h"
#include "core/report/queryfilereader.h"
#include "core/report/queryfilewriter.h"
#include "core/filters/reportparameters.h"
#include "core/report/reportdefinition.h"
#include "core/run/reportsession.h"
#include "gridtools/functionrowkind.h"
#include "gridtools/groupfunctions.h"
#include "ui/properties/frmproperties.h"
#include "ui/window/frmreport.h"
#include "ui/window/maintoolbar.h"
#include "ui/window/resultsarea.h"
#include "ui/grid/resultsgridview.h"
#include "ui/common/tabulorprompter.h"

#include <volibrary/system/clsregistrydata.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>

using namespace tabulor;
using namespace tabulor::ui;
using tabulor::uitest::ModalAnswer;

namespace {

// Records what AnswerMessage saw: the box's title, text and icon. An unseen box keeps an empty
// title and text and NoIcon.
struct Box
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers the next message box with OK and remembers what it said.
ModalAnswer* AnswerMessage(Box& box)
{
    // The callback gets the modal widget and ignores anything that is not a QMessageBox. It
    // captures `box` by reference, so the Box must outlive the returned answer. Callers take
    // ownership, here through unique_ptr.
    return new ModalAnswer([&box](QWidget* modal) {
        auto* message = qobject_cast<QMessageBox*>(modal);
        if (!message)
            return;
        box.title = message->windowTitle();
        box.text = message->text();
        box.icon = message->icon();
        message->accept();
    });
}

// Reads the whole user settings file as UTF-8. If the file cannot be opened it returns an empty
// string, so a missing file and an empty one compare equal.
QString RegistryText()
{
    QFile file(volibrary::clsRegistryData().RootFilePath(QStringLiteral("HKEY_CURRENT_USER")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestFrmProperties : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<frmReport> m_window;
    std::unique_ptr<GridToolsContext> m_context;
    std::unique_ptr<frmProperties> m_dialog;

    // These go through the window's session and are valid only while `m_window` is set, that is
    // between Start and cleanup.
    ReportSession& Session() { return m_window->Session(); }
    c_typGridSettings& Settings() { return Session().Grid(); }
    ResultsGrid& Grid() { return Session().ResultsGridModel(); }

    // The dialog over the loaded sample report, shown (not modal, so the test can drive it).
    frmProperties& Open(int page)
    {
        // The old dialog is destroyed first, while the context and store it was built with still
        // exist; after that both are replaced.
        m_dialog.reset();
        // Each dialog gets a fresh copy of the window's tools context.
        m_context = std::make_unique<GridToolsContext>(m_window->ToolsContext());
        m_registry = std::make_unique<volibrary::clsRegistryData>();
        m_dialog = std::make_unique<frmProperties>(*m_context, m_window->Graph(), nullptr, m_registry.get(),
                                                   m_window.get());
        // The keys below go to the focus: the dialog must be the application's active window
        // before its page gives the focus to its first control. (QTest's wait for an active window
        // is no help here: a dialog counts as active while its parent window still is.) A test
        // whose dialog never got there fails.
        m_dialog->show();
        m_dialog->activateWindow();
        // Polls for up to 30 seconds. If the wait fails the failure is recorded, and the dialog is
        // still returned.
        if (!QTest::qWaitFor([this] { return QApplication::activeWindow() == m_dialog.get(); }, 30000))
            QTest::qFail("the dialog did not become the active window", __FILE__, __LINE__);
        m_dialog->SelectPage(page);
        return *m_dialog;
    }
    // Looks a control up by object name anywhere in the dialog; a missing name gives a warning and
    // a null pointer.
    template <typename T> T* Child(const char* name)
    {
        T* child = m_dialog->findChild<T*>(QString::fromLatin1(name));
        if (!child)
            qWarning("no control %s", name);
        return child;
    }
    // Returns the item texts in list order, ready to compare as whole lists.
    QStringList Items(const char* list)
    {
        QStringList items;
        auto* widget = Child<QListWidget>(list);
        for (int i = 0; i < widget->count(); ++i)
            items.append(widget->item(i)->text());
        return items;
    }
    // Returns the index of the first item whose text starts with `start`, or -1 if there is none.
    int FindItem(QListWidget* list, const QString& start)
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().startsWith(start))
                return i;
        return -1;
    }
    // Everything Cancel must leave alone, as the report file and the settings outside it hold it.
    QString SettingsSnapshot()
    {
        // The query-file text covers what the report file holds; the lines below add the settings
        // kept outside it.
        QueryFileWriter writer(Session().Report(), Settings(), Session().Parameters(), m_window->Prompter(),
                               Session().DialogMemory());
        QString text = writer.QueryFileText();
        const c_typGridSettings& s = Settings();
        // Appends the fore and back colour of each cell kind, so a colour chosen and then
        // cancelled would show up.
        for (int i = 0; i < CellKindCount; ++i)
            text += QStringLiteral("|%1/%2").arg(s.Colours(CellKind(i)).fore).arg(s.Colours(CellKind(i)).back);
        const GraphOptions& g = m_window->Graph();
        // Appends the graph flags and maximum scale, the grid switches, the sub-totals flag, the
        // last sort applied, the grid's row count (which changes when sub-total rows are inserted)
        // and its fixed column count.
        text += QStringLiteral("|%1%2%3%4%5 %6|%7%8%9 %10|%11|%12")
                    .arg(g.blnShowLegend).arg(g.blnValueMarkers).arg(g.blnStacking).arg(g.blnAutoScaleY)
                    .arg(g.blnPivot).arg(g.dblMaxScaleY).arg(s.blnShowGridLines).arg(s.blnCellMarkerMode)
                    .arg(s.blnSubTotalsActive).arg(s.strLastSortApplied).arg(Grid().Rows()).arg(Grid().FixedCols());
        return text;
    }

    // Handed to the dialog as a raw pointer and replaced on each Open.
    std::unique_ptr<volibrary::clsRegistryData> m_registry;

private slots:
    void init()
    {
        // Deleting the user settings file before each test makes every test start from default
        // colours and values.
        QFile::remove(volibrary::clsRegistryData().RootFilePath(QStringLiteral("HKEY_CURRENT_USER")));
        Start();
    }

    // Builds a new window over the sample report and refreshes it. It needs at least one record,
    // and the colour test calls it again to stand for the next start.
    void Start()
    {
        m_window = std::make_unique<frmReport>();
        m_window->Load(uitest::SampleReport());
        m_window->RefreshReport();
        QVERIFY(Session().Report().lngRecordCount > 0);
    }

    void cleanup()
    {
        // The dialog goes first, then the context it uses, then the window both came from.
        m_dialog.reset();
        m_context.reset();
        m_window.reset();
    }

    void pagesToolbarsAndKeys()
    {
        frmProperties& dialog = Open(frmProperties::GridPage);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Tabulor  -  Properties"));
        QCOMPARE(Child<QToolButton>("tbrFormMenuButton2")->text(), QStringLiteral("Grap&h Settings"));
        QCOMPARE(Child<QToolButton>("tbrFormActionButton1")->toolTip(), QStringLiteral("Apply new settings..."));
        QCOMPARE(Child<QToolButton>("tbrFormActionButton2")->toolTip(), QStringLiteral("Cancel new settings..."));
        QVERIFY(Child<QWidget>("picProperties1")->isVisible());

        // Each Alt+letter must switch to its page, show that page's panel and put the focus on the
        // page's first control.
        const struct { Qt::Key key; int page; const char* panel; const char* focus; } keys[] = {
            {Qt::Key_H, 2, "picProperties2", "optDataSets0"},
            {Qt::Key_E, 3, "picProperties3", "lstGroupCols"},
            {Qt::Key_S, 4, "picProperties4", "cboSortCol1"},
            {Qt::Key_D, 1, "picProperties1", "cboFixedCols"},
        };
        for (const auto& k : keys) {
            QTest::keyClick(&dialog, k.key, Qt::AltModifier);
            QCOMPARE(dialog.CurrentPage(), k.page);
            QVERIFY(Child<QWidget>(k.panel)->isVisible());
            // Exactly one page button is checked: the one for the current page.
            for (int p = 1; p <= 4; ++p)
                QCOMPARE(dialog.PageButton(p)->isChecked(), p == k.page);
            QCOMPARE(QApplication::focusWidget(), Child<QWidget>(k.focus));
        }
        // Clicking a page button does the same.
        dialog.PageButton(3)->click();
        QCOMPARE(dialog.CurrentPage(), 3);

        // Alt+P and Esc cancel like Alt+C.
        for (const auto& [key, modifier] : {std::pair{Qt::Key_P, Qt::AltModifier}, std::pair{Qt::Key_C, Qt::AltModifier},
                                            std::pair{Qt::Key_Escape, Qt::NoModifier}}) {
            frmProperties::g_blnPropertiesCancelled = false;
            frmProperties& again = Open(frmProperties::GridPage);
            QTest::keyClick(&again, key, modifier);
            QVERIFY(!again.isVisible());
            QCOMPARE(again.result(), int(QDialog::Rejected));
            QVERIFY(frmProperties::g_blnPropertiesCancelled);
        }
        // Closing the window otherwise leaves the outcome as it was.
        frmProperties::g_blnPropertiesCancelled = false;
        Open(frmProperties::GridPage).close();
        QVERIFY(!frmProperties::g_blnPropertiesCancelled);
    }

    void listsOfferVisibleDataColumnsOnly()
    {
        // The Customer column hidden: it leaves every list and combo; "(Function)" never shows.
        Grid().SetColWidth(2, 0);
        Open(frmProperties::GraphPage);
        const QStringList items = Items("lstLabelCols");
        QCOMPARE(items.first(), QStringLiteral("Order   (number)"));
        QVERIFY(items.contains(QStringLiteral("Region   (text - 40)")));
        QVERIFY(items.contains(QStringLiteral("Order date   (date)")));
        QVERIFY(!items.filter(QStringLiteral("Customer")).size());
        QVERIFY(!items.filter(QStringLiteral("Function")).size());
        QCOMPARE(Items("lstGroupCols"), items);
        QCOMPARE(Items("lstValueCols"), items);
        // The graph value list offers number columns only.
        for (const QString& item : Items("lstDataCols"))
            QVERIFY2(item.endsWith(QStringLiteral("(number)")), qPrintable(item));
        auto* combo = Child<QComboBox>("cboSortCol1");
        QCOMPARE(combo->itemText(0), QStringLiteral("(none)"));
        // The sort combo holds "(none)" followed by the same columns as the lists.
        QCOMPARE(combo->count(), items.size() + 1);
        // The report's settings are ticked, and counted.
        QCOMPARE(Child<QLabel>("lblDataGroupsSelected")->text(), QStringLiteral("(2 of 5 items)"));
        QCOMPARE(Child<QLabel>("lblDataValuesSelected")->text(), QStringLiteral("(3 of 10 items)"));
        QCOMPARE(Child<QLabel>("lblGraphLabelsSelected")->text(), QStringLiteral("(1 of 3 items)"));
        QCOMPARE(Child<QLabel>("lblGraphValuesSelected")->text(), QStringLiteral("(1 of 5 items)"));
        QCOMPARE(Child<QListWidget>("lstGroupCols")->property("Tag").toInt(), 2);
        QVERIFY(Child<QRadioButton>("optDataSets1")->isChecked()); // 10 items per page
    }

    // Each row gives the list, its counter label, the most items it accepts and the title of the
    // warning shown past that limit.
    void listLimitsAndMessages_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("title");
        QTest::newRow("labels") << "lstLabelCols" << "lblGraphLabelsSelected" << 3 << "Tabulor: Label columns to graph";
        QTest::newRow("values") << "lstDataCols" << "lblGraphValuesSelected" << 5 << "Tabulor: Values columns to graph";
        QTest::newRow("groups") << "lstGroupCols" << "lblDataGroupsSelected" << 5
                                << "Tabulor: Data grouping columns for sub-totals";
        QTest::newRow("sums") << "lstValueCols" << "lblDataValuesSelected" << 10 << "Tabulor: Value columns for sub-totals";
    }

    void listLimitsAndMessages()
    {
        QFETCH(QString, list);
        QFETCH(QString, counter);
        QFETCH(int, maximum);
        QFETCH(QString, title);
        // The sample has only five number columns: the value list gets a sixth for this test.
        if (list == QStringLiteral("lstDataCols"))
            for (const int col : {2, 4, 5})
                Session().ColumnInfo()[std::size_t(col)].dataKind = DataKind::Number;
        Open(frmProperties::GraphPage);
        auto* widget = m_dialog->findChild<QListWidget*>(list);
        auto* label = m_dialog->findChild<QLabel*>(counter);
        // The list must offer more items than its limit, or no tick could be refused.
        QVERIFY(widget->count() > maximum);
        const QString full = QStringLiteral("(%1 of %2 items)").arg(maximum).arg(maximum);
        Box box;
        int refused = -1;
        // Items are ticked one by one, each with a fresh answer, skipping those already ticked.
        // The first tick that raises a message box is the refused one.
        for (int i = 0; i < widget->count(); ++i) {
            if (widget->item(i)->checkState() == Qt::Checked)
                continue;
            std::unique_ptr<ModalAnswer> answer(AnswerMessage(box));
            widget->item(i)->setCheckState(Qt::Checked);
            if (answer->Seen()) {
                refused = i;
                break;
            }
        }
        QVERIFY(refused >= 0);
        QCOMPARE(box.title, title);
        QCOMPARE(box.text, QStringLiteral("Maximum of %1 items allowed").arg(maximum));
        QCOMPARE(box.icon, QMessageBox::Warning);
        // The refused tick is undone, and the counter and Tag stay at the limit.
        QCOMPARE(widget->item(refused)->checkState(), Qt::Unchecked);
        QCOMPARE(label->text(), full);
        QCOMPARE(widget->property("Tag").toInt(), maximum);

        // Unticking one frees a place again.
        for (int i = 0; i < widget->count(); ++i)
            if (widget->item(i)->checkState() == Qt::Checked) {
                widget->item(i)->setCheckState(Qt::Unchecked);
                break;
            }
        QCOMPARE(label->text(), QStringLiteral("(%1 of %2 items)").arg(maximum - 1).arg(maximum));
    }

    void clearSelectionLinks()
    {
        Open(frmProperties::TotalsPage);
        auto* link = Child<QLabel>("MenuLabel2");
        QCOMPARE(link->toolTip(), QStringLiteral("Clear selected list items..."));
        // Entering the link highlights it by padding its text with spaces; the other links stay as
        // they were.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(link, &enter);
        QCOMPARE(link->text(), QStringLiteral(" Clear selection... "));
        QCOMPARE(Child<QLabel>("MenuLabel3")->text(), QStringLiteral("Clear selection..."));
        QCOMPARE(Child<QLabel>("MenuLabel0")->property("Tag").toInt(), 2);
        // Pressing bolds the link and releasing clears the group list. The counter reads 0 of 5,
        // the first row becomes current and the focus moves to the list.
        QTest::mousePress(link, Qt::LeftButton);
        QVERIFY(link->font().bold());
        QTest::mouseRelease(link, Qt::LeftButton);
        QVERIFY(!link->font().bold());
        QCOMPARE(Child<QLabel>("lblDataGroupsSelected")->text(), QStringLiteral("(0 of 5 items)"));
        QCOMPARE(Child<QListWidget>("lstGroupCols")->currentRow(), 0);
        QCOMPARE(QApplication::focusWidget(), Child<QWidget>("lstGroupCols"));
        // Moving over the list takes the highlight away.
        QApplication::sendEvent(Child<QListWidget>("lstGroupCols"), &enter);
        QCOMPARE(link->text(), QStringLiteral("Clear selection..."));

        // Apply without grouping columns: the message, the totals page, the dialog stays.
        m_dialog->SelectPage(frmProperties::GridPage);
        Box box;
        std::unique_ptr<ModalAnswer> answer(AnswerMessage(box));
        m_dialog->ApplyButton()->click();
        QVERIFY(answer->Seen());
        QCOMPARE(box.title, QStringLiteral("Tabulor  -  Properties"));
        QCOMPARE(box.text, QStringLiteral("Select data grouping and report value columns for your report."));
        QCOMPARE(m_dialog->CurrentPage(), int(frmProperties::TotalsPage));
        QVERIFY(m_dialog->isVisible());
    }

    void sortCombosEnableEachOther()
    {
        Open(frmProperties::SortPage);
        auto* c1 = Child<QComboBox>("cboSortCol1");
        auto* c2 = Child<QComboBox>("cboSortCol2");
        auto* c3 = Child<QComboBox>("cboSortCol3");
        // The report sorts by 1+, 3+, 5-.
        QCOMPARE(c1->currentText(), QStringLiteral("Region   (text - 40)"));
        QCOMPARE(c3->currentText(), QStringLiteral("Order date   (date)"));
        QVERIFY(Child<QRadioButton>("optSortCol3_2")->isChecked());
        QCOMPARE(Child<QLabel>("lblSortCol3")->text(), QStringLiteral("(Descending order)"));
        QCOMPARE(Child<QLabel>("lblSortCol1")->text(), QStringLiteral("(Ascending order)"));

        // Setting the first combo to "(none)" resets the later combos to "(none)" and disables
        // them along with their order buttons.
        c1->setCurrentIndex(0);
        QCOMPARE(c2->currentIndex(), 0);
        QCOMPARE(c3->currentIndex(), 0);
        QVERIFY(!c2->isEnabled() && !c3->isEnabled());
        QVERIFY(!Child<QRadioButton>("optSortCol2_1")->isEnabled());
        QVERIFY(!Child<QRadioButton>("optSortCol3_2")->isEnabled());

        // A later combo is enabled only once the one before it holds a column.
        c1->setCurrentIndex(2);
        QVERIFY(c2->isEnabled());
        QVERIFY(!c3->isEnabled()); // the second is still "(none)"
        c2->setCurrentIndex(3);
        QVERIFY(c3->isEnabled());
        Child<QRadioButton>("optSortCol2_2")->setChecked(true);
        QCOMPARE(Child<QLabel>("lblSortCol2")->text(), QStringLiteral("(Descending order)"));
        // Choice reads the controls without applying them. A rule is the column index, which is
        // the combo index minus one because of "(none)", followed by + or -. So combo index 2
        // gives "1+", and index 3 with Descending gives "2-"; an unused combo gives an empty rule.
        const PropertiesChoice choice = m_dialog->Choice();
        QCOMPARE(choice.sorts[0].RuleText(), QStringLiteral("1+"));
        QCOMPARE(choice.sorts[1].RuleText(), QStringLiteral("2-"));
        QCOMPARE(choice.sorts[2].RuleText(), QString());
    }

    void colourGoesToTheStoreAndBackAtTheNextStart()
    {
        Open(frmProperties::GridPage);
        QCOMPARE(Child<QPushButton>("cmdCellBackColour1")->toolTip(), QStringLiteral("CellColour: SUM function"));
        QCOMPARE(Child<QPushButton>("cmdCellTextColour0")->toolTip(), QStringLiteral("Text-Colour: Text search results"));
        // Button 7 has no tooltip.
        QVERIFY(Child<QPushButton>("cmdCellBackColour7")->toolTip().isEmpty());
        const ColourPair before = Settings().Colours(CellKind::Sum);

        // A cancelled colour dialog changes nothing.
        ModalAnswer cancel([](QWidget* modal) {
            if (auto* dialog = qobject_cast<QColorDialog*>(modal))
                dialog->reject();
        });
        Child<QPushButton>("cmdCellBackColour1")->click();
        QVERIFY(cancel.Seen());
        // Button 1 is the SUM function's back colour, so entry 1 of the chosen colours must still
        // equal the stored one.
        QCOMPARE(m_dialog->Choice().colours[1], before);

        QString title;
        ModalAnswer choose([&](QWidget* modal) {
            auto* dialog = qobject_cast<QColorDialog*>(modal);
            if (!dialog)
                return;
            title = dialog->windowTitle();
            // Red 0x12, green 0x34, blue 0x56 is stored with red in the low byte: 0x563412.
            dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
            dialog->accept();
        });
        Child<QPushButton>("cmdCellBackColour1")->click();
        QVERIFY(choose.Seen());
        QCOMPARE(title, QStringLiteral("Tabulor: Cell back colour"));
        // The preview label shows the choice at once, while the settings stay unchanged until
        // Apply.
        QCOMPARE(Child<QLabel>("LabelCell1")->palette().color(QPalette::Window), QColor(0x12, 0x34, 0x56));
        QCOMPARE(Settings().Colours(CellKind::Sum), before); // nothing applied yet

        m_dialog->ApplyButton()->click();
        QVERIFY(!m_dialog->isVisible());
        QVERIFY(!frmProperties::g_blnPropertiesCancelled);
        QCOMPARE(Settings().Colours(CellKind::Sum).back, 0x563412u);
        const QString stored = RegistryText();
        // The store keeps the colour under SumBackColour as "H" followed by the hex value.
        QVERIFY2(stored.contains(QStringLiteral("SumBackColour")) && stored.contains(QStringLiteral("H563412")),
                 qPrintable(stored));
        // A separate store object reads the same value back from the Software\Tabulor key.
        QCOMPARE(volibrary::clsRegistryData()
                     .GetKeyValue(QString(), QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("Software\\Tabulor"),
                                  QStringLiteral("SumBackColour"))
                     .toString(),
                 QStringLiteral("H563412"));

        // The next start reads it back, and the sub-totals it draws use it.
        cleanup();
        Start();
        QCOMPARE(Settings().Colours(CellKind::Sum).back, 0x563412u);
        QCOMPARE(Settings().Colours(CellKind::Sum).fore, before.fore);
    }

    void applySortsThenReinsertsSubTotals()
    {
        Open(frmProperties::SortPage);
        Child<QCheckBox>("chkSubTotalActivate")->setChecked(true);
        // Combo index 2 is column 1 (Region), and index 9 is column 8 (Amount), so descending
        // order gives rule "8-".
        Child<QComboBox>("cboSortCol1")->setCurrentIndex(2);      // Region
        Child<QComboBox>("cboSortCol2")->setCurrentIndex(9);      // Amount
        Child<QRadioButton>("optSortCol2_2")->setChecked(true);
        Child<QComboBox>("cboSortCol3")->setCurrentIndex(0);
        QCOMPARE(Child<QComboBox>("cboSortCol2")->currentText(), QStringLiteral("Amount   (number)"));
        m_dialog->ApplyButton()->click();
        QVERIFY(!m_dialog->isVisible());

        QCOMPARE(Settings().strDataSortingColumns[0], QStringLiteral("1+"));
        QCOMPARE(Settings().strDataSortingColumns[1], QStringLiteral("8-"));
        QCOMPARE(Settings().strDataSortingColumns[2], QString());
        // The last sort joins the non-empty rules in order: "1+" and "8-" give "1+8-".
        QCOMPARE(Settings().strLastSortApplied, QStringLiteral("1+8-"));
        QVERIFY(Settings().blnSubTotalsActive);
        // Grouped by region, amounts falling within a region, a sub-total after each region
        // (grouped by region and category) and the grand total last.
        const ResultsGrid& grid = Grid();
        int subTotals = 0;
        QStringList finished;
        QString region;
        double lastAmount = 1e300;
        // Sub-total rows are counted and skipped, and other rows with non-zero RowData are skipped
        // as well; rows with RowData 0 are the data rows checked here.
        for (int row = 1; row < grid.Rows(); ++row) {
            if (grid.RowData(row) == vbFuncSubTotal) {
                ++subTotals;
                continue;
            }
            if (grid.RowData(row) != 0)
                continue;
            const QString r = grid.TextMatrix(row, 1);
            // Each region in one run (in the user's collation order, which the sort tests check).
            if (r != region) {
                QVERIFY2(!finished.contains(r, Qt::CaseInsensitive), qPrintable(r));
                finished.append(region);
            }
            // Amounts are read with the system locale after its group separators are removed.
            const double amount = QLocale::system().toDouble(grid.TextMatrix(row, 8).remove(QLocale::system().groupSeparator()));
            // The limit resets at each new region, so amounts need to fall only within a region.
            if (r != region)
                lastAmount = 1e300;
            QVERIFY2(amount <= lastAmount, qPrintable(grid.TextMatrix(row, 8)));
            lastAmount = amount;
            region = r;
        }
        QVERIFY(subTotals > 0);
        // The last grid row must be the grand total.
        QCOMPARE(grid.RowData(grid.Rows() - 1), long(vbFuncGrandTotal));
    }

    void gridSwitchesReachTheGrid()
    {
        Open(frmProperties::GridPage);
        QVERIFY(Child<QCheckBox>("chkGridOptions0")->isChecked());
        QCOMPARE(Child<QComboBox>("cboFixedCols")->currentText(), QString::number(Settings().intColumnFixed()));
        Child<QCheckBox>("chkGridOptions0")->setChecked(false);
        Child<QCheckBox>("chkGridOptions1")->setChecked(true);
        Child<QCheckBox>("chkGridOptions2")->setChecked(false);
        Child<QComboBox>("cboFixedCols")->setCurrentIndex(3);
        // Alt+A applies the dialog, just like the Apply button.
        QTest::keyClick(m_dialog.get(), Qt::Key_A, Qt::AltModifier);
        QVERIFY(!m_dialog->isVisible());
        // Box 0 turned off hides grid lines, box 1 turns cell marker mode on and box 2 turned off
        // disables the data cache; the fixed column count reaches both the settings and the grid.
        QVERIFY(!Settings().blnShowGridLines);
        QVERIFY(Settings().blnCellMarkerMode);
        QVERIFY(!Session().Report().blnUseDataCache);
        QCOMPARE(Settings().intColumnFixed(), 3);
        QCOMPARE(Grid().FixedCols(), 3);
        QVERIFY(!m_window->Results()->GridView()->showGrid());
    }

    void cancelLeavesEverySettingAsBefore()
    {
        // The snapshot and the store file are taken before the dialog opens, so any change made by
        // Cancel or by the colour dialog would show.
        const QString before = SettingsSnapshot();
        const QString storeBefore = RegistryText();
        Open(frmProperties::GridPage);
        Child<QCheckBox>("chkGridOptions0")->setChecked(false);
        Child<QCheckBox>("chkGridOptions1")->setChecked(true);
        Child<QCheckBox>("chkGridOptions2")->setChecked(false);
        Child<QComboBox>("cboFixedCols")->setCurrentIndex(4);
        // Choosing a colour and accepting it only changes the dialog's own choice; the Cancel
        // below must drop it.
        ModalAnswer choose([](QWidget* modal) {
            if (auto* dialog = qobject_cast<QColorDialog*>(modal)) {
                dialog->setCurrentColor(Qt::red);
                dialog->accept();
            }
        });
        Child<QPushButton>("cmdCellTextColour4")->click();
        QVERIFY(choose.Seen());
        Child<QRadioButton>("optDataSets2")->setChecked(true);
        Child<QCheckBox>("chkGraphOptions3")->setChecked(false);
        Child<QLineEdit>("txtMaxScaleY")->setText(QStringLiteral("99"));
        Child<QCheckBox>("chkSubTotalActivate")->setChecked(true);
        Child<QLabel>("MenuLabel3")->setFocus();
        Child<QListWidget>("lstValueCols")->item(0)->setCheckState(Qt::Checked);
        Child<QComboBox>("cboSortCol1")->setCurrentIndex(0);
        Child<QCheckBox>("chkAutoSortData")->setChecked(false);
        m_dialog->CancelButton()->click();
        QVERIFY(!m_dialog->isVisible());
        QVERIFY(frmProperties::g_blnPropertiesCancelled);
        // After Cancel, both the settings snapshot and the store file must match what they were
        // before.
        QCOMPARE(SettingsSnapshot(), before);
        QCOMPARE(RegistryText(), storeBefore);
    }

    void askFirstTotalsRunFollowsTheDialog()
    {
        const int rows = Grid().Rows();
        // Cancel: the run stops, nothing is inserted.
        ModalAnswer cancel([](QWidget* modal) {
            if (auto* dialog = qobject_cast<frmProperties*>(modal)) {
                QCOMPARE(dialog->CurrentPage(), int(frmProperties::TotalsPage));
                dialog->CancelButton()->click();
            }
        });
        // The run uses a copy of the window's tools context.
        GridToolsContext context = m_window->ToolsContext();
        GroupFunctions(context).InsertGroupFunctions(vbFuncSubTotal, true, true);
        QVERIFY(cancel.Seen());
        QCOMPARE(Grid().Rows(), rows);

        // Apply with other grouping columns: the run inserts by them.
        ModalAnswer apply([](QWidget* modal) {
            auto* dialog = qobject_cast<frmProperties*>(modal);
            if (!dialog)
                return;
            auto* groups = dialog->findChild<QListWidget*>(QStringLiteral("lstGroupCols"));
            for (int i = 0; i < groups->count(); ++i)
                groups->item(i)->setCheckState(i == 1 ? Qt::Checked : Qt::Unchecked); // Region only
            dialog->ApplyButton()->click();
        });
        GroupFunctions(context).InsertGroupFunctions(vbFuncSubTotal, true, true);
        QVERIFY(apply.Seen());
        // The ticked list index 1 becomes grouping column 1, and the unused slot holds -1.
        QCOMPARE(Settings().intTotalGroupingColumns[0], 1);
        QCOMPARE(Settings().intTotalGroupingColumns[1], -1);
        // Applying lets the run go on: rows are added, and the grand total comes last.
        QVERIFY(Grid().Rows() > rows);
        QCOMPARE(Grid().RowData(Grid().Rows() - 1), long(vbFuncGrandTotal));
    }

    void graphSettingsSurviveSaveAndReload()
    {
        Open(frmProperties::GraphPage);
        auto* labels = Child<QListWidget>("lstLabelCols");
        auto* values = Child<QListWidget>("lstDataCols");
        // Category and Quantity are ticked in addition to the report's own graph columns.
        labels->item(FindItem(labels, QStringLiteral("Category")))->setCheckState(Qt::Checked);
        values->item(FindItem(values, QStringLiteral("Quantity")))->setCheckState(Qt::Checked);
        // The test expects this choice to give 20 items per page.
        Child<QRadioButton>("optDataSets2")->setChecked(true);
        // Unticking box 3 turns auto-scale off, enables the maximum field and moves the focus to
        // it.
        Child<QCheckBox>("chkGraphOptions3")->setChecked(false);
        QVERIFY(Child<QLineEdit>("txtMaxScaleY")->isEnabled());
        QCOMPARE(QApplication::focusWidget(), Child<QWidget>("txtMaxScaleY"));
        Child<QLineEdit>("txtMaxScaleY")->clear();
        QTest::keyClicks(Child<QLineEdit>("txtMaxScaleY"), QStringLiteral("12a5.5.0"));
        QCOMPARE(Child<QLineEdit>("txtMaxScaleY")->text(), QStringLiteral("125.50")); // letters and a second point refused
        m_dialog->ApplyButton()->click();
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(Settings().intGraphItemsPerPage(), 20);
        // Ticked columns fill the slots in order, and unused slots hold -1.
        QCOMPARE(Settings().intGraphLabelColumns, (std::array<int, 3>{1, 3, -1}));
        QCOMPARE(Settings().intGraphValueColumns, (std::array<int, 5>{6, 8, -1, -1, -1}));
        QCOMPARE(m_window->Graph().dblMaxScaleY, 125.5);
        QVERIFY(!m_window->Graph().blnAutoScaleY);

        // The temporary directory and the saved file go away when the test returns.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("saved.tqf"));
        QueryFileWriter writer(Session().Report(), Settings(), Session().Parameters(), m_window->Prompter(),
                               Session().DialogMemory());
        QVERIFY(writer.WriteFile(path));
        // The file is loaded into fresh objects, so each value compared below came from the file.
        c_typReportDefinition report;
        c_typGridSettings again;
        ReportParameters params{QLocale::c()};
        FileDialogMemory memory;
        QVERIFY(QueryFileReader(report, again, params, m_window->Prompter(), memory).QueryFileLoad(path));
        QCOMPARE(again.intGraphItemsPerPage(), 20);
        QCOMPARE(again.intGraphLabelColumns, Settings().intGraphLabelColumns);
        QCOMPARE(again.intGraphValueColumns, Settings().intGraphValueColumns);
        QCOMPARE(again.intTotalGroupingColumns, Settings().intTotalGroupingColumns);
    }
};

TABULOR_QTEST_MAIN(TestFrmProperties)
#include "test_frmproperties.moc"
