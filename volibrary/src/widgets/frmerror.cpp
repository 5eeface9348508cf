/*
 * Builds the program error dialog as a fixed-size, always-on-top window whose child widgets are
 * placed in twips and converted to pixels with the screen DPI. Fill sends the report through
 * ErrorReporter::Normalised, writes the normalised fields back into the caller's arguments, and
 * rebuilds the two-column list. In that list a blank row separates each group, and the message is
 * split into rows that fit the Value column. ShowError runs the window in a blocking modal loop,
 * while OpenError shows a self-deleting window and returns at once. The Print button calls one
 * process-wide handler that SetPrintHandler stores.
 */
#include "frmerror.h"

#include <volibrary/system/clswinfunctions.h>
#include <volibrary/system/errorreporter.h>

#include <QApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTreeWidget>

namespace volibrary {

namespace {

// A single handler for the whole process, shared by every window. A function-local static avoids
// depending on the order in which globals are initialised.
frmError::PrintHandler& PrintHandlerSlot()
{
    static frmError::PrintHandler handler;
    return handler;
}

// The window is laid out in twips; this converts with the screen's logical DPI.
int Twips(const QWidget* widget, int twips)
{
    // Falls back to 96 DPI when the widget reports none. At 96 DPI, the width of 8415 twips
    // becomes qRound(8415 * 96 / 1440) = 561 pixels.
    const int dpi = widget->logicalDpiX() > 0 ? widget->logicalDpiX() : 96;
    return qRound(twips * dpi / 1440.0);
}

// Formats the time as day-month-year with a 12-hour clock and an am/pm suffix, for example
// 09-Mar-2025 02:05:07pm for 14:05:07. The month array index assumes QDate::month() is in the
// range 1 to 12.
QString ErrorTimeText(const QDateTime& now)
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate date = now.date();
    const QTime time = now.time();
    // Hour 0 maps to 12am and hour 12 to 12pm, while 13 becomes 01pm.
    int hour12 = time.hour() % 12;
    if (hour12 == 0)
        hour12 = 12;
    return QStringLiteral("%1-%2-%3 %4:%5:%6%7")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(months[date.month() - 1]))
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(hour12, 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QLatin1String("am") : QLatin1String("pm"));
}

// The error sign: a red disc with a white cross, drawn so it stays sharp at any scale.
class ErrorIcon : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Every size (outline width, cross width, cross inset) is a fraction of the widget's width, so
    // the icon scales with the geometry set in twips. The gradient centre is shifted up and to the
    // left to give a highlight.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
        QRadialGradient fill(area.center() - QPointF(area.width() / 6, area.height() / 6), area.width() / 1.4);
        fill.setColorAt(0, QColor(0xF2, 0x5C, 0x54));
        fill.setColorAt(1, QColor(0xB0, 0x1E, 0x1E));
        painter.setPen(QPen(QColor(0x7A, 0x10, 0x10), area.width() / 24));
        painter.setBrush(fill);
        painter.drawEllipse(area);
        QPen cross(Qt::white, area.width() / 8, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(cross);
        const qreal inset = area.width() * 0.3;
        const QRectF inner = area.adjusted(inset, inset, -inset, -inset);
        painter.drawLine(inner.topLeft(), inner.bottomRight());
        painter.drawLine(inner.topRight(), inner.bottomLeft());
    }
};

} // namespace

// Affects only windows constructed afterwards, because the constructor reads the handler once to
// enable or disable Print.
void frmError::SetPrintHandler(PrintHandler handler) { PrintHandlerSlot() = std::move(handler); }

// The window is application-modal even when opened through OpenError with show(), so it blocks
// input to the other windows without blocking the caller.
frmError::frmError(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmError"));
    setWindowTitle(QStringLiteral("Program Error"));
    setWindowModality(Qt::ApplicationModal);

    QFont windowFont(QStringLiteral("Sans Serif"));
    windowFont.setPointSizeF(9.75);
    setFont(windowFont);
    // Fixed size in twips: 8415 by 5535 twips is 561 by 369 pixels at 96 DPI.
    setFixedSize(Twips(this, 8415), Twips(this, 5535));

    m_lblErrorTitle = new QLabel(QStringLiteral("Program Error"), this);
    m_lblErrorTitle->setObjectName(QStringLiteral("lblErrorTitle"));
    // The banner spans the full window width, which is why its left end lies under the icon.
    m_lblErrorTitle->setGeometry(0, 0, Twips(this, 8415), Twips(this, 840));
    m_lblErrorTitle->setAlignment(Qt::AlignCenter);
    m_lblErrorTitle->setWordWrap(true);
    m_lblErrorTitle->setFrameShape(QFrame::Box);
    QFont titleFont(windowFont);
    titleFont.setPointSizeF(18);
    titleFont.setBold(true);
    m_lblErrorTitle->setFont(titleFont);
    m_lblErrorTitle->setAutoFillBackground(true);
    QPalette titlePalette = m_lblErrorTitle->palette();
    titlePalette.setColor(QPalette::Window, QColor(0xFF, 0xC0, 0x80)); // OLE &H0080C0FF&
    titlePalette.setColor(QPalette::WindowText, QColor(0x40, 0x40, 0x40));
    m_lblErrorTitle->setPalette(titlePalette);

    m_imgError = new ErrorIcon(this);
    m_imgError->setObjectName(QStringLiteral("imgError"));
    m_imgError->setGeometry(Twips(this, 120), Twips(this, 120), Twips(this, 480), Twips(this, 480));

    m_lvwError = new QTreeWidget(this);
    m_lvwError->setObjectName(QStringLiteral("lvwError"));
    m_lvwError->setGeometry(Twips(this, 120), Twips(this, 960), Twips(this, 8175), Twips(this, 3975));
    m_lvwError->setColumnCount(2);
    m_lvwError->setHeaderLabels({QStringLiteral("Item"), QStringLiteral("Value")});
    m_lvwError->setRootIsDecorated(false);
    m_lvwError->setUniformRowHeights(true);
    m_lvwError->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lvwError->header()->setStretchLastSection(false);
    // The two column widths together (9000 twips) exceed the list's own width of 8175 twips.
    m_lvwError->setColumnWidth(0, Twips(this, 2000));
    m_lvwError->setColumnWidth(1, Twips(this, 7000));

    m_cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setGeometry(Twips(this, 6240), Twips(this, 5040), Twips(this, 975), Twips(this, 375));
    m_cmdOK->setDefault(true);
    connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    m_cmdPrint = new QPushButton(QStringLiteral("&Print"), this);
    m_cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    m_cmdPrint->setGeometry(Twips(this, 7320), Twips(this, 5040), Twips(this, 975), Twips(this, 375));
    m_cmdPrint->setToolTip(QStringLiteral("Print this error message"));
    // Print stays disabled for the life of this window if no handler has been set yet.
    m_cmdPrint->setEnabled(static_cast<bool>(PrintHandlerSlot()));
    connect(m_cmdPrint, &QPushButton::clicked, this, &frmError::PrintList);

    // The lead of the banner sits under the icon; keep the icon above it.
    m_imgError->raise();
}

frmError::~frmError() = default;

// The new item is parented to the list, which owns it. m_lvwError->clear() in Fill deletes it.
void frmError::AddRow(const QString& item, const QString& value)
{
    auto* row = new QTreeWidgetItem(m_lvwError);
    row->setText(0, item);
    row->setText(1, value);
}

// At 96 DPI the Value column is 7000 twips, or 467 pixels, so the limit is about 374 pixels. The
// limit follows the column's current width, not its initial one.
int frmError::WrapLimit() const { return qRound(m_lvwError->columnWidth(1) * 0.8); }

// Greedy word wrap on single spaces. Each candidate is built as the current line plus a space plus
// the word, so the first row keeps a leading space. A word that alone reaches the limit still goes
// on a row of its own. Other whitespace, such as newlines, is not treated as a break.
QStringList frmError::WrapMessage(const QString& message, int limitPixels) const
{
    QStringList lines;
    const QFontMetrics metrics(font());
    QString line;
    const QStringList words = message.split(QLatin1Char(' '));
    for (const QString& word : words) {
        const QString candidate = line + QLatin1Char(' ') + word;
        if (metrics.horizontalAdvance(candidate) < limitPixels) {
            line = candidate;
        } else {
            lines << line;
            line = word;
        }
    }
    lines << line;
    return lines;
}

void frmError::Fill(std::int32_t& errorNo, QString& errorMsg, QString& applicationName, QString& procedureName)
{
    // Each step goes on past its own failure: the window is always shown.
    const AppErrorReport report = ErrorReporter::Normalised({errorNo, errorMsg, applicationName, procedureName});
    // The normalised values are written back through the reference parameters, so callers of
    // ShowError see the defaults that were filled in.
    procedureName = report.procedureName;
    applicationName = report.applicationName;
    errorMsg = report.message;
    // The title is set here, and PrintList later passes this title as the printout's heading.
    setWindowTitle(ErrorReporter::Caption(applicationName));

    // Clearing first lets Fill run again on the same window without repeating rows.
    m_lvwError->clear();
    AddRow(QStringLiteral("Raised by program"), applicationName);
    AddRow(QStringLiteral("Procedure name"), procedureName);
    AddRow(QString(), QString());
    AddRow(QStringLiteral("Login user-name"), clsWinFunctions::GetCurrentUserName());
    AddRow(QStringLiteral("Computer name"), clsWinFunctions::GetMachineName());
    AddRow(QString(), QString());
    AddRow(QStringLiteral("Time of error"), ErrorTimeText(QDateTime::currentDateTime()));
    AddRow(QString(), QString());
    AddRow(QStringLiteral("Error number"), QString::number(errorNo));

    const QStringList lines = WrapMessage(errorMsg, WrapLimit());
    QString label = QStringLiteral("Error message");
    // Only the first message row carries the "Error message" label; each later row has an empty
    // label cell.
    for (const QString& line : lines) {
        AddRow(label, line);
        label.clear();
    }
}

// Blocks until the user closes the window. Fill, Centre and exec always run in that order, so the
// window is centred at its final size.
void frmError::ShowError(std::int32_t& errorNo, QString& errorMsg, QString& applicationName, QString& procedureName)
{
    Fill(errorNo, errorMsg, applicationName, procedureName);
    Centre();
    // Lets pending events run before the modal loop starts.
    QCoreApplication::processEvents();
    exec();
}

// The caller gets a pointer, but the window deletes itself when closed (WA_DeleteOnClose), so the
// pointer must not be kept past that. Local copies are made because Fill takes non-const
// references.
frmError* frmError::OpenError(const AppErrorReport& report, QWidget* parent)
{
    auto* window = new frmError(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    std::int32_t number = report.number;
    QString message = report.message;
    QString application = report.applicationName;
    QString procedure = report.procedureName;
    window->Fill(number, message, application, procedure);
    window->Centre();
    window->show();
    return window;
}

// Centres on the available area of the primary screen, leaving out areas such as taskbars. If
// there is no primary screen, the window keeps its position.
void frmError::Centre()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

// Focus is moved to OK on every show, after the base class has handled the event.
void frmError::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_cmdOK->setFocus();
}

// Does nothing without a handler, a state that can only occur if Print was enabled. The handler
// gets the live list widget rather than a copy of its rows.
void frmError::PrintList()
{
    if (const PrintHandler& handler = PrintHandlerSlot())
        handler(*m_lvwError, windowTitle(), clsWinFunctions::GetCurrentUserName());
}

} // namespace volibrary
