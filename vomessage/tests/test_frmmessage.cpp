/*
 * Tests frmMessage directly, mostly with the manual clock, so explicit TimerTick calls stand in
 * for the 250 ms timer and every step can be checked exactly. The cases cover type codes and their
 * pictures, the magnifier circuit, hour-glass frames, tick limits, the embed switch, window growth
 * and capping, plain-text rendering, click handling, the clsMessage members, and picture drawing
 * at several sizes.
 */
#include "clsmessage.h"
#include "frmmessage.h"
#include "messagepicture.h"
#include "messageserver.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTest>

using vomessage::frmMessage;

class TestFrmMessage : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the code passed, the code stored and the sorted names of the visible
    // pictures. Codes 0 and 9 fall back to 5.
    void typeCodesShowTheirPictures_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("storedType");
        QTest::addColumn<QStringList>("pictures");
        QTest::newRow("book") << 1 << 1 << QStringList{"imgBook", "imgMagnify"};
        QTest::newRow("globe") << 2 << 2 << QStringList{"imgGlobe", "imgMagnify"};
        QTest::newRow("cabinet") << 3 << 3 << QStringList{"imgCabinet", "imgMagnify"};
        QTest::newRow("database") << 4 << 4 << QStringList{"imgDatabase", "imgMagnify"};
        QTest::newRow("information") << 5 << 5 << QStringList{"imgInformation"};
        QTest::newRow("exclamation") << 6 << 6 << QStringList{"imgExclamation"};
        QTest::newRow("hour-glass") << 7 << 7 << QStringList{"imgHourGlass0"};
        QTest::newRow("nine is information") << 9 << 5 << QStringList{"imgInformation"};
        QTest::newRow("zero is information") << 0 << 5 << QStringList{"imgInformation"};
    }

    void typeCodesShowTheirPictures()
    {
        QFETCH(int, type);
        QFETCH(int, storedType);
        QFETCH(QStringList, pictures);
        frmMessage form;
        form.SetManualClock(true);
        form.ShowMessage(7, QStringLiteral("before"), 0); // every type must clear the previous pictures
        form.ShowMessage(type, QStringLiteral("text"), 0);
        QCOMPARE(form.MessageType(), storedType);
        QCOMPARE(form.VisiblePictures(), pictures);
    }

    // A ten-second limit (40 ticks) leaves room for nine ticks. The ninth wraps around to frame 1,
    // since 9 % 8 = 1.
    void hourGlassTurnsOneFramePerTick()
    {
        frmMessage form;
        form.SetManualClock(true);
        form.ShowMessage(7, QStringLiteral("Sorting information..."), 10);
        for (int tick = 1; tick <= 9; ++tick) {
            form.TimerTick();
            QCOMPARE(form.VisiblePictures(), QStringList{QStringLiteral("imgHourGlass%1").arg(tick % 8)});
        }
    }

    void magnifierCirclesThePicture()
    {
        frmMessage form;
        form.SetManualClock(true);
        form.ShowMessage(1, QStringLiteral("Loading browse data..."), 10);
        auto* book = form.findChild<QWidget*>(QStringLiteral("imgBook"));
        auto* magnify = form.findChild<QWidget*>(QStringLiteral("imgMagnify"));
        QVERIFY(book && magnify);
        const QRect icon = book->geometry();
        // SetMessageType has already put the magnifier's top on the book's top.
        QCOMPARE(magnify->y(), icon.top());
        const QPoint start = magnify->pos();
        form.TimerTick(); // the first tick only starts the steps
        QCOMPARE(magnify->pos(), start);
        // Steps 1, 2, 3 and 4, then 1 again. Step 1 matches the start because the magnifier
        // already sits at the top.
        const QPoint expected[] = {
            {start.x(), icon.top()},
            {icon.left(), icon.top()},
            {icon.left(), icon.top() + icon.height() / 2},
            {icon.left() + icon.width() / 2, icon.top() + icon.height() / 2},
            {icon.left() + icon.width() / 2, icon.top()},
        };
        for (const QPoint& position : expected) {
            form.TimerTick();
            QCOMPARE(magnify->pos(), position);
        }
    }

    // A fresh form with limit 0 gets 20. Two seconds give 8, so seven ticks leave it loaded and
    // the eighth unloads it and stops the timer.
    void tickLimitRules()
    {
        frmMessage form;
        form.SetManualClock(true);
        form.ShowMessage(7, QStringLiteral("x"), 0);
        QCOMPARE(form.TickLimit(), 20);
        form.ShowMessage(7, QStringLiteral("x"), 2);
        QCOMPARE(form.TickLimit(), 8);
        for (int i = 0; i < 7; ++i)
            form.TimerTick();
        QVERIFY(form.IsLoaded());
        form.TimerTick();
        QVERIFY(!form.IsLoaded());
        QVERIFY(!form.TimerRunning());
        // A later call without a time keeps the limit; a new load counts from 0 again.
        form.ShowMessage(5, QStringLiteral("y"), 0);
        QCOMPARE(form.TickLimit(), 8);
        QCOMPARE(form.TickCount(), 0);
    }

    // Uses the real clock: the timer runs only between Load and Unload.
    void realTimerRunsOnlyWhileShown()
    {
        frmMessage form;
        QVERIFY(!form.TimerRunning());
        form.ShowMessage(5, QStringLiteral("x"), 0);
        QVERIFY(form.TimerRunning());
        form.Unload();
        QVERIFY(!form.TimerRunning());
    }

    // Blank text shows the fixed title text. "-Embedding" unloads because only the first six
    // characters are compared, ignoring case. A switch later in the text does not count.
    void emptyTextAndEmbedSwitch()
    {
        frmMessage form;
        form.SetManualClock(true);
        form.ShowMessage(5, QStringLiteral("   "), 0);
        QCOMPARE(form.MessageText(), QStringLiteral("Vornic Message Library"));
        QVERIFY(form.isVisible());
        form.ShowMessage(5, QStringLiteral("  -Embedding"), 0);
        QVERIFY(!form.IsLoaded());
        QVERIFY(!form.isVisible());
        frmMessage fresh;
        fresh.ShowMessage(5, QStringLiteral("-embed"), 0);
        QVERIFY(!fresh.isVisible());
        QVERIFY(vomessage::MessageServer::IsEmbedding(QStringLiteral(" -EMBED")));
        QVERIFY(!vomessage::MessageServer::IsEmbedding(QStringLiteral("hello -embed")));
    }

    // Twelve lines are too tall for the design height. The window grows to the label plus the
    // margin, stays grown for a short text while shown, and returns to the design height only
    // after Unload and a new load.
    void manyLinesGrowTheWindowUntilItIsLoadedAgain()
    {
        frmMessage form;
        form.SetManualClock(true);
        form.ShowMessage(5, QStringLiteral("short"), 0);
        QCOMPARE(form.height(), form.DesignHeight());
        QStringList lines;
        for (int i = 0; i < 12; ++i)
            lines << QStringLiteral("Line %1 of a long message").arg(i);
        form.ShowMessage(5, lines.join(QLatin1Char('\n')), 0);
        auto* label = form.findChild<QLabel*>(QStringLiteral("lblMessage"));
        QVERIFY(label);
        QVERIFY(form.height() > form.DesignHeight());
        QCOMPARE(form.height(), label->height() + form.Twips(600));
        const int grown = form.height();
        form.ShowMessage(5, QStringLiteral("short again"), 0);
        QCOMPARE(form.height(), grown); // never shrinks while shown
        form.Unload();
        form.ShowMessage(5, QStringLiteral("short again"), 0);
        QCOMPARE(form.height(), form.DesignHeight());
    }

    // The 1 MB row is cut to 4000 plus the ellipsis, 4001. Four hundred lines of 8 characters plus
    // 399 newlines make 3599, under the cap, so only the height limits apply to them.
    void longTextIsCutAndTheWindowKeepsToTheScreen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("shownLength");
        QTest::newRow("1 MB on one line") << QString(1024 * 1024, QLatin1Char('x')) << 4001;
        QStringList lines;
        for (int i = 0; i < 400; ++i)
            lines << QStringLiteral("Line %1").arg(i, 3, 10, QLatin1Char('0'));
        QTest::newRow("400 short lines") << lines.join(QLatin1Char('\n')) << 3599; // not cut, too tall
        QTest::newRow("exactly 4000") << QString(4000, QLatin1Char('y')) << 4000;
        // A character outside the BMP is never split by the cut.
        QTest::newRow("surrogate pair at the cut")
            << QString(3999, QLatin1Char('z')) + QString::fromUtf8("😀") + QStringLiteral("tail") << 4000;
    }

    // Checks that a cut text is a prefix plus the ellipsis, that the height stays within the
    // screen or the design height, that the whole window lies on the available area, and that the
    // label sits inside the window.
    void longTextIsCutAndTheWindowKeepsToTheScreen()
    {
        QFETCH(QString, text);
        QFETCH(int, shownLength);
        frmMessage form;
        form.SetManualClock(true);
        form.ShowMessage(5, text, 0);
        const QString shown = form.MessageText();
        QCOMPARE(shown.size(), shownLength);
        if (shownLength < text.size()) {
            QVERIFY(shown.endsWith(QChar(0x2026)));
            QVERIFY(text.startsWith(shown.chopped(1)));
        } else {
            QCOMPARE(shown, text);
        }
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(form.height() <= qMax(screen.height(), form.DesignHeight()),
                 qPrintable(QStringLiteral("height %1").arg(form.height())));
        // The grown window is moved up as far as needed: all of it stays on the screen.
        QVERIFY2(screen.contains(form.geometry()),
                 qPrintable(QStringLiteral("window %1,%2 %3x%4 on a screen of %5x%6")
                                .arg(form.x()).arg(form.y()).arg(form.width()).arg(form.height())
                                .arg(screen.width()).arg(screen.height())));
        // The label stays inside the window and shows the text from its beginning.
        auto* label = form.findChild<QLabel*>(QStringLiteral("lblMessage"));
        QVERIFY(label);
        QVERIFY(label->geometry().bottom() < form.height());
        QVERIFY(label->y() >= 0);
    }

    // Pixel equality with a separate plain-text QLabel of the same font, palette, alignment and
    // size shows that the tags were not interpreted.
    void markupIsShownAsPlainText()
    {
        frmMessage form;
        form.SetManualClock(true);
        const QString text = QStringLiteral("<h1>Big</h1> <b>bold</b> &amp;");
        form.ShowMessage(5, text, 0);
        auto* label = form.findChild<QLabel*>(QStringLiteral("lblMessage"));
        QVERIFY(label);
        QCOMPARE(form.MessageText(), text);
        // Rendered exactly as the same characters in a plain-text label of the same font and size.
        QLabel plain;
        plain.setTextFormat(Qt::PlainText);
        plain.setFont(label->font());
        plain.setPalette(label->palette());
        plain.setAlignment(label->alignment());
        plain.setWordWrap(true);
        plain.setAttribute(Qt::WA_TranslucentBackground);
        plain.setText(text);
        plain.resize(label->size());
        QCOMPARE(label->grab().toImage(), plain.grab().toImage());
    }

    // The centred pop-up starts left of the screen's centre, so a click on the label moves it to
    // the bottom-right corner. The exclamation sign is unconnected. A click at (5, 5) lands on the
    // card, outside the icon square, and closes the pop-up.
    void clicksMoveAsideThenClose()
    {
        frmMessage form;
        form.SetManualClock(true);
        form.ShowMessage(6, QStringLiteral("Careful"), 0);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QVERIFY(form.x() < screen.center().x());
        auto* label = form.findChild<QLabel*>(QStringLiteral("lblMessage"));
        QTest::mouseClick(label, Qt::LeftButton);
        QCOMPARE(form.pos(), QPoint(screen.right() + 1 - form.width(), screen.bottom() + 1 - form.height()));
        QVERIFY(form.IsLoaded());
        // Clicks on the exclamation sign do nothing.
        QTest::mouseClick(form.findChild<QWidget*>(QStringLiteral("imgExclamation")), Qt::LeftButton);
        QVERIFY(form.IsLoaded());
        QTest::mouseClick(form.findChild<QWidget*>(QStringLiteral("imgVornicMsg")), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!form.IsLoaded());
    }

    // GlobeMagnify gives type 2 with trimmed text, Exclamation with 1 s gives a limit of 4, and
    // Hide unloads. The window title and flags come from the constructor.
    void membersForwardTypesAndHide()
    {
        frmMessage form;
        form.SetManualClock(true);
        vomessage::clsMessage message(form);
        message.GlobeMagnify(QStringLiteral(" Searching "), 0);
        QCOMPARE(form.MessageType(), 2);
        QCOMPARE(form.MessageText(), QStringLiteral("Searching"));
        message.Exclamation(QStringLiteral("Careful"), 1);
        QCOMPARE(form.TickLimit(), 4);
        message.Hide();
        QVERIFY(!form.IsLoaded());
        QCOMPARE(form.windowTitle(), QStringLiteral("Vornic Message Library"));
        QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    }

    // Paints each kind with frame 3 into transparent images of 16, 48 and 256 pixels. More than a
    // sixth of the pixels must be painted (10922 of 65536 at 256), and the bottom-left pixel must
    // stay transparent.
    void picturesDrawAtAnySize()
    {
        using Kind = vomessage::MessagePicture::Kind;
        for (const int side : {16, 48, 256}) {
            for (Kind kind : {Kind::Book, Kind::Globe, Kind::Cabinet, Kind::Database, Kind::Information,
                              Kind::Exclamation, Kind::HourGlass, Kind::Magnify}) {
                QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.scale(side / 100.0, side / 100.0);
                vomessage::MessagePicture::Draw(painter, kind, 3);
                painter.end();
                // Something is drawn, inside the square, and the corners stay clear.
                int painted = 0;
                for (int y = 0; y < side; ++y)
                    for (int x = 0; x < side; ++x)
                        painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
                QVERIFY2(painted > side * side / 6, qPrintable(QStringLiteral("kind %1 side %2").arg(int(kind)).arg(side)));
                QCOMPARE(qAlpha(image.pixel(0, side - 1)), 0);
            }
        }
    }
};

QTEST_MAIN(TestFrmMessage)
#include "test_frmmessage.moc"
