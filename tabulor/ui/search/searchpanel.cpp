/*
 * A search panel over the results grid in three sections: pick text or number search and its
 * comparison, tick the grid columns to search, then run the search and list its matches.
 * StartSearch gathers the type, option, ticked columns, highlight colour and value(s) into a
 * GridSearch::Request. It runs m_search straight into the model's vector between reset calls, then
 * moves the focus to whichever input the outcome reports as missing. Choosing a type rebuilds the
 * column list and clears the matches. Two highlight colours, one per type, start from the
 * settings' cell backgrounds, can be picked by the user and tint the panel's background.
 */
#include "ui/search/searchpanel.h"
#include "ui/common/typedkeyfilter.h"

#include "core/grid/resultsgrid.h"
#include "core/report/gridsettings.h"
#include "ui/search/searchmatchesmodel.h"
#include "ui/common/twips.h"

#include <volibrary/text/leadingnumber.h>
#include <volibrary/system/prompter.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tabulor::ui {

namespace {

// Fixed panel height in twips, converted to pixels in the constructor.
constexpr int kPanelHeightTwips = 2700;
// Item role holding each column's key: its grid index followed by 'k'. TickedColumns strips the
// letter off again.
constexpr int kColumnKeyRole = Qt::UserRole;

// A heading box of the panel: its own colour fading to black, with white text.
class HeadingBox : public QWidget
{
public:
    HeadingBox(const QString& name, const QString& labelName, const QString& caption, QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(name);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(6, 2, 6, 2);
        auto* label = new QLabel(caption, this);
        label->setObjectName(labelName);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(palette);
        layout->addWidget(label);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The box's own colour fading to black over its top fifth.
        QLinearGradient gradient(0, 0, 0, std::max(1.0, height() * 0.2));
        gradient.setColorAt(0, QColor(0x40, 0x60, 0x90));
        gradient.setColorAt(1, Qt::black);
        painter.fillRect(rect(), gradient);
    }
};

QToolButton* ToolButton(const QString& name, const QString& caption, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(tip);
    // Auto-raise keeps the button flat until the pointer is over it.
    button->setAutoRaise(true);
    return button;
}

QWidget* ToolRow(const QString& name, std::initializer_list<QToolButton*> buttons, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(name);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QToolButton* button : buttons) {
        // Reparenting moves each button into the row, whatever parent it was created with.
        button->setParent(row);
        layout->addWidget(button);
    }
    // The stretch keeps the buttons packed to the left.
    layout->addStretch();
    return row;
}

} // namespace

SearchPanel::SearchPanel(GridToolsContext context, volibrary::Prompter& prompter, QWidget* parent)
    : QWidget(parent)
    , m_ctx(context)
    , m_prompter(prompter)
    , m_search(m_ctx)
{
    setObjectName(QStringLiteral("picSearchPanel"));
    // Strong focus lets the panel take focus itself; focusInEvent then passes it on to the active
    // box.
    setFocusPolicy(Qt::StrongFocus);
    // Index 0 is the text search colour and index 1 the number search colour, both taken from the
    // settings' cell backgrounds.
    m_highlight = {m_ctx.settings.Colours(CellKind::Text).back, m_ctx.settings.Colours(CellKind::Numeric).back};
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(BuildTypeSection(), 2);
    layout->addWidget(BuildColumnsSection(), 2);
    layout->addWidget(BuildMatchesSection(), 3);
    // The height uses the parent's metrics when there is a parent, otherwise the panel's own.
    setFixedHeight(TwipsToPixelsY(kPanelHeightTwips, parent ? parent : this));
    UpdateColourButtons();
    // Starting in text search also builds the first column list.
    ChooseSearchType(GridSearch::TextSearch);
}

SearchPanel::~SearchPanel() = default;

QWidget* SearchPanel::BuildTypeSection()
{
    auto* section = new QWidget(this);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingBox(QStringLiteral("picSearchTypeMenu"), QStringLiteral("lblSearchType"),
                                     QStringLiteral("1. Search For ..."), section));
    m_typeButtons[0] = ToolButton(QStringLiteral("tbrSearchType1"), QStringLiteral("Text"),
                                  QStringLiteral("Activate text search..."), section);
    m_typeButtons[1] = ToolButton(QStringLiteral("tbrSearchType2"), QStringLiteral("Number"),
                                  QStringLiteral("Activate number search..."), section);
    for (int i = 0; i < 2; ++i) {
        m_typeButtons[std::size_t(i)]->setCheckable(true);
        // Button i passes i + 1 as the type. Clicking an already pressed checkable button unchecks
        // it, but ChooseSearchType then sets both buttons' states itself, so the chosen type stays
        // pressed.
        connect(m_typeButtons[std::size_t(i)], &QToolButton::clicked, this, [this, i] { ChooseSearchType(i + 1); });
    }
    layout->addWidget(ToolRow(QStringLiteral("tbrSearchType"), {m_typeButtons[0], m_typeButtons[1]}, section));

    m_textPanel = new QWidget(section);
    m_textPanel->setObjectName(QStringLiteral("picSearchText"));
    auto* textGrid = new QGridLayout(m_textPanel);
    textGrid->setContentsMargins(0, 0, 0, 0);
    const QStringList textCaptions{QStringLiteral("Starting with ..."), QStringLiteral("Match anywhere ..."),
                                   QStringLiteral("Equal to ...")};
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(textCaptions[i], m_textPanel);
        option->setObjectName(QStringLiteral("optSearchText%1").arg(i));
        connect(option, &QRadioButton::clicked, this, [this, i] { ChooseTextOption(i); });
        textGrid->addWidget(option, i, 0);
        m_textOptions[std::size_t(i)] = option;
    }
    m_searchText = new QLineEdit(m_textPanel);
    m_searchText->setObjectName(QStringLiteral("txtSearchText"));
    // The filter selects the text on focus and starts the search on Enter.
    m_searchText->installEventFilter(this);
    // The box starts on row 0; ChooseTextOption moves it beside whichever option is chosen.
    textGrid->addWidget(m_searchText, 0, 1);
    m_colourButtons[0] = ToolButton(QStringLiteral("cmdCellColour0"), QString(),
                                    QStringLiteral("Click here to change colour..."), m_textPanel);
    connect(m_colourButtons[0], &QToolButton::clicked, this, [this] { PickColour(0); });
    // The colour button sits on row 3, below the three options.
    textGrid->addWidget(m_colourButtons[0], 3, 0);
    textGrid->setColumnStretch(1, 1);
    layout->addWidget(m_textPanel);

    m_numberPanel = new QWidget(section);
    m_numberPanel->setObjectName(QStringLiteral("picSearchNumber"));
    auto* numberGrid = new QGridLayout(m_numberPanel);
    numberGrid->setContentsMargins(0, 0, 0, 0);
    const QStringList numberCaptions{QStringLiteral("Equal to ..."), QStringLiteral("Less than ..."),
                                     QStringLiteral("Greater than ..."), QStringLiteral("Between range...")};
    for (int i = 0; i < 4; ++i) {
        auto* option = new QRadioButton(numberCaptions[i], m_numberPanel);
        option->setObjectName(QStringLiteral("optSearchNumber%1").arg(i));
        connect(option, &QRadioButton::clicked, this, [this, i] { ChooseNumberOption(i); });
        numberGrid->addWidget(option, i, 0);
        m_numberOptions[std::size_t(i)] = option;
    }
    for (int i = 0; i < 2; ++i) {
        auto* box = new QLineEdit(m_numberPanel);
        box->setObjectName(QStringLiteral("txtSearchNumber%1").arg(i));
        box->installEventFilter(this);
        m_searchNumber[std::size_t(i)] = box;
    }
    m_numberAnd = new QLabel(QStringLiteral("and"), m_numberPanel);
    m_numberAnd->setObjectName(QStringLiteral("lblSearchNumberAND"));
    numberGrid->addWidget(m_searchNumber[0], 0, 1);
    // The "and" label and the second box sit on row 3, the "Between range" row. ChooseNumberOption
    // shows them only for that option.
    numberGrid->addWidget(m_numberAnd, 3, 2);
    numberGrid->addWidget(m_searchNumber[1], 3, 3);
    m_colourButtons[1] = ToolButton(QStringLiteral("cmdCellColour1"), QString(),
                                    QStringLiteral("Click here to change colour..."), m_numberPanel);
    connect(m_colourButtons[1], &QToolButton::clicked, this, [this] { PickColour(1); });
    numberGrid->addWidget(m_colourButtons[1], 4, 0);
    numberGrid->setColumnStretch(1, 1);
    numberGrid->setColumnStretch(3, 1);
    layout->addWidget(m_numberPanel);
    layout->addStretch();
    return section;
}

QWidget* SearchPanel::BuildColumnsSection()
{
    auto* section = new QWidget(this);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingBox(QStringLiteral("picSearchColumnsMenu"), QStringLiteral("lblSearchColumns"),
                                     QStringLiteral("2. Search Columns ..."), section));
    auto* all = ToolButton(QStringLiteral("tbrSearchColumns1"), QStringLiteral("All"),
                           QStringLiteral("Search all columns..."), section);
    auto* none = ToolButton(QStringLiteral("tbrSearchColumns2"), QStringLiteral("Clear"),
                            QStringLiteral("Clear column selection..."), section);
    connect(all, &QToolButton::clicked, this, [this] { TickAllColumns(true); });
    connect(none, &QToolButton::clicked, this, [this] { TickAllColumns(false); });
    layout->addWidget(ToolRow(QStringLiteral("tbrSearchColumns"), {all, none}, section));
    m_columns = new QTreeWidget(section);
    m_columns->setObjectName(QStringLiteral("lvwSearchColumns"));
    m_columns->setHeaderLabels({QStringLiteral("Column Title"), QStringLiteral("Data Type")});
    m_columns->setRootIsDecorated(false);
    m_columns->installEventFilter(this);
    // The viewport filter catches mouse presses on rows, and the tree's own filter catches keys.
    m_columns->viewport()->installEventFilter(this);
    layout->addWidget(m_columns, 1);
    return section;
}

QWidget* SearchPanel::BuildMatchesSection()
{
    auto* section = new QWidget(this);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingBox(QStringLiteral("picSearchMatchesMenu"), QStringLiteral("lblSearchMatches"),
                                     QStringLiteral("3. Search Options ..."), section));
    auto* start = ToolButton(QStringLiteral("tbrSearchGrid1"), QStringLiteral("Start"),
                             QStringLiteral("Start search now..."), section);
    auto* clear = ToolButton(QStringLiteral("tbrSearchGrid2"), QStringLiteral("Clear"),
                             QStringLiteral("Clear search matches..."), section);
    connect(start, &QToolButton::clicked, this, [this] { StartSearch(); });
    connect(clear, &QToolButton::clicked, this, [this] { ClearMatches(true); });
    layout->addWidget(ToolRow(QStringLiteral("tbrSearchGrid"), {start, clear}, section));
    // The model reads each match's cell text from the context's grid.
    m_matches = new SearchMatchesModel(m_ctx.grid, this);
    m_matchesView = new QTreeView(section);
    m_matchesView->setObjectName(QStringLiteral("lvwSearchMatches"));
    m_matchesView->setRootIsDecorated(false);
    m_matchesView->setUniformRowHeights(true);
    m_matchesView->setModel(m_matches);
    m_matchesView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_matchesView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_matchesView->installEventFilter(this);
    m_matchesView->header()->resizeSection(0, TwipsToPixelsX(3600, this));
    // Double-clicking a match moves the grid to it.
    connect(m_matchesView, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) { GoToMatch(index.row()); });
    layout->addWidget(m_matchesView, 1);
    return section;
}

void SearchPanel::ChooseSearchType(int button)
{
    // 0 means keep the type whose button is currently pressed; AfterLoad relies on this.
    if (button == 0)
        button = m_typeButtons[1]->isChecked() ? GridSearch::NumberSearch : GridSearch::TextSearch;
    // Any value other than NumberSearch falls back to text search.
    m_type = button == GridSearch::NumberSearch ? GridSearch::NumberSearch : GridSearch::TextSearch;
    m_typeButtons[0]->setChecked(m_type == GridSearch::TextSearch);
    m_typeButtons[1]->setChecked(m_type == GridSearch::NumberSearch);
    // The list is rebuilt for the type on every call. All ticks start unticked, and the old
    // matches are dropped.
    m_columns->clear();
    m_matches->Clear();
    m_textPanel->setVisible(m_type == GridSearch::TextSearch);
    m_numberPanel->setVisible(m_type == GridSearch::NumberSearch);
    for (const GridSearch::Column& column : m_search.SearchColumns(m_type)) {
        auto* item = new QTreeWidgetItem(m_columns, {column.title, column.kind});
        // Column 4, for example, gets the key "4k".
        item->setData(0, kColumnKeyRole, QString::number(column.col) + QLatin1Char('k'));
        item->setCheckState(0, Qt::Unchecked);
    }
    m_columns->resizeColumnToContents(0);
    update();
    // Focus moves only while the panel is visible, since the option handlers call setFocus.
    if (isVisible())
        FocusActiveBox();
}

void SearchPanel::AfterLoad()
{
    // A colour the user has picked survives a reload; an unpicked colour follows the new settings.
    if (!m_colourPicked[0])
        m_highlight[0] = m_ctx.settings.Colours(CellKind::Text).back;
    if (!m_colourPicked[1])
        m_highlight[1] = m_ctx.settings.Colours(CellKind::Numeric).back;
    UpdateColourButtons();
    ChooseSearchType(0);
}

void SearchPanel::ChooseTextOption(int option)
{
    // The clamp keeps the option within 0..2 before it indexes the option array.
    m_textOption = std::clamp(option, 0, 2);
    m_textOptions[std::size_t(m_textOption)]->setChecked(true);
    auto* grid = static_cast<QGridLayout*>(m_textPanel->layout());
    // Puts the box on the chosen option's row, so it sits beside the checked button.
    grid->addWidget(m_searchText, m_textOption, 1);
    m_searchText->show();
    m_searchText->selectAll();
    m_searchText->setFocus();
}

void SearchPanel::ChooseNumberOption(int option)
{
    m_numberOption = std::clamp(option, 0, 3);
    m_numberOptions[std::size_t(m_numberOption)]->setChecked(true);
    // Only "Between range" shows the second box and the "and" label.
    const bool range = m_numberOption == GridSearch::NumberBetween;
    m_numberAnd->setVisible(range);
    m_searchNumber[1]->setVisible(range);
    auto* grid = static_cast<QGridLayout*>(m_numberPanel->layout());
    // For "Between range" the first box goes to row 3, beside the "and" label and the second box.
    grid->addWidget(m_searchNumber[0], m_numberOption, 1);
    m_searchNumber[0]->show();
    m_searchNumber[0]->selectAll();
    m_searchNumber[0]->setFocus();
}

void SearchPanel::FocusActiveBox()
{
    if (m_type == GridSearch::TextSearch)
        ChooseTextOption(m_textOption);
    else
        ChooseNumberOption(m_numberOption);
}

void SearchPanel::TickAllColumns(bool tick)
{
    for (int i = 0; i < m_columns->topLevelItemCount(); ++i)
        m_columns->topLevelItem(i)->setCheckState(0, tick ? Qt::Checked : Qt::Unchecked);
    m_columns->setFocus();
}

void SearchPanel::ToggleTick(QTreeWidgetItem* item)
{
    if (item)
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

QString SearchPanel::TickedColumns() const
{
    std::vector<int> ticked;
    for (int i = 0; i < m_columns->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_columns->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            ticked.push_back(item->data(0, kColumnKeyRole).toString().chopped(1).toInt());
    }
    return GridSearch::ColumnListText(ticked);
}

void SearchPanel::StartSearch()
{
    GridSearch::Request request;
    request.type = m_type;
    request.columns = TickedColumns();
    // The window's title is passed to the search as its caption.
    request.caption = window()->windowTitle();
    if (m_type == GridSearch::TextSearch) {
        request.option = m_textOption;
        request.highlight = m_highlight[0];
        request.text = m_searchText->text();
    } else {
        request.option = m_numberOption;
        request.highlight = m_highlight[1];
        // Both boxes are parsed with LeadingNumber, including the second one while it is hidden.
        request.first = volibrary::LeadingNumber(m_searchNumber[0]->text());
        request.second = volibrary::LeadingNumber(m_searchNumber[1]->text());
    }
    // The search writes straight into the model's vector, so the reset calls must wrap it for
    // views to stay in step.
    m_matches->BeginReset();
    const GridSearch::Outcome outcome = m_search.Run(request, m_matches->Matches());
    m_matches->EndReset();
    // Section 0's caption shows the new match count.
    emit m_matches->headerDataChanged(Qt::Horizontal, 0, 0);
    // The focus goes to the input the search reported as missing.
    if (outcome == GridSearch::Outcome::MissingText)
        m_searchText->setFocus();
    else if (outcome == GridSearch::Outcome::MissingColumns)
        m_columns->setFocus();
}

void SearchPanel::ClearMatches(bool focusPanel)
{
    m_matches->Clear();
    if (focusPanel && isVisible())
        FocusActiveBox();
}

qsizetype SearchPanel::MatchCount() const
{
    return m_matches->rowCount();
}

void SearchPanel::GoToMatch(int index)
{
    const GridSearch::Match* match = m_matches->MatchAt(index);
    // Matches on row 0 or above it are ignored.
    if (!match || match->row <= 0)
        return;
    ResultsGrid& grid = m_ctx.grid;
    // Setting the top row and left column before the current cell scrolls the match into the
    // top-left corner of the view.
    grid.SetTopRow(match->row);
    grid.SetRow(match->row);
    grid.SetLeftCol(match->col);
    grid.SetCol(match->col);
    m_ctx.FocusGrid();
}

void SearchPanel::PickColour(int index)
{
    const std::size_t i = std::size_t(index);
    // An empty result, or the same colour as before, changes nothing. Only a different colour is
    // stored and marked as picked.
    const std::optional<std::uint32_t> colour = m_prompter.Colour(QStringLiteral("Colour"), m_highlight[i]);
    if (colour && *colour != m_highlight[i]) {
        m_highlight[i] = *colour;
        m_colourPicked[i] = true;
        UpdateColourButtons();
        update();
    }
    // The focus returns to the active box whether or not the colour changed.
    FocusActiveBox();
}

void SearchPanel::UpdateColourButtons()
{
    for (std::size_t i = 0; i < 2; ++i) {
        const QColor colour = FromOleColour(m_highlight[i]);
        m_colourButtons[i]->setStyleSheet(QStringLiteral("QToolButton { background-color: %1; min-width: 48px; "
                                                         "border: 1px solid #555; }")
                                              .arg(colour.name()));
        m_colourButtons[i]->setText(QStringLiteral("Colour"));
        QPalette palette = m_colourButtons[i]->palette();
        // The text colour is the low 24 bits inverted so it contrasts with the button: 0x000000
        // gives 0xFFFFFF, and 0x0000FF gives 0xFFFF00.
        palette.setColor(QPalette::ButtonText, FromOleColour((m_highlight[i] ^ 0xFFFFFFu) & 0xFFFFFFu));
        m_colourButtons[i]->setPalette(palette);
    }
}

bool SearchPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // Returning false lets the focus event carry on normally after the text is selected.
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            box->selectAll();
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress && watched == m_columns->viewport()) {
        // A press right of the tick box toggles the row's tick; the tick box toggles itself.
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Presses within the first 250 twips go to the tree unchanged so the tick box still works.
        if (mouse->position().x() > TwipsToPixelsX(250, this)) {
            QTreeWidgetItem* item = m_columns->itemAt(mouse->position().toPoint());
            ToggleTick(item);
            if (item)
                m_columns->setCurrentItem(item);
            // The press is consumed only when it landed on an item.
            return item != nullptr;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == m_columns) {
        // Enter or Space toggles the tick of the current column.
        if (enter || key->key() == Qt::Key_Space) {
            ToggleTick(m_columns->currentItem());
            return true;
        }
        return false;
    }
    if (watched == m_matchesView) {
        if (enter) {
            GoToMatch(m_matchesView->currentIndex().row());
            return true;
        }
        return false;
    }
    // Enter in the text box starts the search.
    if (watched == m_searchText && enter) {
        StartSearch();
        return true;
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    // From here on, only the two number boxes are handled.
    if (!box || (box != m_searchNumber[0] && box != m_searchNumber[1]))
        return false;
    if (enter) {
        StartSearch();
        return true;
    }
    // Only single-character keys without Ctrl or Alt reach the filter; shortcuts and other keys
    // pass through.
    if (key->text().size() != 1 || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const QChar typed = key->text().at(0);
    // Control characters pass through unfiltered, except backspace (8).
    if (typed.unicode() < 32 && typed.unicode() != 8)
        return false;
    // FilterTypedKey decides, for decimal numeric input, what the typed character does in the box.
    return FilterTypedKey(box, typed, volibrary::int6_DecimalNumeric);
}

void SearchPanel::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The panel passes its focus on to the active search box.
    FocusActiveBox();
}

void SearchPanel::paintEvent(QPaintEvent*)
{
    // The window colour fading into the active highlight colour towards the top left fifth.
    QPainter painter(this);
    // The gradient runs diagonally from the top-left corner to a fifth of the width and height.
    // Past that point the pad spread keeps the highlight colour.
    QLinearGradient gradient(0, 0, width() * 0.2, height() * 0.2);
    gradient.setColorAt(0, palette().color(QPalette::Window));
    // The colour follows the current search type.
    gradient.setColorAt(1, FromOleColour(m_highlight[m_type == GridSearch::NumberSearch ? 1 : 0]));
    painter.fillRect(rect(), gradient);
}

} // namespace tabulor::ui
