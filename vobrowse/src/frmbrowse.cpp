/*
 * A Qt dialog for the look-up that builds a toolbar, a page label, a list and a status bar, and
 * leaves all data work to its BrowseSession member. StartBrowse has the session prepare a file,
 * and LoadBrowse opens it and builds the columns on the first load. DisplayPage then fills the
 * list one page at a time. Buttons, their Alt keys and the popup's menu items go through
 * PressButton, so a button's enabled state governs all its routes. Each row item carries its
 * record position as a key, which ChooseRow and SetBookMark turn back into a position for the
 * session.
 */
#include "frmbrowse.h"

#include "browsepager.h"
#include "browseprint.h"

#include <volibrary/system/clswinfunctions.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vobrowse::internal {

namespace {

// Short names for the session's status kinds, which ShowStatus compares against.
constexpr int kStatusInformation = BrowseSession::StatusInformation;
constexpr int kStatusExclamation = BrowseSession::StatusExclamation;

// The page label's box: a vertical gradient from the window colour into the button shadow.
class PageLabelBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // The whole box is painted on each event, so the gradient always spans its current height.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient gradient(QPointF(0, 0), QPointF(0, height()));
        gradient.setColorAt(0, palette().color(QPalette::Window));
        gradient.setColorAt(1, palette().color(QPalette::Dark));
        painter.fillRect(rect(), gradient);
    }
};

QIcon StandardIcon(QStyle::StandardPixmap pixmap)
{
    return QApplication::style()->standardIcon(pixmap);
}

} // namespace

// The session keeps its cache and snapshot files in the user's application-data folder.
frmBrowse::frmBrowse(volibrary::Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , m_session(prompter, m_registry,
                volibrary::clsWinFunctions::GetSpecialFolder(volibrary::enuSpecialFolder::vbApplicationData))
{
    setObjectName(QStringLiteral("frmBrowse"));
    setWindowTitle(QStringLiteral("Browse"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    BuildWidgets();
    m_strMachineName = volibrary::clsWinFunctions::GetMachineName();
    m_strUserName = volibrary::clsWinFunctions::GetCurrentUserName();
    // Sizes are written in twips and turned into pixels by Twips.
    setMinimumSize(Twips(9500), Twips(5000));
    resize(Twips(9480), Twips(6735));
}

frmBrowse::~frmBrowse() = default;

QString frmBrowse::AppLabelFor(int major, int minor, int revision)
{
    return BrowseSession::AppLabelFor(major, minor, revision);
}

QString frmBrowse::CaptionFor(const QString& title)
{
    // Titles that already name a browse, in any case, are kept: "Customer Browse" stays as it is,
    // and "Customers" becomes "Browse - Customers".
    if (title.contains(QLatin1String("BROWSE"), Qt::CaseInsensitive))
        return title;
    return QStringLiteral("Browse - ") + title;
}

int frmBrowse::Twips(int twips) const
{
    // There are 1440 twips to an inch. At 96 dpi, 9500 twips give 9500 * 96 / 1440 + 0.5 = 633.83,
    // so 633 pixels.
    return int(twips * logicalDpiX() / 1440.0 + 0.5);
}

QToolButton* frmBrowse::AddButton(const QString& key, const QString& caption, const QString& toolTip, int icon)
{
    auto* button = new QToolButton(this);
    button->setObjectName(key);
    button->setText(caption);
    button->setToolTip(toolTip);
    // Print prefers the theme's printer icon and falls back to the style icon the other buttons
    // use.
    button->setIcon(key == QLatin1String("Print") ? QIcon::fromTheme(QStringLiteral("document-print"), StandardIcon(QStyle::StandardPixmap(icon)))
                                                  : StandardIcon(QStyle::StandardPixmap(icon)));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    // Buttons are found later by key, which is also their object name.
    m_buttons.insert(key, button);
    return button;
}

void frmBrowse::BuildWidgets()
{
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbrFormToolbar"));
    toolbar->setMovable(false);
    toolbar->setIconSize(QSize(32, 32));

    toolbar->addWidget(AddButton(QStringLiteral("Refresh"), QStringLiteral("&Refresh"),
                                 QStringLiteral("Refresh browse data   (Alt+R)"), QStyle::SP_BrowserReload));
    toolbar->addWidget(AddButton(QStringLiteral("Print"), QStringLiteral("&Print"),
                                 QStringLiteral("Print current page   (Alt+P)"), QStyle::SP_FileDialogDetailedView));
    QToolButton* back = AddButton(QStringLiteral("Back"), QStringLiteral("&Back"),
                                  QStringLiteral("Page back   (Alt+B)"), QStyle::SP_ArrowBack);
    auto* backMenu = new QMenu(back);
    QAction* top = backMenu->addAction(QStringLiteral("Goto top of list"));
    top->setObjectName(QStringLiteral("Top"));
    // The back button's drop-down jumps straight to page 1.
    connect(top, &QAction::triggered, this, [this] { DisplayPage(1); });
    back->setMenu(backMenu);
    back->setPopupMode(QToolButton::MenuButtonPopup);
    toolbar->addWidget(back);
    QToolButton* next = AddButton(QStringLiteral("Next"), QStringLiteral("&Next"),
                                  QStringLiteral("Page forward   (Alt+N)"), QStyle::SP_ArrowForward);
    auto* nextMenu = new QMenu(next);
    QAction* bottom = nextMenu->addAction(QStringLiteral("Goto end of list"));
    bottom->setObjectName(QStringLiteral("Bottom"));
    // The page count is read when the action fires, so the jump uses the rows loaded at that
    // moment.
    connect(bottom, &QAction::triggered, this, [this] { DisplayPage(m_session.PageCount()); });
    next->setMenu(nextMenu);
    next->setPopupMode(QToolButton::MenuButtonPopup);
    toolbar->addWidget(next);
    QToolButton* bookmark = AddButton(QStringLiteral("BookMark"), QStringLiteral("Book&Mark"),
                                      QStringLiteral("Book-mark this page   (Alt+M)"), QStyle::SP_DialogApplyButton);
    // Checkable, so its toggled signal sets or clears the bookmark.
    bookmark->setCheckable(true);
    toolbar->addWidget(bookmark);
    toolbar->addWidget(AddButton(QStringLiteral("Close"), QStringLiteral("&Close"),
                                 QStringLiteral("Close browser   (Alt+C)"), QStyle::SP_DialogCloseButton));

    m_pageBox = new PageLabelBox(this);
    m_pageBox->setObjectName(QStringLiteral("picToobarText"));
    m_pageBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* boxLayout = new QVBoxLayout(m_pageBox);
    boxLayout->setContentsMargins(Twips(100), 0, 0, 0);
    m_pageLabel = new QLabel(m_pageBox);
    m_pageLabel->setObjectName(QStringLiteral("lblToolbarText"));
    m_pageLabel->setAlignment(Qt::AlignCenter);
    m_pageLabel->setWordWrap(true);
    QFont labelFont = m_pageLabel->font();
    labelFont.setPointSize(12);
    labelFont.setBold(true);
    m_pageLabel->setFont(labelFont);
    QPalette labelPalette = m_pageLabel->palette();
    labelPalette.setColor(QPalette::WindowText, palette().color(QPalette::Highlight));
    m_pageLabel->setPalette(labelPalette);
    boxLayout->addWidget(m_pageLabel);
    toolbar->addWidget(m_pageBox);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ListView"));
    m_list->setToolTip(QStringLiteral("Click left mouse or press [Return] on high-lighted row to select"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setColumnCount(0);
    m_list->header()->setSectionsClickable(true);
    m_list->header()->setStretchLastSection(false);
    // Filters both the list and its viewport, because keys arrive at the list and mouse presses
    // arrive at the viewport.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    connect(m_list->header(), &QHeaderView::sectionClicked, this, &frmBrowse::HeaderClicked);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("stsFormStatusBar"));
    status->setSizeGripEnabled(false);
    m_statusIcon = new QLabel(status);
    m_statusIcon->setObjectName(QStringLiteral("MessageIcon"));
    m_statusText = new QLabel(QStringLiteral("Browse messages are displayed here."), status);
    m_statusText->setObjectName(QStringLiteral("Message"));
    status->addWidget(m_statusIcon);
    status->addWidget(m_statusText, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    auto* listBox = new QVBoxLayout;
    listBox->setContentsMargins(Twips(30), Twips(30), Twips(30), Twips(30));
    listBox->addWidget(m_list);
    layout->addLayout(listBox, 1);
    layout->addWidget(status);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("mnuPopup"));
    // The index of each item matters later: 0 selects, 2 refreshes, 4 goes back, 5 goes next and 7
    // is the bookmark; the dashes at 1, 3 and 6 become separators.
    const char* captions[] = {"Select high-lighted list item", "-", "Refresh list", "-", "Page Back", "Page Next", "-",
                              "BookMark list item"};
    for (int i = 0; i < 8; ++i) {
        QAction* item = QString::fromLatin1(captions[i]) == QLatin1String("-") ? m_popup->addSeparator()
                                                                                : m_popup->addAction(QString::fromLatin1(captions[i]));
        item->setObjectName(QStringLiteral("mnuPopupOptions%1").arg(i));
        m_popupItems.push_back(item);
    }
    // Only refresh starts enabled. ShowPopup sets item 0 each time the menu opens, and loading and
    // paging set the others.
    m_popupItems[0]->setEnabled(false);
    m_popupItems[4]->setEnabled(false);
    m_popupItems[5]->setEnabled(false);
    m_popupItems[7]->setEnabled(false);
    m_popupItems[7]->setCheckable(true);
    connect(m_popupItems[0], &QAction::triggered, this, [this] { ChooseRow(m_list->currentItem()); });
    connect(m_popupItems[2], &QAction::triggered, this, [this] { PressButton(QStringLiteral("Refresh")); });
    connect(m_popupItems[4], &QAction::triggered, this, [this] { PressButton(QStringLiteral("Back")); });
    connect(m_popupItems[5], &QAction::triggered, this, [this] { PressButton(QStringLiteral("Next")); });
    // The menu item toggles the button, so the button's toggled signal does the bookmark work for
    // both.
    connect(m_popupItems[7], &QAction::triggered, this, [this] {
        QToolButton* button = m_buttons.value(QStringLiteral("BookMark"));
        if (button->isEnabled())
            button->toggle();
    });

    // Buttons act through one place, so that keys, menus and clicks do the same.
    for (const QString& key : {QStringLiteral("Refresh"), QStringLiteral("Print"), QStringLiteral("Back"),
                               QStringLiteral("Next"), QStringLiteral("Close")})
        connect(m_buttons.value(key), &QToolButton::clicked, this, [this, key] { PressButton(key); });
    // The bookmark button bypasses PressButton and goes straight to BookMarkToggled.
    connect(bookmark, &QToolButton::toggled, this, &frmBrowse::BookMarkToggled);

    // These stay off until LoadBrowse and DisplayPage enable them for loaded rows.
    for (const QString& key : {QStringLiteral("Print"), QStringLiteral("Back"), QStringLiteral("Next"),
                               QStringLiteral("BookMark")})
        m_buttons.value(key)->setEnabled(false);
}

void frmBrowse::LoadBrowseSettings()
{
    m_session.LoadSettings();
}

void frmBrowse::SetRequest(const BrowseRequest& request)
{
    m_session.SetRequest(request);
    setWindowTitle(CaptionFor(request.title));
}

QString frmBrowse::StatusText() const
{
    return m_statusText->text();
}

void frmBrowse::ShowStatus(int kind, const QString& text)
{
    if (kind == kStatusInformation)
        m_statusIcon->setPixmap(StandardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    else if (kind == kStatusExclamation)
        m_statusIcon->setPixmap(StandardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    else
        m_statusIcon->clear();
    // The text is trimmed before it is shown.
    m_statusText->setText(text.trimmed());
}

void frmBrowse::ShowPageLabel(std::int64_t page)
{
    m_pageLabel->setText(BrowsePager::PageLabel(page, m_session.PageCount()));
}

bool frmBrowse::StartBrowse(bool refresh)
{
    ShowStatus(kStatusInformation, QStringLiteral("Busy loading browse info..."));
    const std::optional<QString> file = m_session.Prepare(refresh);
    {
        QToolButton* bookmarkButton = m_buttons.value(QStringLiteral("BookMark"));
        // The blocker keeps this setChecked from reaching BookMarkToggled, which would set or
        // clear the bookmark instead of only showing its state.
        const QSignalBlocker blocker(bookmarkButton);
        bookmarkButton->setChecked(m_session.Bookmarked());
        m_popupItems[7]->setChecked(m_session.Bookmarked());
    }
    // On failure the session's status is shown and the list keeps its earlier contents.
    if (!file) {
        ShowStatus(m_session.CurrentStatus().kind, m_session.CurrentStatus().text);
        return false;
    }
    return LoadBrowse(*file);
}

bool frmBrowse::LoadBrowse(const QString& file)
{
    // The wait cursor is set only when none is active and restored only if set here, so an outer
    // override cursor is left alone.
    const bool waitCursor = !QApplication::overrideCursor();
    if (waitCursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    m_list->clear();
    m_objBookMarkItem = nullptr;
    // Columns are rebuilt only on the first load after construction or after reject. Refreshes
    // keep the existing columns and widths.
    if (m_blnBuildColumns) {
        m_list->setColumnCount(0);
        m_rightAligned.clear();
    }
    const bool loaded = m_session.Load(file);
    if (m_session.HasRows() && m_blnBuildColumns) {
        QStringList headers;
        for (const BrowseSession::Column& column : m_session.Columns()) {
            headers << column.name;
            // One alignment flag per column, in header order, for DisplayPage's cells.
            m_rightAligned.push_back(column.rightAligned);
        }
        m_list->setColumnCount(int(headers.size()));
        m_list->setHeaderLabels(headers);
        for (int i = 0; i < int(headers.size()); ++i)
            m_list->headerItem()->setTextAlignment(
                i, m_rightAligned[std::size_t(i)] ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }
    ShowStatus(m_session.CurrentStatus().kind, m_session.CurrentStatus().text);
    // Opens on the bookmark's page for the bookmarked browse, otherwise on page 1.
    if (m_session.HasRows())
        DisplayPage(m_session.StartPage());
    if (waitCursor)
        QApplication::restoreOverrideCursor();

    // BookMark and Print need at least one record. The paging buttons are left to DisplayPage
    // unless there are no rows at all.
    const bool hasRecords = m_session.RecordCount() > 0;
    m_buttons.value(QStringLiteral("BookMark"))->setEnabled(hasRecords);
    m_buttons.value(QStringLiteral("Print"))->setEnabled(hasRecords);
    m_popupItems[7]->setEnabled(hasRecords);
    if (!m_session.HasRows())
        UpdatePagingButtons(false, false);
    if (m_blnBuildColumns) {
        // Sizing runs once, after the first page's rows are in the list, so contents count toward
        // the widths.
        SizeColumns();
        m_blnBuildColumns = false;
    }
    return loaded;
}

void frmBrowse::ShowBrowse()
{
    // Returns at once when visible, so exec is never entered a second time.
    if (isVisible())
        return;
    if (m_objBookMarkItem)
        m_list->scrollToItem(m_objBookMarkItem);
    // Blocks until ChooseRow, the Close button or reject ends the dialog.
    exec();
}

void frmBrowse::UpdatePagingButtons(bool back, bool next)
{
    m_buttons.value(QStringLiteral("Back"))->setEnabled(back);
    m_buttons.value(QStringLiteral("Next"))->setEnabled(next);
    m_popupItems[4]->setEnabled(back);
    m_popupItems[5]->setEnabled(next);
}

void frmBrowse::DisplayPage(std::int64_t page)
{
    // Without rows there is nothing to page; only the list is repainted and focused.
    if (!m_session.HasRows()) {
        m_list->update();
        if (m_list->isVisible())
            m_list->setFocus();
        return;
    }
    m_list->clear();
    m_objBookMarkItem = nullptr;
    const std::optional<BrowseSession::Page> shown = m_session.PageAt(page);
    if (!shown)
        return; // no such page: the list stays as it was cleared, the label too
    UpdatePagingButtons(shown->view.backEnabled, shown->view.nextEnabled);

    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(shown->rows.size()));
    for (const BrowseSession::Row& row : shown->rows) {
        auto* item = new QTreeWidgetItem;
        // The key in column 0's user data still finds the record after a header click has
        // reordered the list.
        item->setData(0, Qt::UserRole, BrowsePager::RowKey(row.position));
        for (std::size_t f = 0; f < row.cells.size(); ++f) {
            if (row.cells[f])
                item->setText(int(f), *row.cells[f]);
            // Cells in columns beyond the flags stored at the first load stay left-aligned.
            if (m_rightAligned.size() > f && m_rightAligned[f])
                item->setTextAlignment(int(f), Qt::AlignRight | Qt::AlignVCenter);
        }
        if (row.bookmarked) {
            item->setIcon(0, StandardIcon(QStyle::SP_DialogApplyButton));
            m_objBookMarkItem = item;
        }
        items.append(item);
    }
    m_list->addTopLevelItems(items);
    // The keys work from the start: the page's first row (or the bookmarked one) is the
    // highlighted row, without being selected.
    if (QTreeWidgetItem* start = m_objBookMarkItem ? m_objBookMarkItem : m_list->topLevelItem(0))
        m_list->selectionModel()->setCurrentIndex(m_list->indexFromItem(start), QItemSelectionModel::NoUpdate);
    // The label and the current page change only once the page was found, so Back and Next count
    // from the page actually shown.
    ShowPageLabel(page);
    m_session.SetCurrentPage(page);
    if (m_objBookMarkItem)
        m_list->scrollToItem(m_objBookMarkItem);
    if (m_list->isVisible())
        m_list->setFocus();
}

void frmBrowse::ChooseRow(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // When the row gives no value of the return column, the dialog stays open.
    if (!m_session.Choose(BrowsePager::PositionOfKey(item->data(0, Qt::UserRole).toString())))
        return;
    hide();
    // Ends the exec in ShowBrowse; the value stays in the session for clsBrowse::Run to read.
    done(Accepted);
}

void frmBrowse::PressButton(const QString& key)
{
    QToolButton* button = m_buttons.value(key);
    // A disabled button ignores its Alt key, menu item and click alike.
    if (!button || !button->isEnabled())
        return;
    if (key == QLatin1String("Refresh")) {
        // Refresh asks for a fresh query and reloads the list in place, keeping the columns.
        StartBrowse(true);
    } else if (key == QLatin1String("Print")) {
        // Page 2 of 9 of "Customers" prints with the title: Browse page(2 of 9):  "Customers".
        const QString title = QStringLiteral("Browse page(%1 of %2):  \"%3\"")
                                  .arg(m_session.CurrentPage())
                                  .arg(m_session.PageCount())
                                  .arg(m_session.Request().title);
        PrintBrowsePage(*m_list, title, m_strUserName);
    } else if (key == QLatin1String("Back")) {
        // Bounded by the session's page count as well as the button's enabled state.
        if (m_session.HasPageBefore())
            DisplayPage(m_session.CurrentPage() - 1);
    } else if (key == QLatin1String("Next")) {
        if (m_session.HasPageAfter())
            DisplayPage(m_session.CurrentPage() + 1);
    } else if (key == QLatin1String("BookMark")) {
        // Toggling emits toggled, which reaches BookMarkToggled.
        button->toggle();
    } else if (key == QLatin1String("Close")) {
        // Ends with done(Rejected) directly, so the clean-up in reject does not run and the rows
        // and columns stay.
        hide();
        done(Rejected);
    }
}

void frmBrowse::BookMarkToggled(bool pressed)
{
    // Action 1 sets the bookmark and 2 clears it.
    SetBookMark(pressed ? 1 : 2);
    m_popupItems[7]->setChecked(pressed);
}

void frmBrowse::SetBookMark(int action)
{
    // The old icon is removed first, so at most one item shows it.
    if (m_objBookMarkItem)
        m_objBookMarkItem->setIcon(0, QIcon());
    m_objBookMarkItem = nullptr;
    if (action != 1) {
        m_session.ClearBookmark();
        return;
    }
    QTreeWidgetItem* item = m_list->currentItem();
    // The highlighted row counts only when it is also selected; otherwise the page's first row
    // takes the bookmark.
    if (!item || !item->isSelected())
        item = m_list->topLevelItem(0);
    if (item) {
        item->setIcon(0, StandardIcon(QStyle::SP_DialogApplyButton));
        m_list->scrollToItem(item);
        m_objBookMarkItem = item;
    }
    // Position 0 is stored when the page has no item.
    m_session.SetBookmark(item ? BrowsePager::PositionOfKey(item->data(0, Qt::UserRole).toString()) : 0);
}

void frmBrowse::HeaderClicked(int column)
{
    // One flag serves every column: each header click flips the order, even when a different
    // column is clicked.
    m_sortDescending = !m_sortDescending;
    for (int i = 0; i < m_list->columnCount(); ++i)
        m_list->headerItem()->setIcon(i, QIcon());
    m_list->headerItem()->setIcon(column, StandardIcon(m_sortDescending ? QStyle::SP_ArrowDown : QStyle::SP_ArrowUp));
    m_list->sortItems(column, m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void frmBrowse::SizeColumns()
{
    int total = 0;
    const QFontMetrics metrics(m_list->header()->font());
    for (int i = 0; i < m_list->columnCount(); ++i) {
        m_list->resizeColumnToContents(i);
        const int headerLength = int(m_list->headerItem()->text(i).size());
        int width = m_list->columnWidth(i);
        // A header of 10 characters needs Twips(1000); when the contents are narrower, the column
        // gets Twips(1500).
        if (Twips(headerLength * 100) > width) {
            width = Twips(headerLength * 100 + 500);
            m_list->setColumnWidth(i, width);
        }
        total += width;
    }
    // A single column is widened to at least Twips(2500), after the total has already been summed.
    if (m_list->columnCount() == 1 && m_list->columnWidth(0) < Twips(2500))
        m_list->setColumnWidth(0, Twips(2500));
    const QScreen* screen = this->screen();
    // Without a screen, twice the default window width is taken as the limit.
    const int screenWidth = screen ? screen->availableGeometry().width() : Twips(9000) * 2;
    int windowWidth = Twips(9000);
    // Below Twips(9000) of columns the window keeps the default width. Above it, the window grows
    // with the columns up to the screen width less Twips(200), and never shrinks below its minimum
    // width.
    if (total >= Twips(9000))
        windowWidth = std::min(total, screenWidth - Twips(200));
    resize(std::max(windowWidth, minimumWidth()), height());
}

void frmBrowse::ShowPopup(const QPoint& globalPos)
{
    // Select is offered only for a selected row, while Return takes the highlighted one.
    m_popupItems[0]->setEnabled(m_list->currentItem() && m_list->currentItem()->isSelected());
    m_popup->popup(globalPos);
}

bool frmBrowse::HandleKey(QKeyEvent* event)
{
    const int key = event->key();
    if (event->modifiers() == Qt::AltModifier) {
        static const QHash<int, QString> buttons = {
            {Qt::Key_B, QStringLiteral("Back")},  {Qt::Key_C, QStringLiteral("Close")},
            {Qt::Key_M, QStringLiteral("BookMark")}, {Qt::Key_N, QStringLiteral("Next")},
            {Qt::Key_P, QStringLiteral("Print")}, {Qt::Key_R, QStringLiteral("Refresh")}};
        const auto it = buttons.find(key);
        // Alt with an unmapped key is left to Qt.
        if (it == buttons.end())
            return false;
        PressButton(it.value());
        return true;
    }
    // Any modifier other than the keypad's stops the keys below.
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The highlighted row: the one with the focus frame, selected or not.
        ChooseRow(m_list->currentItem());
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_PageUp:
        // PageUp on the first row turns to the previous page; anywhere else the list moves its
        // highlight as usual.
        if (m_list->currentItem() && m_list->indexOfTopLevelItem(m_list->currentItem()) == 0) {
            PressButton(QStringLiteral("Back"));
            return true;
        }
        return false;
    case Qt::Key_PageDown:
        // PageDown on the last row turns to the next page; anywhere else the list handles it.
        if (m_list->currentItem()
            && m_list->indexOfTopLevelItem(m_list->currentItem()) == m_list->topLevelItemCount() - 1) {
            PressButton(QStringLiteral("Next"));
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool frmBrowse::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::ShortcutOverride) {
        // The window takes its Alt keys before any shortcut of the list or the caller.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::AltModifier) {
            // Accepting the override makes Qt deliver the key as a KeyPress, which HandleKey below
            // receives instead of any shortcut.
            event->accept();
            return true;
        }
    }
    if (watched == m_list && event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event)))
        return true;
    // Every press on the viewport is consumed. A left click on a row chooses it at once, a right
    // click opens the popup, and a click on empty space clears the selection.
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        QTreeWidgetItem* item = m_list->itemAt(mouse->position().toPoint());
        if (item) {
            m_list->setCurrentItem(item);
            m_list->scrollToItem(item);
        } else {
            m_list->clearSelection();
        }
        if (mouse->button() == Qt::LeftButton && item)
            ChooseRow(item);
        else if (mouse->button() == Qt::RightButton)
            ShowPopup(mouse->globalPosition().toPoint());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmBrowse::keyPressEvent(QKeyEvent* event)
{
    // Keys that reach the dialog rather than the list are handled the same way.
    if (!HandleKey(event))
        QDialog::keyPressEvent(event);
}

void frmBrowse::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    m_list->setFocus();
}

void frmBrowse::reject()
{
    // Escape and the window's close box end the browse without a choice, as if the window had
    // been unloaded: its rows are dropped and the next browse builds its columns afresh.
    m_session.Close();
    m_list->clear();
    m_objBookMarkItem = nullptr;
    m_blnBuildColumns = true;
    QDialog::reject();
}

} // namespace vobrowse::internal
