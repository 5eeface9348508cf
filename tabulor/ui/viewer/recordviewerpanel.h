#pragma once

#include "views/recordviewerhost.h"

#include <QPixmap>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class QTextBrowser;
class QToolBar;

namespace tabulor {
class ResultsGrid;
}

namespace tabulor::ui {

// The record viewer `picViewer`'s contents: the page view `WebBrowser1` (record page, text and
// HTML files, links), the image view `ImageStudio1` with best fit and zoom, and the toolbar
// `tbrViewer` below them (buttons `tbrViewerButton1` to `tbrViewerButton7`). The engine's
// RecordViewer decides what to show; this panel only shows it.
class RecordViewerPanel : public QWidget, public RecordViewerHost
{
    Q_OBJECT

public:
    enum Button { Advanced = 1, OpenDocument = 2, EmailDocument = 3, Spacer = 4, BestFit = 5, ZoomIn = 6, ZoomOut = 7 };
    static constexpr int ButtonCount = 7;

    // `grid` gives the record page its font; `gridView` (the grid's view) gets the focus back.
    RecordViewerPanel(const ResultsGrid* grid, QWidget* gridView, QWidget* parent);

    // The report's texts the record page shows beside the row.
    void SetPageTexts(std::function<void(RecordPageLayout&)> fill) { m_fillTexts = std::move(fill); }
    QTextBrowser* Browser() const { return m_browser; }
    QScrollArea* ImageView() const { return m_imageArea; }
    QToolBar* Toolbar() const { return m_toolbar; }
    bool IsButtonEnabled(int index) const;
    // Image scale: 0 while the picture is fitted to the panel.
    double ImageScale() const { return m_fitted ? 0 : m_scale; }

    // RecordViewerHost
    void ClearViewer() override;
    bool ShowDocument(const QString& path) override;
    void ShowAddress(const QString& address) override;
    void ShowPage(const QString& html) override;
    RecordPageLayout PageLayout() const override;
    void FocusGrid() override;

    void RunButton(int index);

signals:
    void OpenRequested();
    void EmailRequested();

private:
    void SetImageButtons(bool enabled);
    void ApplyImageScale();
    void OpenExternally(const QString& target);

    const ResultsGrid* m_grid = nullptr;
    QWidget* m_gridView = nullptr;
    QTextBrowser* m_browser = nullptr;
    QScrollArea* m_imageArea = nullptr;
    QLabel* m_image = nullptr;
    QToolBar* m_toolbar = nullptr;
    QPixmap m_pixmap;
    double m_scale = 1;
    bool m_fitted = true;
    std::function<void(RecordPageLayout&)> m_fillTexts;
};

} // namespace tabulor::ui
