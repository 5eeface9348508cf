#pragma once

#include "browsebookmark.h"
#include "browsecache.h"

#include <vobrowse/vobrowse_export.h>

#include <volibrary/system/clsregistrydata.h>

#include <QDialog>
#include <QHash>
#include <QVariant>
#include <QVariantList>

#include <cstdint>
#include <memory>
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
class Recordset;
} // namespace data
} // namespace volibrary

namespace vobrowse::internal {

// What a caller asks a look-up for.
struct BrowseRequest
{
    QString serverName;   // kept, never used: the connection says where the data is
    QString databaseName; // likewise
    QString title;
    QVariant returnColumn; // field name or 0-based field index
    QString sql;           // SQL text, or the stored procedure's name
    QVariantList parameters;
    bool parameterised = false;
};

// The modal look-up window: a toolbar (Refresh, Print, Back, Next, BookMark, Close), the page
// label, the list of one page of records, and a status line. It decides which cache file a
// browse uses, queries when needed, pages through the result and hands back the chosen value.
// Controls carry their classic names as object names (tbrFormToolbar, ListView, ...).
class VOBROWSE_EXPORT frmBrowse : public QDialog
{
    Q_OBJECT

public:
    explicit frmBrowse(volibrary::Prompter& prompter, QWidget* parent = nullptr);
    ~frmBrowse() override;

    // Reads the bookmark and the cache ring from the registry.
    void LoadBrowseSettings();

    void SetRequest(const BrowseRequest& request);
    const BrowseRequest& Request() const { return m_request; }
    void SetConnection(volibrary::data::Connection* connection) { f_adoConnection = connection; }

    // Decides the cache file, queries when needed and shows the result (modally, unless the
    // window is already showing).
    void StartBrowse(bool refresh);
    void LoadBrowse(const QString& file);
    void DisplayPage(std::int64_t page);
    // 1 sets the bookmark on the selected (or first) row of the page, 2 clears it.
    void SetBookMark(int action);
    // 1 information, 2 exclamation, anything else no icon.
    void ShowStatus(int kind, const QString& text);
    void ShowPageLabel(std::int64_t page);

    QVariant ReturnValue() const { return m_varReturnValue; }
    std::int64_t CurrentPage() const { return m_lngCurrentPage; }
    std::int64_t PageCount() const { return m_lngPageCount; }
    const QString& CacheFile() const { return m_strCacheFile; }
    void ClearCacheFile() { m_strCacheFile.clear(); }
    BrowseCache& Cache() { return m_cache; }
    const BrowseBookmark& Bookmark() const { return m_bookmark; }
    const QString& AppLabel() const { return m_strAppLabel; }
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
    void RunQuery(const QString& file);
    void ReportError(std::int32_t number, const QString& message, const QString& procedure);
    bool IsBookmarkedBrowse() const;
    int Twips(int twips) const;

    volibrary::Prompter& m_prompter;
    volibrary::clsRegistryData m_registry;
    QString m_appData;
    BrowseCache m_cache;
    BrowseBookmark m_bookmark;
    BrowseRequest m_request;

    QString m_strAppLabel;
    QString m_strUserName;
    QString m_strMachineName;
    QVariant m_varReturnValue;
    volibrary::data::Connection* f_adoConnection = nullptr;
    std::unique_ptr<volibrary::data::Recordset> f_objRecordSet;
    QString m_strCacheFile;
    std::int64_t m_lngCurrentPage = 0;
    std::int64_t m_lngPageCount = 0;
    bool m_blnBuildColumns = true;
    bool m_bookmarked = false;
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
