/*
 * Checks that clsWinFunctions::SetMenuImage puts an icon on the item chosen by menu index and item
 * index in a window's menu bar, leaving the other items alone. With the final true the item keeps
 * its text; without it the text is cleared. An index past the menus or items, or a null window,
 * returns false.
 */
#include <volibrary/system/clswinfunctions.h>

#include <QApplication>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>

#include <gtest/gtest.h>

using volibrary::clsWinFunctions;

namespace {

TEST(MenuImage, PicturesGoOnTheNamedItem)
{
    // The offscreen platform must be set before the only QApplication is built; argc and argv are
    // static because QApplication keeps references to them.
    if (!qApp) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_clswinfunctions";
        static char* argv[] = {name, nullptr};
        static QApplication app(argc, argv);
    }
    QMainWindow window;
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Open"));
    file->addAction(QStringLiteral("&Save"));
    QMenu* edit = window.menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addAction(QStringLiteral("&Copy"));
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    const QIcon icon(picture);

    EXPECT_TRUE(clsWinFunctions::SetMenuImage(&window, 0, 1, icon, true));
    EXPECT_FALSE(file->actions().at(1)->icon().isNull());
    EXPECT_EQ(file->actions().at(1)->text(), QStringLiteral("&Save"));
    EXPECT_TRUE(file->actions().at(0)->icon().isNull());

    EXPECT_TRUE(clsWinFunctions::SetMenuImage(&window, 1, 0, icon));
    EXPECT_FALSE(edit->actions().at(0)->icon().isNull());
    EXPECT_TRUE(edit->actions().at(0)->text().isEmpty());

    // Index 2 is past the two menus and 5 past File's two items.
    EXPECT_FALSE(clsWinFunctions::SetMenuImage(&window, 2, 0, icon));
    EXPECT_FALSE(clsWinFunctions::SetMenuImage(&window, 0, 5, icon));
    EXPECT_FALSE(clsWinFunctions::SetMenuImage(nullptr, 0, 0, icon));
}

} // namespace
