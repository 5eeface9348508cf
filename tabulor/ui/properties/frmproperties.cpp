#include "ui/properties/frmproperties.h"
#include "ui/common/typedkeyfilter.h"

#include "core/grid/resultsgrid.h"
#include "core/report/reportdefinition.h"
#include "ui/common/gradientpanel.h"
#include "ui/properties/propertiescolourrows.h"
#include "ui/properties/propertieschecklist.h"
#include "ui/common/twips.h"

#include <volibrary/system/prompter.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tabulor::ui {

bool frmProperties::g_blnPropertiesCancelled = false;

namespace {

const QString kNone = QStringLiteral("(none)");
const QString kClearSelection = QStringLiteral("Clear selection...");

QLabel* Heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

frmProperties::frmProperties(GridToolsContext& context, GraphOptions& graph, PropertiesHost* host,
                             volibrary::clsRegistryData* registry, QWidget* parent)
    : QDialog(parent)
    , m_ctx(context)
    , m_graph(graph)
    , m_host(host)
    , m_registry(registry)
{
    setObjectName(QStringLiteral("frmProperties"));
    setWindowTitle(PropertiesApplier::kCaption);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    BuildToolbars();
    auto* bars = new QHBoxLayout;
    bars->addWidget(m_pageButtons[1]->parentWidget());
    bars->addStretch(1);
    bars->addWidget(m_applyButton->parentWidget());
    layout->addLayout(bars);

    m_pages = new QStackedWidget(this);
    m_pages->addWidget(BuildGridPage());
    m_pages->addWidget(BuildGraphPage());
    m_pages->addWidget(BuildTotalsPage());
    m_pages->addWidget(BuildSortPage());
    layout->addWidget(m_pages, 1);

    // The dialog's keys come before its controls' own (Alt+P and Esc cancel too).
    const struct { QKeySequence keys; std::function<void()> run; } keys[] = {
        {QKeySequence(Qt::ALT | Qt::Key_A), [this] { ApplySettings(); }},
        {QKeySequence(Qt::ALT | Qt::Key_C), [this] { CancelSettings(); }},
        {QKeySequence(Qt::ALT | Qt::Key_P), [this] { CancelSettings(); }},
        {QKeySequence(Qt::ALT | Qt::Key_D), [this] { SelectPage(GridPage); }},
        {QKeySequence(Qt::ALT | Qt::Key_H), [this] { SelectPage(GraphPage); }},
        {QKeySequence(Qt::ALT | Qt::Key_E), [this] { SelectPage(TotalsPage); }},
        {QKeySequence(Qt::ALT | Qt::Key_S), [this] { SelectPage(SortPage); }},
    };
    for (const auto& key : keys) {
        auto* shortcut = new QShortcut(key.keys, this);
        connect(shortcut, &QShortcut::activated, this, key.run);
    }

    Load();
    SelectPage(GridPage);
}

frmProperties::~frmProperties() = default;

bool frmProperties::ShowPage(Page page, GridToolsContext& context, GraphOptions& graph, PropertiesHost* host,
                             volibrary::clsRegistryData* registry, QWidget* parent)
{
    frmProperties dialog(context, graph, host, registry, parent);
    dialog.SelectPage(page);
    dialog.exec();
    return dialog.m_applied;
}

void frmProperties::BuildToolbars()
{
    auto* menu = new QToolBar(this);
    menu->setObjectName(QStringLiteral("tbrFormMenu"));
    menu->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const QString captions[] = {QString(), QStringLiteral("Gri&d Settings"), QStringLiteral("Grap&h Settings"),
                                QStringLiteral("R&eport Totals"), QStringLiteral("Data &Sorting")};
    for (int page = GridPage; page <= SortPage; ++page) {
        auto* button = new QToolButton(menu);
        button->setObjectName(QStringLiteral("tbrFormMenuButton%1").arg(page));
        button->setText(captions[page]);
        // The dialog handles its Alt keys itself; a second shortcut would make both ambiguous.
        button->setShortcut(QKeySequence());
        button->setCheckable(true);
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, page] { SelectPage(page); });
        menu->addWidget(button);
        m_pageButtons[std::size_t(page)] = button;
    }

    auto* action = new QToolBar(this);
    action->setObjectName(QStringLiteral("tbrFormAction"));
    m_applyButton = new QToolButton(action);
    m_applyButton->setObjectName(QStringLiteral("tbrFormActionButton1"));
    m_applyButton->setText(QStringLiteral("&Apply"));
    m_applyButton->setToolTip(QStringLiteral("Apply new settings..."));
    m_cancelButton = new QToolButton(action);
    m_cancelButton->setObjectName(QStringLiteral("tbrFormActionButton2"));
    m_cancelButton->setText(QStringLiteral("&Cancel"));
    m_cancelButton->setToolTip(QStringLiteral("Cancel new settings..."));
    for (QToolButton* button : {m_applyButton, m_cancelButton}) {
        button->setShortcut(QKeySequence());
        button->setAutoRaise(true);
        action->addWidget(button);
    }
    connect(m_applyButton, &QToolButton::clicked, this, &frmProperties::ApplySettings);
    connect(m_cancelButton, &QToolButton::clicked, this, &frmProperties::CancelSettings);
}

QLabel* frmProperties::AddLink(int index, QWidget* parent)
{
    auto* link = new QLabel(kClearSelection, parent);
    link->setObjectName(QStringLiteral("MenuLabel%1").arg(index));
    link->setToolTip(QStringLiteral("Clear selected list items..."));
    link->setCursor(Qt::PointingHandCursor);
    link->installEventFilter(this);
    m_links[std::size_t(index)] = link;
    return link;
}

PropertiesCheckList* frmProperties::AddCheckList(QGridLayout* grid, int row, int column, const QString& heading,
                                                 const QString& name, const QString& counterName, int linkIndex,
                                                 int maximum, const QString& limitTitle)
{
    QWidget* page = grid->parentWidget();
    auto* head = new QHBoxLayout;
    head->addWidget(Heading(heading, page));
    auto* counter = new QLabel(page);
    counter->setObjectName(counterName);
    head->addWidget(counter);
    head->addStretch(1);
    grid->addLayout(head, row, column);
    auto* list = new QListWidget(page);
    list->setObjectName(name);
    list->setMinimumHeight(TwipsToPixelsY(1800, page));
    list->installEventFilter(this);
    grid->addWidget(list, row + 1, column);
    grid->addWidget(AddLink(linkIndex, page), row + 2, column, Qt::AlignLeft);
    auto& slot = m_lists[std::size_t(linkIndex)];
    slot = std::make_unique<PropertiesCheckList>(list, counter, m_links[std::size_t(linkIndex)], maximum, limitTitle,
                                                 m_ctx.prompter);
    return slot.get();
}

QWidget* frmProperties::BuildGridPage()
{
    auto* page = new GradientPanel;
    page->setObjectName(QStringLiteral("picProperties1"));
    page->installEventFilter(this);
    auto* grid = new QGridLayout(page);
    m_colourRows = new PropertiesColourRows(grid, 0, m_ctx.prompter, this);
    int line = m_colourRows->NextLine();
    const QString options[] = {QStringLiteral("Show report grid..."), QStringLiteral("Activate cell-marker mode..."),
                               QStringLiteral("Use data-cache facilities...")};
    for (int i = 0; i < 3; ++i) {
        auto* check = new QCheckBox(options[i], page);
        check->setObjectName(QStringLiteral("chkGridOptions%1").arg(i));
        grid->addWidget(check, line++, 0, 1, 4);
        m_gridOptions[std::size_t(i)] = check;
    }
    auto* fixed = new QHBoxLayout;
    fixed->addWidget(new QLabel(QStringLiteral("Fixed / anchor column(s)"), page));
    m_fixedCols = new QComboBox(page);
    m_fixedCols->setObjectName(QStringLiteral("cboFixedCols"));
    for (int i = 0; i <= c_typGridSettings::MaxFixedColumns; ++i)
        m_fixedCols->addItem(QString::number(i));
    fixed->addWidget(m_fixedCols);
    fixed->addWidget(new QLabel(QStringLiteral("... (left to right)"), page));
    fixed->addStretch(1);
    grid->addLayout(fixed, line++, 0, 1, 4);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(line, 1);
    return page;
}

QWidget* frmProperties::BuildGraphPage()
{
    auto* page = new GradientPanel;
    page->setObjectName(QStringLiteral("picProperties2"));
    page->installEventFilter(this);
    auto* grid = new QGridLayout(page);

    grid->addWidget(Heading(QStringLiteral("1. Select graph items per page "), page), 0, 0, 1, 2);
    auto* sets = new QHBoxLayout;
    const QString captions[] = {QStringLiteral("5 items"), QStringLiteral("10 items"), QStringLiteral("20 items")};
    const QString tips[] = {QStringLiteral("Click on item text to select (1 to 5 items)"),
                            QStringLiteral("Click on item text to select (6 to 10 items)"),
                            QStringLiteral("Click on item text to select (11 to 20 items)")};
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(captions[i], page);
        option->setObjectName(QStringLiteral("optDataSets%1").arg(i));
        option->setToolTip(tips[i]);
        option->setProperty("Tag", PropertiesChoice::ItemsPerPageTags[std::size_t(i)]);
        sets->addWidget(option);
        m_dataSets[std::size_t(i)] = option;
    }
    sets->addStretch(1);
    grid->addLayout(sets, 1, 0, 1, 2);

    m_labelCols = AddCheckList(grid, 2, 0, QStringLiteral("2. Select label column(s) to display "), QStringLiteral("lstLabelCols"),
                          QStringLiteral("lblGraphLabelsSelected"), 0, 3, QStringLiteral("Tabulor: Label columns to graph"));
    m_dataCols = AddCheckList(grid, 2, 1, QStringLiteral("3. Select value column(s) to graph "), QStringLiteral("lstDataCols"),
                         QStringLiteral("lblGraphValuesSelected"), 1, 5, QStringLiteral("Tabulor: Values columns to graph"));

    const QString options[] = {QStringLiteral("Show graph legend?"), QStringLiteral("Show graph value markers?"),
                               QStringLiteral("Stack graph results?"),
                               QStringLiteral("Auto scale graph vertical (Y) axis..."),
                               QStringLiteral("Pivot graph (swap X and Y)?")};
    int line = 5;
    for (int i = 0; i < 5; ++i) {
        auto* check = new QCheckBox(options[i], page);
        check->setObjectName(QStringLiteral("chkGraphOptions%1").arg(i));
        grid->addWidget(check, line++, 0, 1, 2);
        m_graphOptions[std::size_t(i)] = check;
    }
    auto* maxLine = new QHBoxLayout;
    maxLine->addSpacing(TwipsToPixelsX(300, page));
    maxLine->addWidget(new QLabel(QStringLiteral("OR  set max vertical (Y) axis value:"), page));
    m_maxScaleY = new QLineEdit(page);
    m_maxScaleY->setObjectName(QStringLiteral("txtMaxScaleY"));
    m_maxScaleY->setMaximumWidth(TwipsToPixelsX(1600, page));
    m_maxScaleY->installEventFilter(this);
    maxLine->addWidget(m_maxScaleY);
    maxLine->addStretch(1);
    grid->addLayout(maxLine, line++, 0, 1, 2);
    grid->setRowStretch(3, 1);

    connect(m_graphOptions[3], &QCheckBox::toggled, this, [this](bool automatic) {
        m_maxScaleY->setEnabled(!automatic);
        if (!automatic && !f_blnLoading)
            m_maxScaleY->setFocus();
    });
    return page;
}

QWidget* frmProperties::BuildTotalsPage()
{
    auto* page = new GradientPanel;
    page->setObjectName(QStringLiteral("picProperties3"));
    page->installEventFilter(this);
    auto* grid = new QGridLayout(page);
    m_groupCols = AddCheckList(grid, 0, 0, QStringLiteral("1. Grouping Column(s) "), QStringLiteral("lstGroupCols"),
                          QStringLiteral("lblDataGroupsSelected"), 2, 5,
                          QStringLiteral("Tabulor: Data grouping columns for sub-totals"));
    m_valueCols = AddCheckList(grid, 0, 1, QStringLiteral("2. Value Column(s) "), QStringLiteral("lstValueCols"),
                          QStringLiteral("lblDataValuesSelected"), 3, 10,
                          QStringLiteral("Tabulor: Value columns for sub-totals"));
    m_subTotalActivate =
        new QCheckBox(QStringLiteral("Show report \"Sub-Totals\" automatically after loading information..."), page);
    m_subTotalActivate->setObjectName(QStringLiteral("chkSubTotalActivate"));
    grid->addWidget(m_subTotalActivate, 3, 0, 1, 2);
    grid->setRowStretch(1, 1);
    return page;
}

QWidget* frmProperties::BuildSortPage()
{
    auto* page = new GradientPanel;
    page->setObjectName(QStringLiteral("picProperties4"));
    page->installEventFilter(this);
    auto* layout = new QVBoxLayout(page);
    for (int k = 0; k < 3; ++k) {
        auto* panel = new GradientPanel(page);
        panel->setObjectName(QStringLiteral("picDataSort%1").arg(k + 1));
        auto* row = new QHBoxLayout(panel);
        row->addWidget(new QLabel(k == 0 ? QStringLiteral("Sort by") : QStringLiteral("Then by"), panel));
        auto* combo = new QComboBox(panel);
        combo->setObjectName(QStringLiteral("cboSortCol%1").arg(k + 1));
        combo->setMinimumWidth(TwipsToPixelsX(3200, panel));
        row->addWidget(combo, 1);
        auto* ascending = new QRadioButton(QStringLiteral("Ascending"), panel);
        ascending->setObjectName(QStringLiteral("optSortCol%1_1").arg(k + 1));
        auto* descending = new QRadioButton(QStringLiteral("Descending"), panel);
        descending->setObjectName(QStringLiteral("optSortCol%1_2").arg(k + 1));
        ascending->setChecked(true);
        row->addWidget(ascending);
        row->addWidget(descending);
        auto* label = new QLabel(QStringLiteral("(Ascending order)"), panel);
        label->setObjectName(QStringLiteral("lblSortCol%1").arg(k + 1));
        label->setMinimumWidth(TwipsToPixelsX(1800, panel));
        row->addWidget(label);
        m_sortPanels[std::size_t(k)] = panel;
        m_sortCombos[std::size_t(k)] = combo;
        m_sortOptions[std::size_t(k)] = {ascending, descending};
        m_sortLabels[std::size_t(k)] = label;
        layout->addWidget(panel);
        connect(combo, &QComboBox::currentIndexChanged, this, [this, k] { SortComboChanged(k); });
        connect(ascending, &QRadioButton::toggled, this, [this, k] { SortDirectionChanged(k); });
    }
    m_autoSortData = new QCheckBox(QStringLiteral("Sort information automatically before inserting function values..."), page);
    m_autoSortData->setObjectName(QStringLiteral("chkAutoSortData"));
    layout->addWidget(m_autoSortData);
    layout->addStretch(1);
    return page;
}

void frmProperties::Load()
{
    f_blnLoading = true;
    m_ctx.HourGlass(QStringLiteral("Tabulor properties..."));
    const PropertiesChoice choice = PropertiesChoice::Load(m_ctx, m_graph);

    m_gridOptions[0]->setChecked(choice.showGridLines);
    m_gridOptions[1]->setChecked(choice.cellMarkerMode);
    m_gridOptions[2]->setChecked(choice.useDataCache);
    m_subTotalActivate->setChecked(choice.subTotalsActive);
    m_autoSortData->setChecked(choice.autoDataSort);
    m_fixedCols->setCurrentText(choice.fixedColumnsText);

    const std::vector<PropertiesColumn> columns = PropertiesChoice::Columns(m_ctx);
    std::vector<PropertiesColumn> numbers;
    for (const PropertiesColumn& column : columns)
        if (column.number)
            numbers.push_back(column);
    m_labelCols->Fill(columns, choice.graphLabelColumns);
    m_dataCols->Fill(numbers, choice.graphValueColumns);
    m_groupCols->Fill(columns, choice.groupColumns);
    m_valueCols->Fill(columns, choice.valueColumns);
    for (PropertiesCheckList* list : {m_dataCols, m_groupCols, m_valueCols})
        if (list->List()->count() > 0)
            list->List()->setCurrentRow(0);

    for (int k = 0; k < 3; ++k) {
        QComboBox* combo = m_sortCombos[std::size_t(k)];
        combo->clear();
        combo->addItem(kNone, -1);
        for (const PropertiesColumn& column : columns)
            combo->addItem(column.text, column.column);
        const PropertiesSort& sort = choice.sorts[std::size_t(k)];
        const int index = sort.column >= 0 ? combo->findData(sort.column) : 0;
        combo->setCurrentIndex(index < 0 ? 0 : index);
        m_sortOptions[std::size_t(k)][sort.descending ? 1 : 0]->setChecked(true);
        SortDirectionChanged(k);
    }
    for (int k = 0; k < 3; ++k)
        SortComboChanged(k);

    for (int i = 0; i < 3; ++i)
        m_dataSets[std::size_t(i)]->setChecked(PropertiesChoice::ItemsPerPageTags[std::size_t(i)] == choice.itemsPerPageTag);
    const bool switches[] = {choice.graph.blnShowLegend, choice.graph.blnValueMarkers, choice.graph.blnStacking,
                             choice.graph.blnAutoScaleY, choice.graph.blnPivot};
    for (int i = 0; i < 5; ++i)
        m_graphOptions[std::size_t(i)]->setChecked(switches[i]);
    m_maxScaleY->setText(choice.maxScaleYText);
    m_maxScaleY->setEnabled(!choice.graph.blnAutoScaleY);

    m_colourRows->SetColours(choice.colours);

    HighlightLink(-1);
    m_ctx.grid.SetRedraw(true);
    m_ctx.HidePopup();
    f_blnLoading = false;
}

void frmProperties::SortComboChanged(int k)
{
    if (k >= 2)
        return;
    QComboBox* combo = m_sortCombos[std::size_t(k)];
    QComboBox* next = m_sortCombos[std::size_t(k + 1)];
    const bool none = combo->currentIndex() <= 0 || !combo->isEnabled();
    if (none && next->currentIndex() != 0)
        next->setCurrentIndex(0); // runs this for the next combo in turn
    next->setEnabled(!none);
    for (QRadioButton* option : m_sortOptions[std::size_t(k + 1)])
        option->setEnabled(!none);
    SortComboChanged(k + 1);
}

void frmProperties::SortDirectionChanged(int k)
{
    const bool descending = m_sortOptions[std::size_t(k)][1]->isChecked();
    m_sortLabels[std::size_t(k)]->setText(descending ? QStringLiteral("(Descending order)")
                                                     : QStringLiteral("(Ascending order)"));
}

void frmProperties::HighlightLink(int index)
{
    if (m_links[0]->property("Tag").isValid() && m_links[0]->property("Tag").toInt() == index)
        return;
    for (int i = 0; i < int(m_links.size()); ++i) {
        QLabel* link = m_links[std::size_t(i)];
        if (i == index) {
            link->setText(QLatin1Char(' ') + kClearSelection + QLatin1Char(' '));
            link->setStyleSheet(QStringLiteral("QLabel { color: palette(highlighted-text); background: palette(highlight); }"));
        } else {
            link->setText(kClearSelection);
            link->setStyleSheet(QStringLiteral("QLabel { color: palette(highlight); background: transparent; }"));
        }
    }
    m_links[0]->setProperty("Tag", index);
}

void frmProperties::SelectPage(int page)
{
    if (page < GridPage || page > SortPage)
        return;
    for (int i = GridPage; i <= SortPage; ++i)
        m_pageButtons[std::size_t(i)]->setChecked(i == page);
    m_pages->setCurrentIndex(page - 1);
    QWidget* first = page == GridPage    ? static_cast<QWidget*>(m_fixedCols)
                     : page == GraphPage ? static_cast<QWidget*>(m_dataSets[0])
                     : page == TotalsPage ? static_cast<QWidget*>(m_groupCols->List())
                                          : static_cast<QWidget*>(m_sortCombos[0]);
    first->setFocus();
}

int frmProperties::CurrentPage() const
{
    return m_pages->currentIndex() + 1;
}

PropertiesChoice frmProperties::Choice() const
{
    PropertiesChoice choice;
    choice.showGridLines = m_gridOptions[0]->isChecked();
    choice.cellMarkerMode = m_gridOptions[1]->isChecked();
    choice.useDataCache = m_gridOptions[2]->isChecked();
    choice.fixedColumnsText = m_fixedCols->currentText();
    choice.colours = m_colourRows->Colours();
    choice.itemsPerPageTag = 0;
    for (QRadioButton* option : m_dataSets)
        if (option->isChecked())
            choice.itemsPerPageTag = option->property("Tag").toInt();
    choice.graphLabelColumns = m_labelCols->Ticked();
    choice.graphValueColumns = m_dataCols->Ticked();
    choice.graph.blnShowLegend = m_graphOptions[0]->isChecked();
    choice.graph.blnValueMarkers = m_graphOptions[1]->isChecked();
    choice.graph.blnStacking = m_graphOptions[2]->isChecked();
    choice.graph.blnAutoScaleY = m_graphOptions[3]->isChecked();
    choice.graph.blnPivot = m_graphOptions[4]->isChecked();
    choice.graph.dblMaxScaleY = m_graph.dblMaxScaleY;
    choice.maxScaleYText = m_maxScaleY->text();
    choice.groupColumns = m_groupCols->Ticked();
    choice.valueColumns = m_valueCols->Ticked();
    choice.subTotalsActive = m_subTotalActivate->isChecked();
    for (int k = 0; k < 3; ++k) {
        const QComboBox* combo = m_sortCombos[std::size_t(k)];
        // A disabled combo shows "(none)": a sort level needs the one above it.
        if (combo->currentIndex() > 0 && combo->isEnabled())
            choice.sorts[std::size_t(k)] = {combo->currentData().toInt(), m_sortOptions[std::size_t(k)][1]->isChecked()};
    }
    choice.autoDataSort = m_autoSortData->isChecked();
    return choice;
}

void frmProperties::ApplySettings()
{
    PropertiesApplier applier(m_ctx, m_graph, m_host, m_registry);
    if (applier.ApplySettings(Choice(), CurrentPage() == SortPage) ==
        PropertiesApplier::Result::TotalsColumnsMissing) {
        SelectPage(TotalsPage);
        return;
    }
    g_blnPropertiesCancelled = false;
    m_applied = true;
    accept();
}

void frmProperties::CancelSettings()
{
    g_blnPropertiesCancelled = true;
    QDialog::reject();
}

void frmProperties::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        CancelSettings();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmProperties::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 0; i < int(m_links.size()); ++i) {
        QLabel* link = m_links[std::size_t(i)];
        if (watched != link)
            continue;
        QFont font = link->font();
        switch (event->type()) {
        case QEvent::Enter:
            HighlightLink(i);
            break;
        case QEvent::MouseButtonPress:
            font.setBold(true);
            link->setFont(font);
            return true;
        case QEvent::MouseButtonRelease:
            font.setBold(false);
            link->setFont(font);
            if (link->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                m_lists[std::size_t(i)]->SetListSelection(false);
            return true;
        default:
            break;
        }
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::Enter && (qobject_cast<QListWidget*>(watched) || qobject_cast<GradientPanel*>(watched)))
        HighlightLink(-1);
    if (watched == m_maxScaleY) {
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, m_maxScaleY, &QLineEdit::selectAll);
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            if (text.size() == 1 && text[0].isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                && FilterTypedKey(m_maxScaleY, text[0], volibrary::int6_DecimalNumeric))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmProperties::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintPanelGradient(painter, rect(), palette());
}

} // namespace tabulor::ui
