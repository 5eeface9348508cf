// The three toolbars of the window on their shared indexed base: the numbered positions and the
// buttons' names, a click reported with its position through each toolbar's own signal, what a
// click leaves pressed, and the enabled and visible state by position.
#include "ui/graph/graphtoolbar.h"
#include "ui/grid/gridtoolbar.h"
#include "ui/window/maintoolbar.h"

#include "ui/uitestsupport.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace tabulor::ui;

class TestIndexedToolbar : public QObject
{
    Q_OBJECT

    // The toolbar of a row: the window's main toolbar, the grid's or the graph's.
    static std::unique_ptr<IndexedToolbar> Make(const QString& which)
    {
        if (which == u"main")
            return std::make_unique<MainToolbar>();
        if (which == u"grid")
            return std::make_unique<GridToolbar>();
        return std::make_unique<GraphToolbar>();
    }

    static const char* ClickSignal(const QString& which)
    {
        return which == u"main" ? SIGNAL(CommandTriggered(int)) : SIGNAL(ItemClicked(int));
    }

private slots:
    void positionsAndClicks_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("separators");
        // A checkable button and whether its click's own toggle stays.
        QTest::addColumn<int>("checkable");
        QTest::addColumn<bool>("toggleStays");
        QTest::newRow("main") << QStringLiteral("main") << QStringLiteral("tbrTabulor")
                              << QStringLiteral("tbrTabulorButton") << 13 << QList<int>{4, 9}
                              << int(MainToolbar::Graph) << false;
        QTest::newRow("grid") << QStringLiteral("grid") << QStringLiteral("tbrGrid") << QStringLiteral("tbrGridButton")
                              << 32 << QList<int>{4, 8, 11, 13, 17, 23, 26, 30} << int(GridToolbar::GridLines) << true;
        QTest::newRow("graph") << QStringLiteral("graph") << QStringLiteral("tbrGraph")
                               << QStringLiteral("tbrGraphButton") << 16 << QList<int>{4, 10}
                               << int(GraphToolbar::Switch3D) << false;
    }

    void positionsAndClicks()
    {
        QFETCH(QString, which);
        QFETCH(QString, name);
        QFETCH(QString, prefix);
        QFETCH(int, count);
        QFETCH(QList<int>, separators);
        QFETCH(int, checkable);
        QFETCH(bool, toggleStays);

        const std::unique_ptr<IndexedToolbar> bar = Make(which);
        bar->show();
        QVERIFY(QTest::qWaitForWindowExposed(bar.get()));
        QCOMPARE(bar->objectName(), name);
        QCOMPARE(bar->Count(), count);
        QVERIFY(!bar->Button(0));
        QVERIFY(!bar->Button(count + 1));

        QSignalSpy own(bar.get(), ClickSignal(which));
        QSignalSpy shared(bar.get(), &IndexedToolbar::Clicked);
        for (int i = 1; i <= count; ++i) {
            QToolButton* button = bar->Button(i);
            QCOMPARE(bar->IsSeparatorAt(i), separators.contains(i));
            if (separators.contains(i)) {
                QVERIFY(!button);
                continue;
            }
            QVERIFY(button);
            QCOMPARE(button->objectName(), prefix + QString::number(i));
            QCOMPARE(bar->findChild<QToolButton*>(prefix + QString::number(i)), button);
            if (button->isCheckable())
                continue; // a toggle of its own would run a mode; the checkable row below clicks one
            const qsizetype before = own.size();
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(own.size(), before + 1);
            QCOMPARE(own.last().at(0).toInt(), i);
            QCOMPARE(shared.last().at(0).toInt(), i);
        }

        // What a click leaves pressed: the grid's switches toggle on the click, the other
        // toolbars' commands decide (no command runs here, so the state stays as it was).
        QToolButton* button = bar->Button(checkable);
        QVERIFY(button->isCheckable());
        QVERIFY(!bar->IsPressed(checkable));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(own.last().at(0).toInt(), checkable);
        QCOMPARE(bar->IsPressed(checkable), toggleStays);
        bar->SetPressed(checkable, true);
        QVERIFY(bar->IsPressed(checkable));
        bar->SetPressed(checkable, false);
        QVERIFY(!bar->IsPressed(checkable));
    }

    void stateByPosition_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("separator");
        QTest::addColumn<int>("plain"); // a button that never shows pressed
        QTest::newRow("main") << QStringLiteral("main") << int(MainToolbar::Export) << 9 << int(MainToolbar::Close);
        QTest::newRow("grid") << QStringLiteral("grid") << int(GridToolbar::Copy) << 13 << int(GridToolbar::Copy);
        QTest::newRow("graph") << QStringLiteral("graph") << int(GraphToolbar::DataLabels) << 10
                               << int(GraphToolbar::Copy);
    }

    void stateByPosition()
    {
        QFETCH(QString, which);
        QFETCH(int, button);
        QFETCH(int, separator);
        QFETCH(int, plain);

        const std::unique_ptr<IndexedToolbar> bar = Make(which);
        bar->show();
        QVERIFY(QTest::qWaitForWindowExposed(bar.get()));

        QVERIFY(bar->IsButtonEnabled(button));
        bar->SetButtonEnabled(button, false);
        QVERIFY(!bar->IsButtonEnabled(button));
        QVERIFY(!bar->Button(button)->isEnabled());
        QSignalSpy clicks(bar.get(), &IndexedToolbar::Clicked);
        QTest::mouseClick(bar->Button(button), Qt::LeftButton);
        QCOMPARE(clicks.size(), 0);
        bar->SetButtonEnabled(button, true);
        QVERIFY(bar->IsButtonEnabled(button));
        // The whole toolbar switched off switches its buttons off.
        bar->setEnabled(false);
        QVERIFY(!bar->IsButtonEnabled(button));
        bar->setEnabled(true);

        QVERIFY(bar->IsButtonVisible(button));
        bar->SetButtonVisible(button, false);
        QVERIFY(!bar->IsButtonVisible(button));
        QTRY_VERIFY(!bar->Button(button)->isVisible());
        bar->SetButtonVisible(button, true);
        QVERIFY(bar->IsButtonVisible(button));
        QTRY_VERIFY(bar->Button(button)->isVisible());

        bar->SetButtonToolTip(button, QStringLiteral("Another tip"));
        QCOMPARE(bar->Button(button)->toolTip(), QStringLiteral("Another tip"));

        // A plain button never shows pressed; a separator has no state.
        bar->SetPressed(plain, true);
        QVERIFY(!bar->IsPressed(plain));
        bar->SetButtonEnabled(separator, false);
        bar->SetButtonVisible(separator, false);
        bar->SetPressed(separator, true);
        QVERIFY(!bar->IsButtonEnabled(separator));
        QVERIFY(!bar->IsButtonVisible(separator));
        QVERIFY(!bar->IsPressed(separator));
    }
};

TABULOR_QTEST_MAIN(TestIndexedToolbar)
#include "test_indexedtoolbar.moc"
