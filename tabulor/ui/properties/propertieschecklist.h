#pragma once

#include "gridtools/propertieschoice.h"

#include <QObject>
#include <QString>

#include <vector>

class QGridLayout;
class QLabel;
class QListWidget;
class QWidget;
class QListWidgetItem;

namespace volibrary {
class Prompter;
}

namespace tabulor::ui {

// A bold heading of the properties pages.
QLabel* PropertiesHeading(const QString& text, QWidget* parent);

// One check list of the properties dialog with its counter label "(n of max items)" and its
// "Clear selection..." link. The number of ticked items is kept in the list's "Tag" property; a
// tick past the maximum is taken back with the list's limit message.
class PropertiesCheckList : public QObject
{
    Q_OBJECT

public:
    PropertiesCheckList(QListWidget* list, QLabel* counter, QLabel* link, int maximum, QString limitTitle,
                        volibrary::Prompter* prompter, QObject* parent = nullptr);

    // Adds a check list to `grid` (whose widget becomes its owner): the heading with the counter
    // `counterName` at (row, column), the list `name` below it and the link `MenuLabel<linkIndex>`
    // below that.
    static PropertiesCheckList* AddToGrid(QGridLayout* grid, int row, int column, const QString& heading,
                                          const QString& name, const QString& counterName, int linkIndex,
                                          int maximum, const QString& limitTitle, volibrary::Prompter* prompter);
    // The links' text.
    static QString ClearSelectionText() { return QStringLiteral("Clear selection..."); }

    // Fills the list (nothing ticked is announced while filling) and counts the ticked items.
    void Fill(const std::vector<PropertiesColumn>& columns, const std::vector<int>& ticked);
    // The ticked columns in list order.
    std::vector<int> Ticked() const;
    int Count() const;
    // SetListSelection: ticks or unticks every item (through the tick rule), selects item 0 and
    // focuses the list.
    void SetListSelection(bool ticked);

    QListWidget* List() const { return m_list; }
    QLabel* Counter() const { return m_counter; }
    QLabel* Link() const { return m_link; }
    int Maximum() const { return m_maximum; }

private:
    void ItemChanged(QListWidgetItem* item);
    void SetCount(int count);

    QListWidget* m_list;
    QLabel* m_counter;
    QLabel* m_link;
    int m_maximum;
    QString m_limitTitle;
    volibrary::Prompter* m_prompter;
    bool m_loading = false;
};

} // namespace tabulor::ui
