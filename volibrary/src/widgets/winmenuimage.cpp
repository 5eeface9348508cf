// clsWinFunctions::SetMenuImage works on a window's menu bar, so it is built into the widgets
// tier: a program that calls it links volibrary-widgets; the rest of clsWinFunctions needs none.
#include <volibrary/system/clswinfunctions.h>

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>

namespace volibrary {

bool clsWinFunctions::SetMenuImage(QWidget* form, int menuID, int subMenuID, const QIcon& image, bool retainMenuText)
{
    if (!form)
        return false;
    QMenuBar* bar = qobject_cast<QMenuBar*>(form);
    if (!bar)
        bar = form->findChild<QMenuBar*>();
    if (!bar)
        return false;
    const QList<QAction*> menus = bar->actions();
    if (menuID < 0 || menuID >= menus.size() || !menus.at(menuID)->menu())
        return false;
    const QList<QAction*> items = menus.at(menuID)->menu()->actions();
    if (subMenuID < 0 || subMenuID >= items.size())
        return false;
    QAction* item = items.at(subMenuID);
    QIcon icon;
    // The same picture for the checked and the unchecked state.
    for (const QSize& size : image.availableSizes()) {
        icon.addPixmap(image.pixmap(size), QIcon::Normal, QIcon::Off);
        icon.addPixmap(image.pixmap(size), QIcon::Normal, QIcon::On);
    }
    item->setIcon(icon.isNull() ? image : icon);
    item->setIconVisibleInMenu(true);
    if (!retainMenuText)
        item->setText(QString());
    return true;
}

} // namespace volibrary
