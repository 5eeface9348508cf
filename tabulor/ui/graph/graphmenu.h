#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace tabulor::ui {

// The graph popup menu `mnuGraph` ("Graph Options"): its entries `mnuGraphOptions0`..`9` (2, 4,
// 6 and 8 are separators), the chart types `mnuGraphTypes<code>` under entry 3, the data labels
// `mnuGraphDataLabels0`..`2` under entry 5 with the location menu `mnuGraphDataLabels4` holding
// `mnuGraphDataLabelLocation0`/`1`. A click is reported as Triggered(menu name, index); the menu
// only shows and keeps its checks, GraphCommands acts.
class GraphMenu : public QObject
{
    Q_OBJECT

public:
    enum Option { PageBack = 0, NextPage = 1, Types = 3, DataLabels = 5, Copy = 7, Properties = 9 };
    // The chart type codes in menu order.
    static constexpr int TypeCodes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 14};

    explicit GraphMenu(QWidget* parent);

    QMenu* Menu() const { return m_menu; }
    QMenu* DataLabelsMenu() const { return m_labels; }
    // An item by its object name (nullptr when there is none).
    QAction* Item(const QString& name) const;
    QAction* Option(int index) const;
    QAction* Type(int code) const;
    QAction* DataLabel(int index) const;
    QAction* Location(int index) const;

    static QString TypeCaption(int code);

    // Checks the entry of chart type `code` and unchecks the others.
    void CheckType(int code);
    // The data-label kind of entry `index` of the "Data labels" menu: 0 "No data labels" is
    // kind 0 (none), 1 "Display data %" kind 2 (percentages), 2 "Display data values" kind 1.
    static int DataLabelKind(int index);
    // Checks data-label entry `index` and unchecks the other two; the location menu is enabled
    // while labels are shown.
    void CheckDataLabels(int index);
    // Checks location 0 (inside) or 1 (outside) and unchecks the other.
    void CheckLocation(int index);
    bool LabelsOutside() const;
    void SetPageBackEnabled(bool enabled);
    void SetNextPageEnabled(bool enabled);

signals:
    void Triggered(const QString& menu, int index);

private:
    QMenu* AddMenu(QMenu* parent, const QString& name, const QString& caption);
    QAction* AddItem(QMenu* menu, const QString& menuName, int index, const QString& caption);
    void AddSeparator(QMenu* menu, const QString& menuName, int index);

    QMenu* m_menu = nullptr;
    QMenu* m_types = nullptr;
    QMenu* m_labels = nullptr;
    QMenu* m_location = nullptr;
};

} // namespace tabulor::ui
