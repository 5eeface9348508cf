#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace tabulor::ui {

// The grid popup menu `mnuGridOptions` and its sub-menus (`mnuCol`, `mnuRow`, `mnuSort`,
// `mnuFunc`, `mnuFont`, `mnuNumFormat`). Items of an indexed menu are actions named after the
// menu with the index appended (`mnuColOptions3`, `mnuColOptionsFixed2`, `mnuFontOptionsAlignment0`);
// a click is reported as Triggered(menu name, index). The menu only shows; GridCommands acts.
class GridMenu : public QObject
{
    Q_OBJECT

public:
    explicit GridMenu(QWidget* parent);

    QMenu* Menu() const { return m_menu; }
    // An item by its object name (nullptr when there is none).
    QAction* Item(const QString& name) const;

    // The captions that follow the current column.
    void SetCurrentColumn(const QString& header, bool hideDuplicates);
    QString ColumnCaption() const;
    QString SortCaption() const;
    void SetFixedColumnsChecked(int fixedCols);
    void SetExportEnabled(bool enabled);

signals:
    void Triggered(const QString& menu, int index);

private:
    QMenu* AddMenu(QMenu* parent, const QString& name, const QString& caption);
    QAction* AddItem(QMenu* menu, const QString& menuName, int index, const QString& caption);

    QMenu* m_menu = nullptr;
    QMenu* m_col = nullptr;
    QMenu* m_sort = nullptr;
};

} // namespace tabulor::ui
