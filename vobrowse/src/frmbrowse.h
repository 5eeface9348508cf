#pragma once

#include "browsesession.h"

#include <vobrowse/vobrowse_export.h>

#include <volibrary/system/clsregistrydata.h>

#include <QDialog>
#include <QHash>
#include <QVariant>

#include <cstdint>
#include <vector>

class QLabel;
class QMenu;
class QAction;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace volibrary {
class Prompter;
namespace data {
class Connection;
} // namespace data
} // namespace volibrary

namespace vobrowse::internal {

// The modal look-up window: a toolbar (Refresh, Print, Back, Next, BookMark, Close), the page
// label, the list of one page of records, and a status line. It shows the page its
// BrowseSession holds and forwards the user's actions to it; the session decides the cache file,
// queries, pages and keeps the chosen value. Controls carry their classic names as object names
// (tbrFormToolbar, ListView, ...).
class VOBROWSE_EXPORT frmBrowse : public QDialog
{
    Q_OBJECT

public:
    explicit frmBrowse(volibrary::Prompter& prompter, QWidget* parent = nullptr);
    ~frmBrowse() override;

    // Reads the bookmark and the cache ring from the registry.
    void LoadBrowseSettings();

    void SetRequest(const BrowseRequest& request);
    const BrowseRequest& Request() const { return m_session.Request(); }
    void SetConnection(volibrary::data::Connection* connection) { m_session.SetConnection(connection); }

    // Has the session decide the cache file, query when needed and load the rows, and shows the
    // first page. False when the browse cannot be shown (the error was reported).
    bool StartBrowse(bool refresh);
    bool LoadBrowse(const QString& file);
    // Shows the loaded browse modally until the user picks a row or closes the window; nothing
    // when the window is already showing.
    void ShowBrowse();
    void DisplayPage(std::int64_t page);
    // 1 sets the bookmark on the selected (or first) row of the page, 2 clears it.
    void SetBookMark(int action);
    // 1 information, 2 exclamation, anything else no icon.
    void ShowStatus(int kind, const QString& text);
    void ShowPageLabel(std::int64_t page);

    QVariant ReturnValue() const { return m_session.ReturnValue(); }
    std::int64_t CurrentPage() const { return m_session.CurrentPage(); }
    std::int64_t PageCount() const { return m_session.PageCount(); }
    const QString& CacheFile() const { return m_session.CacheFile(); }
    void ClearCacheFile() { m_session.ClearCacheFile(); }
    BrowseCache& Cache() { return m_session.Cache(); }
    const BrowseBookmark& Bookmark() const { return m_session.Bookmark(); }
    const QString& AppLabel() const { return m_session.AppLabel(); }
    BrowseSession& Session() { return m_session; }
    QString StatusText() const;

    // Escape and the close box: the browse ends without a choice.
    void reject() override;

    // "voBrowse Ver(1.02)" for version 1.0 revision 2.
    static QString AppLabelFor(int major, int minor, int revision);
    // The caption for a title: the title itself when it says "browse", else "Browse - " + title.
    static QString CaptionFor(const QString& title);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildWidgets();
    QToolButton* AddButton(const QString& key, const QString& caption, const QString& toolTip, int icon);
    void PressButton(const QString& key);
    bool HandleKey(QKeyEvent* event);
    void ChooseRow(QTreeWidgetItem* item);
    void ShowPopup(const QPoint& globalPos);
    void HeaderClicked(int column);
    void SizeColumns();
    void UpdatePagingButtons(bool back, bool next);
    void BookMarkToggled(bool pressed);
    int Twips(int twips) const;

    volibrary::clsRegistryData m_registry;
    BrowseSession m_session;

    QString m_strUserName;
    QString m_strMachineName;
    bool m_blnBuildColumns = true;
    std::vector<bool> m_rightAligned;
    QTreeWidgetItem* m_objBookMarkItem = nullptr;
    bool m_sortDescending = false;

    QHash<QString, QToolButton*> m_buttons;
    QTreeWidget* m_list = nullptr;
    QWidget* m_pageBox = nullptr;
    QLabel* m_pageLabel = nullptr;
    QLabel* m_statusIcon = nullptr;
    QLabel* m_statusText = nullptr;
    QMenu* m_popup = nullptr;
    std::vector<QAction*> m_popupItems;
};

} // namespace vobrowse::internal
