/*
 * Builds the modal settings dialog: a page toolbar and an Apply/Cancel toolbar above a stack of
 * four pages, filled once from a PropertiesChoice that Load reads through the context. On Apply,
 * Choice collects each page's ReadInto output into one fresh PropertiesChoice and hands it to
 * PropertiesApplier. The dialog filters events of its pages, of the four check lists and of their
 * links, so the link under the mouse is highlighted across pages and a click on a link unticks its
 * list. Page values run 1 to 4 while stack indexes run 0 to 3. m_applied and the static
 * g_blnPropertiesCancelled carry the outcome past exec.
 */
#include "ui/properties/frmproperties.h"

#include "core/grid/resultsgrid.h"
#include "core/report/reportdefinition.h"
#include "ui/common/gradientpanel.h"
#include "ui/properties/propertieschecklist.h"
#include "ui/properties/propertiesgraphpage.h"
#include "ui/properties/propertiesgridpage.h"
#include "ui/properties/propertiessortpage.h"
#include "ui/properties/propertiestotalspage.h"

#include <volibrary/system/prompter.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tabulor::ui {

// Starts false and is written only by ApplySettings (false) and CancelSettings (true), so it keeps
// its value from any earlier dialog.
bool frmProperties::g_blnPropertiesCancelled = false;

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
    // Must run before the next lines, which reach the two toolbars through the parent widgets of
    // their buttons.
    BuildToolbars();
    auto* bars = new QHBoxLayout;
    // Slot 0 of m_pageButtons is never filled, because buttons are stored by Page value (1 to 4),
    // so slot 1 is used to reach the page toolbar.
    bars->addWidget(m_pageButtons[1]->parentWidget());
    bars->addStretch(1);
    bars->addWidget(m_applyButton->parentWidget());
    layout->addLayout(bars);

    m_pages = new QStackedWidget(this);
    m_gridPage = new PropertiesGridPage(m_ctx.prompter);
    m_graphPage = new PropertiesGraphPage(m_ctx.prompter);
    m_totalsPage = new PropertiesTotalsPage(m_ctx.prompter);
    m_sortPage = new PropertiesSortPage;
    // Pages are added in Page order, so stack index = Page - 1; SelectPage and CurrentPage rely on
    // that order.
    for (QWidget* page : {static_cast<QWidget*>(m_gridPage), static_cast<QWidget*>(m_graphPage),
                          static_cast<QWidget*>(m_totalsPage), static_cast<QWidget*>(m_sortPage)}) {
        page->installEventFilter(this);
        m_pages->addWidget(page);
    }
    layout->addWidget(m_pages, 1);
    // m_lists and m_links share indices, so index i in eventFilter and HighlightLink names the
    // same list and link.
    m_lists = {m_graphPage->LabelColumns(), m_graphPage->ValueColumns(), m_totalsPage->GroupColumns(),
               m_totalsPage->ValueColumns()};
    for (std::size_t i = 0; i < m_lists.size(); ++i) {
        m_links[i] = m_lists[i]->Link();
        m_links[i]->installEventFilter(this);
        m_lists[i]->List()->installEventFilter(this);
    }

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
    // Each shortcut is parented to the dialog, so it is destroyed with it; the lambdas capture
    // this and need no other lifetime.
    for (const auto& key : keys) {
        auto* shortcut = new QShortcut(key.keys, this);
        connect(shortcut, &QShortcut::activated, this, key.run);
    }

    // Pages are filled before a page is selected, so the focused first control already shows
    // loaded values; ShowPage then selects the requested page.
    Load();
    SelectPage(GridPage);
}

frmProperties::~frmProperties() = default;

// The dialog lives on the stack and exec blocks until it closes; m_applied is set only by a
// successful ApplySettings, so Cancel, Esc or closing the window returns false.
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
    // Entry 0 is empty padding so captions can be indexed by Page value (1 to 4).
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
        // The page number is captured by value, so each button selects its own page.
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
    // Buttons are wired the same way as Alt+A and Alt+C in the constructor, so mouse and keyboard
    // take the same path.
    connect(m_applyButton, &QToolButton::clicked, this, &frmProperties::ApplySettings);
    connect(m_cancelButton, &QToolButton::clicked, this, &frmProperties::CancelSettings);
}

void frmProperties::Load()
{
    // The grid's redraw is switched on and the popup hidden only after all four pages are filled.
    m_ctx.HourGlass(QStringLiteral("Tabulor properties..."));
    const PropertiesChoice choice = PropertiesChoice::Load(m_ctx, m_graph);
    const std::vector<PropertiesColumn> columns = PropertiesChoice::Columns(m_ctx);
    m_gridPage->Load(choice);
    m_graphPage->Load(choice, columns);
    m_totalsPage->Load(choice, columns);
    m_sortPage->Load(choice, columns);

    // Index -1 matches no link, so every link gets the plain look; on this first call link 0 has
    // no "Tag" yet, so the early return cannot skip it.
    HighlightLink(-1);
    m_ctx.grid.SetRedraw(true);
    m_ctx.HidePopup();
}

void frmProperties::HighlightLink(int index)
{
    // The highlighted index is cached in link 0's "Tag" property; repeated Enter events on the
    // same link then return here without restyling. Example: Enter on link 2 pads link 2 with
    // spaces in highlight colours, sets the other three plain and stores 2.
    if (m_links[0]->property("Tag").isValid() && m_links[0]->property("Tag").toInt() == index)
        return;
    for (int i = 0; i < int(m_links.size()); ++i) {
        QLabel* link = m_links[std::size_t(i)];
        if (i == index) {
            link->setText(QLatin1Char(' ') + PropertiesCheckList::ClearSelectionText() + QLatin1Char(' '));
            link->setStyleSheet(QStringLiteral("QLabel { color: palette(highlighted-text); background: palette(highlight); }"));
        } else {
            link->setText(PropertiesCheckList::ClearSelectionText());
            link->setStyleSheet(QStringLiteral("QLabel { color: palette(highlight); background: transparent; }"));
        }
    }
    m_links[0]->setProperty("Tag", index);
}

void frmProperties::SelectPage(int page)
{
    // Values outside 1 to 4 are ignored, so a bad page leaves buttons, stack and focus as they
    // were.
    if (page < GridPage || page > SortPage)
        return;
    for (int i = GridPage; i <= SortPage; ++i)
        m_pageButtons[std::size_t(i)]->setChecked(i == page);
    // Stack index is page - 1, e.g. TotalsPage (3) shows stack index 2.
    m_pages->setCurrentIndex(page - 1);
    QWidget* first = page == GridPage    ? m_gridPage->FirstControl()
                     : page == GraphPage ? m_graphPage->FirstControl()
                     : page == TotalsPage ? m_totalsPage->FirstControl()
                                          : m_sortPage->FirstControl();
    first->setFocus();
}

int frmProperties::CurrentPage() const
{
    return m_pages->currentIndex() + 1;
}

PropertiesChoice frmProperties::Choice() const
{
    PropertiesChoice choice;
    m_gridPage->ReadInto(choice);
    m_graphPage->ReadInto(choice);
    // The graph page's ReadInto does not write dblMaxScaleY, so the current value is copied from
    // the live GraphOptions; the typed text travels in maxScaleYText.
    choice.graph.dblMaxScaleY = m_graph.dblMaxScaleY;
    m_totalsPage->ReadInto(choice);
    m_sortPage->ReadInto(choice);
    return choice;
}

void frmProperties::ApplySettings()
{
    PropertiesApplier applier(m_ctx, m_graph, m_host, m_registry);
    // The second argument is true only when the sort page is showing. On TotalsColumnsMissing the
    // dialog stays open on the totals page and neither outcome flag changes.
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
    // m_applied stays false, so ShowPage reports not applied.
    QDialog::reject();
}

void frmProperties::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Esc is taken here so that CancelSettings sets the cancel flag; QDialog's own Esc
    // handling would reject without setting it. Esc with modifiers goes on to QDialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        CancelSettings();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmProperties::eventFilter(QObject* watched, QEvent* event)
{
    // For one of the four links: Enter highlights it and still passes on to QDialog; a press turns
    // the text bold and is consumed; a release restores the font and unticks the matching list
    // only if the pointer is still inside the label. Dragging off before release therefore cancels
    // the click.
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
    // Entering a list, or a page that is a GradientPanel, clears the highlight; the event is not
    // consumed.
    if (event->type() == QEvent::Enter && (qobject_cast<QListWidget*>(watched) || qobject_cast<GradientPanel*>(watched)))
        HighlightLink(-1);
    return QDialog::eventFilter(watched, event);
}

void frmProperties::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The whole dialog area is painted with the panel gradient, and QDialog's own painting is not
    // called.
    PaintPanelGradient(painter, rect(), palette());
}

} // namespace tabulor::ui
