/*
 * Shows one record viewer's content in one of two stacked views: a text browser for HTML pages,
 * plain text and short notices, and a scroll area holding a scaled label for pictures. A toolbar
 * of seven numbered buttons sits below them. ShowDocument picks the view by trying the file as an
 * image first, then by its MIME type, and hands anything else to the desktop's program. The
 * picture's zoom state lives in m_pixmap, m_scale and m_fitted. SetImageButtons and
 * ApplyImageScale keep that state and the Fit and Zoom buttons in step. RunButton receives every
 * toolbar click through its 1-based button number.
 */
#include "ui/viewer/recordviewerpanel.h"

#include "core/grid/resultsgrid.h"
#include "ui/common/twips.h"

#include <volibrary/print/clsgradientfill.h>
#include <volibrary/desktop/clsresourceopen.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMimeDatabase>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace tabulor::ui {

namespace {

// Caption and tooltip of one toolbar button. The entry for the separator slot is left empty.
struct ButtonText
{
    const char* caption;
    const char* toolTip;
};

// Indexed by button number minus one, so it must keep the order of the Button enum.
const ButtonText kButtons[RecordViewerPanel::ButtonCount] = {
    {"Menu", "Advanced Menu Options..."}, {"Open", "Open Document..."}, {"Email", "Email Document..."},
    {"", ""},                             {"Fit", "Best Fit..."},       {"Zoom +", "Zoom In..."},
    {"Zoom -", "Zoom Out..."}};

// Two upper-case hex digits per channel, zero-padded, with no leading '#': a colour of red 255,
// green 8, blue 0 gives "FF0800".
QString Hex(const QColor& colour)
{
    return QStringLiteral("%1%2%3")
        .arg(colour.red(), 2, 16, QLatin1Char('0'))
        .arg(colour.green(), 2, 16, QLatin1Char('0'))
        .arg(colour.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Files the page view shows itself: HTML pages, and plain text of any kind shown as text (never
// guessed to be markup from its contents).
enum class PageKind { None, Html, Text };

// Html is tested before Text, so a type that inherits both is loaded as a page rather than shown
// as source.
PageKind PageKindOf(const QString& path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    if (type.inherits(QStringLiteral("text/html")))
        return PageKind::Html;
    if (type.inherits(QStringLiteral("text/plain")))
        return PageKind::Text;
    return PageKind::None;
}

// Text files are shown up to this size; the page view is no editor for logs of gigabytes.
constexpr qint64 kMaxTextBytes = 8 * 1024 * 1024;

} // namespace

// The browser is visible and the image area hidden from the start. All four picture buttons start
// disabled until a picture is shown.
RecordViewerPanel::RecordViewerPanel(const ResultsGrid* grid, QWidget* gridView, QWidget* parent)
    : QWidget(parent)
    , m_grid(grid)
    , m_gridView(gridView)
{
    auto* layout = new QVBoxLayout(this);
    // Right and bottom margins are given in twips and converted for this widget's screen.
    layout->setContentsMargins(0, 0, TwipsToPixelsX(60, this), TwipsToPixelsY(100, this));
    layout->setSpacing(0);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("WebBrowser1"));
    // Links open with the desktop's programs, never inside the page view.
    m_browser->setOpenLinks(false);
    // With both link options off, a click only raises anchorClicked, and the handler below passes
    // the URL to the desktop.
    m_browser->setOpenExternalLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { OpenExternally(url.toString()); });
    layout->addWidget(m_browser, 1);

    m_imageArea = new QScrollArea(this);
    m_imageArea->setObjectName(QStringLiteral("ImageStudio1"));
    m_imageArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_imageArea->setBackgroundRole(QPalette::Base);
    m_image = new QLabel;
    // Scaled contents make resizing the label resize the picture, which is how ApplyImageScale
    // zooms.
    m_image->setScaledContents(true);
    m_imageArea->setWidget(m_image);
    m_imageArea->hide();
    layout->addWidget(m_imageArea, 1);

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("tbrViewer"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // QToolBar::addSeparator also adds an action, so the toolbar's action list keeps one entry per
    // button number and action i-1 is button i. IsButtonEnabled and SetImageButtons rely on this.
    for (int i = 1; i <= ButtonCount; ++i) {
        if (i == Spacer) {
            m_toolbar->addSeparator();
            continue;
        }
        QAction* action = m_toolbar->addAction(QString::fromLatin1(kButtons[i - 1].caption));
        action->setToolTip(QString::fromLatin1(kButtons[i - 1].toolTip));
        action->setObjectName(QStringLiteral("tbrViewerButton%1").arg(i));
        if (QWidget* button = m_toolbar->widgetForAction(action))
            button->setObjectName(QStringLiteral("tbrViewerButton%1").arg(i));
        // The lambda captures the 1-based number, so RunButton sees the same numbering as the
        // Button enum.
        connect(action, &QAction::triggered, this, [this, i] { RunButton(i); });
    }
    layout->addWidget(m_toolbar);
    SetImageButtons(false);
}

// Out-of-range numbers, including zero and negatives, report false rather than failing.
bool RecordViewerPanel::IsButtonEnabled(int index) const
{
    const QList<QAction*> actions = m_toolbar->actions();
    return index >= 1 && index <= actions.size() && actions.at(index - 1)->isEnabled();
}

void RecordViewerPanel::SetImageButtons(bool enabled)
{
    const QList<QAction*> actions = m_toolbar->actions();
    // Covers BestFit through ZoomOut. The size check stops the loop if fewer actions exist than
    // the enum names.
    for (int i = BestFit; i <= ZoomOut && i <= actions.size(); ++i)
        actions.at(i - 1)->setEnabled(enabled);
}

void RecordViewerPanel::ClearViewer()
{
    m_browser->clear();
    m_image->clear();
    m_pixmap = QPixmap();
    m_imageArea->hide();
    m_browser->hide();
    SetImageButtons(false);
}

// Returns false without showing anything when the path is not a regular file. The file is first
// tried as a picture; the auto-transform applies the orientation stored in the image. An image
// resets the view to its natural size (scale 1, not fitted).
bool RecordViewerPanel::ShowDocument(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        m_imageArea->hide();
        m_browser->hide();
        return false;
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (!image.isNull()) {
        m_pixmap = QPixmap::fromImage(image);
        m_browser->hide();
        m_imageArea->show();
        SetImageButtons(true);
        m_fitted = false;
        m_scale = 1;
        ApplyImageScale();
        show();
        return true;
    }
    SetImageButtons(false);
    m_imageArea->hide();
    m_browser->show();
    const PageKind kind = PageKindOf(path);
    if (kind == PageKind::Html) {
        m_browser->setSource(QUrl::fromLocalFile(path), QTextDocument::HtmlResource);
    } else if (kind == PageKind::Text) {
        QFile file(path);
        // A text file that cannot be opened returns false. Otherwise at most kMaxTextBytes
        // (8,388,608 bytes) are read and decoded as UTF-8, so longer files appear cut off.
        if (!file.open(QIODevice::ReadOnly))
            return false;
        m_browser->setPlainText(QString::fromUtf8(file.read(kMaxTextBytes)));
    } else {
        // Documents the page view cannot draw (PDF, office files, EMF/WMF pictures, ...) open
        // in the desktop's program for them; the panel says so.
        OpenExternally(path);
        m_browser->setHtml(QStringLiteral("<p><b>%1</b></p><p>Opened with the desktop's program for this kind of file.</p>")
                               .arg(info.fileName().toHtmlEscaped()));
    }
    show();
    return true;
}

void RecordViewerPanel::ShowAddress(const QString& address)
{
    SetImageButtons(false);
    m_imageArea->hide();
    m_browser->show();
    // The address is escaped once and used both as the link target and as its visible text.
    // Clicking it goes through anchorClicked to OpenExternally.
    const QString escaped = address.toHtmlEscaped();
    m_browser->setHtml(QStringLiteral("<p><b>Web page</b></p><p><a href=\"%1\">%1</a></p>"
                                      "<p>Opens in your web browser.</p>")
                           .arg(escaped));
}

void RecordViewerPanel::ShowPage(const QString& html)
{
    SetImageButtons(false);
    m_imageArea->hide();
    m_browser->show();
    m_browser->setHtml(html);
}

// Colours come as hex strings from the gradient-fill helper's system colours. The font comes from
// the grid when one was given. Sizes are in twips. The fill callback runs last, so the report
// texts it sets are added after every other field.
RecordPageLayout RecordViewerPanel::PageLayout() const
{
    using volibrary::clsGradientFill;
    RecordPageLayout layout;
    layout.darkShadow3D = Hex(clsGradientFill::SystemColour(21));
    layout.titleBarText = Hex(clsGradientFill::SystemColour(9));
    layout.highlight = Hex(clsGradientFill::SystemColour(13));
    layout.light3D = Hex(clsGradientFill::SystemColour(22));
    layout.windowBackground = Hex(clsGradientFill::SystemColour(5));
    layout.buttonShadow = Hex(clsGradientFill::SystemColour(16));
    if (m_grid) {
        layout.fontName = m_grid->Font().name;
        layout.fontSize = m_grid->Font().size;
    }
    // Width is taken as at least 200 pixels, so a hidden or collapsed panel still yields a usable
    // page width.
    layout.viewerWidthTwips = PixelsToTwipsX(std::max(width(), 200), this);
    // Converting 100 pixels keeps the fraction: if 100 pixels convert to 1500 twips, the ratio is
    // 15.0.
    layout.twipsPerPixelX = PixelsToTwipsX(100, this) / 100.0;
    layout.twipsPerPixelY = PixelsToTwipsY(100, this) / 100.0;
    const QFontMetrics metrics(window()->font());
    // At least one pixel, so the width of '_' in the window font is never zero.
    layout.underscoreWidthTwips = PixelsToTwipsX(std::max(1, metrics.horizontalAdvance(QLatin1Char('_'))), this);
    layout.windowCaption = window()->windowTitle();
    if (m_fillTexts)
        m_fillTexts(layout);
    return layout;
}

void RecordViewerPanel::FocusGrid()
{
    if (m_gridView)
        m_gridView->setFocus();
}

void RecordViewerPanel::ApplyImageScale()
{
    if (m_pixmap.isNull())
        return;
    QSize size = m_pixmap.size();
    if (m_fitted) {
        size.scale(m_imageArea->viewport()->size(), Qt::KeepAspectRatio);
    } else {
        size = (QSizeF(size) * m_scale).toSize();
    }
    m_image->setPixmap(m_pixmap);
    // The 1x1 floor keeps a tiny scale from giving an empty label. For example, 4x4 at 0.05 rounds
    // to 0x0.
    m_image->resize(size.expandedTo(QSize(1, 1)));
}

void RecordViewerPanel::OpenExternally(const QString& target)
{
    volibrary::clsResourceOpen opener;
    opener.OpenResourceHwnd(0, target, true);
}

void RecordViewerPanel::RunButton(int index)
{
    // Open, Email and Advanced run even when their action is disabled. The picture buttons do
    // nothing while disabled.
    if (!IsButtonEnabled(index) && index != OpenDocument && index != EmailDocument && index != Advanced)
        return;
    switch (index) {
    case Advanced: {
        // The shown view's own context menu, opened as a right click would.
        QWidget* shown = m_imageArea->isVisible() ? static_cast<QWidget*>(m_imageArea) : m_browser->isVisible() ? m_browser : nullptr;
        if (!shown)
            return;
        // The menu opens a tenth of the way across and four fifths of the way down the shown view.
        const QPoint at(shown->width() / 10, shown->height() * 4 / 5);
        shown->setFocus();
        if (shown == m_browser) {
            // The menu from createStandardContextMenu is owned here and freed when exec returns.
            std::unique_ptr<QMenu> menu(m_browser->createStandardContextMenu(at));
            menu->exec(m_browser->mapToGlobal(at));
        }
        return;
    }
    case OpenDocument:
        emit OpenRequested();
        return;
    case EmailDocument:
        emit EmailRequested();
        return;
    case BestFit:
        m_fitted = true;
        ApplyImageScale();
        return;
    case ZoomIn:
    case ZoomOut:
        // From the fitted picture the step starts at its natural size.
        if (m_fitted) {
            m_fitted = false;
            m_scale = 1;
        }
        // Each step multiplies or divides by 1.25 and is held between 0.05 and 20. From fitted,
        // Zoom In gives 1.25 and Zoom Out gives 0.8.
        m_scale = std::clamp(index == ZoomIn ? m_scale * 1.25 : m_scale / 1.25, 0.05, 20.0);
        ApplyImageScale();
        return;
    default:
        return;
    }
}

} // namespace tabulor::ui
