/*
 * Builds the graph settings page: three radio buttons for items per page, two check lists (label
 * columns, up to 3 ticks; numeric value columns, up to 5), five graph switches and an edit for a
 * fixed maximum Y value. Load fills the controls from a PropertiesChoice and ReadInto writes them
 * back into one; the dialog calls both. m_loading stops the auto-scale switch from moving focus
 * while Load sets it. An event filter on the Y edit selects its text on focus and passes typed
 * characters to FilterTypedKey.
 */
#include "ui/properties/propertiesgraphpage.h"

#include "ui/common/twips.h"
#include "ui/common/typedkeyfilter.h"
#include "ui/properties/propertieschecklist.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>

namespace tabulor::ui {

PropertiesGraphPage::PropertiesGraphPage(volibrary::Prompter* prompter, QWidget* parent)
    : GradientPanel(parent)
{
    setObjectName(QStringLiteral("picProperties2"));
    auto* grid = new QGridLayout(this);

    grid->addWidget(PropertiesHeading(QStringLiteral("1. Select graph items per page "), this), 0, 0, 1, 2);
    auto* sets = new QHBoxLayout;
    const QString captions[] = {QStringLiteral("5 items"), QStringLiteral("10 items"), QStringLiteral("20 items")};
    const QString tips[] = {QStringLiteral("Click on item text to select (1 to 5 items)"),
                            QStringLiteral("Click on item text to select (6 to 10 items)"),
                            QStringLiteral("Click on item text to select (11 to 20 items)")};
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(captions[i], this);
        option->setObjectName(QStringLiteral("optDataSets%1").arg(i));
        option->setToolTip(tips[i]);
        // The stored tag comes from ItemsPerPageTags, not from the button index; ReadInto reads
        // this property back.
        option->setProperty("Tag", PropertiesChoice::ItemsPerPageTags[std::size_t(i)]);
        sets->addWidget(option);
        m_dataSets[std::size_t(i)] = option;
    }
    sets->addStretch(1);
    grid->addLayout(sets, 1, 0, 1, 2);

    m_labelCols = PropertiesCheckList::AddToGrid(grid, 2, 0, QStringLiteral("2. Select label column(s) to display "),
                                                 QStringLiteral("lstLabelCols"), QStringLiteral("lblGraphLabelsSelected"),
                                                 0, 3, QStringLiteral("Tabulor: Label columns to graph"), prompter);
    m_dataCols = PropertiesCheckList::AddToGrid(grid, 2, 1, QStringLiteral("3. Select value column(s) to graph "),
                                                QStringLiteral("lstDataCols"), QStringLiteral("lblGraphValuesSelected"),
                                                1, 5, QStringLiteral("Tabulor: Values columns to graph"), prompter);

    const QString options[] = {QStringLiteral("Show graph legend?"), QStringLiteral("Show graph value markers?"),
                               QStringLiteral("Stack graph results?"),
                               QStringLiteral("Auto scale graph vertical (Y) axis..."),
                               QStringLiteral("Pivot graph (swap X and Y)?")};
    int line = 5;
    for (int i = 0; i < 5; ++i) {
        auto* check = new QCheckBox(options[i], this);
        check->setObjectName(QStringLiteral("chkGraphOptions%1").arg(i));
        grid->addWidget(check, line++, 0, 1, 2);
        m_graphOptions[std::size_t(i)] = check;
    }
    auto* maxLine = new QHBoxLayout;
    maxLine->addSpacing(TwipsToPixelsX(300, this));
    maxLine->addWidget(new QLabel(QStringLiteral("OR  set max vertical (Y) axis value:"), this));
    m_maxScaleY = new QLineEdit(this);
    m_maxScaleY->setObjectName(QStringLiteral("txtMaxScaleY"));
    m_maxScaleY->setMaximumWidth(TwipsToPixelsX(1600, this));
    m_maxScaleY->installEventFilter(this);
    maxLine->addWidget(m_maxScaleY);
    maxLine->addStretch(1);
    grid->addLayout(maxLine, line++, 0, 1, 2);
    // Row 3 holds the two lists, so they take the page's spare height.
    grid->setRowStretch(3, 1);

    // Switching auto-scale off enables the Y edit and focuses it, except during Load; switching it
    // on disables the edit.
    connect(m_graphOptions[3], &QCheckBox::toggled, this, [this](bool automatic) {
        m_maxScaleY->setEnabled(!automatic);
        if (!automatic && !m_loading)
            m_maxScaleY->setFocus();
    });
}

void PropertiesGraphPage::Load(const PropertiesChoice& choice, const std::vector<PropertiesColumn>& columns)
{
    m_loading = true;
    std::vector<PropertiesColumn> numbers;
    for (const PropertiesColumn& column : columns)
        if (column.number)
            numbers.push_back(column);
    // Label columns may be any column, while only columns marked as numbers are offered as values.
    m_labelCols->Fill(columns, choice.graphLabelColumns);
    m_dataCols->Fill(numbers, choice.graphValueColumns);
    if (m_dataCols->List()->count() > 0)
        m_dataCols->List()->setCurrentRow(0);

    // A button is checked when its tag equals the choice's tag.
    for (int i = 0; i < 3; ++i)
        m_dataSets[std::size_t(i)]->setChecked(PropertiesChoice::ItemsPerPageTags[std::size_t(i)] == choice.itemsPerPageTag);
    const bool switches[] = {choice.graph.blnShowLegend, choice.graph.blnValueMarkers, choice.graph.blnStacking,
                             choice.graph.blnAutoScaleY, choice.graph.blnPivot};
    for (int i = 0; i < 5; ++i)
        m_graphOptions[std::size_t(i)]->setChecked(switches[i]);
    m_maxScaleY->setText(choice.maxScaleYText);
    // Set here as well, because setChecked fires no toggled signal when the switch already has
    // that state, so the lambda would not run.
    m_maxScaleY->setEnabled(!choice.graph.blnAutoScaleY);
    m_loading = false;
}

void PropertiesGraphPage::ReadInto(PropertiesChoice& choice) const
{
    // Stays 0 when no radio button is checked.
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
    choice.maxScaleYText = m_maxScaleY->text();
}

QWidget* PropertiesGraphPage::FirstControl() const
{
    return m_dataSets[0];
}

bool PropertiesGraphPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_maxScaleY) {
        // selectAll is sent through the event loop so it runs after the focus change has been
        // handled.
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, m_maxScaleY, &QLineEdit::selectAll);
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            // Only single printable characters typed without Ctrl or Alt are offered to
            // FilterTypedKey; when it returns true the key is consumed and never reaches the edit.
            if (text.size() == 1 && text[0].isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                && FilterTypedKey(m_maxScaleY, text[0], volibrary::int6_DecimalNumeric))
                return true;
        }
    }
    return GradientPanel::eventFilter(watched, event);
}

} // namespace tabulor::ui
