/*
 * Shows a splash window once per process. It stays above other windows and closes itself after a
 * one-second single-shot timer by fading out in 20 steps, or at once on a key press or a mouse
 * click. Closing deletes the window. An application-wide event filter raises the splash again
 * whenever another top-level window is shown while it is still visible.
 */
#include "ui/app/frmlogo.h"

#include "core/report/programinfo.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace tabulor::ui {

// Set by ShowOnce and never reset here, so only the first call in a process creates a window.
bool frmLogo::g_blnSplashShown = false;

frmLogo::frmLogo(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setObjectName(QStringLiteral("frmLogo"));
    // Closing deletes the window, so a pointer returned by ShowOnce is valid only until the window
    // closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    resize(420, 220);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(TimerMs);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &frmLogo::CloseByTimer);
    m_fade = new QTimer(this);
    m_fade->setInterval(FadeStepMs);
    // Step k sets k * 100 / 20 = 5k percent transparency: step 10 gives 50 percent and opacity
    // 127/255. Step 20 reaches 100 percent, stops the fade and closes the window.
    connect(m_fade, &QTimer::timeout, this, [this] {
        ++m_fadeStep;
        MakeTransparent(m_fadeStep * 100 / FadeSteps);
        if (m_fadeStep >= FadeSteps) {
            m_fade->stop();
            close();
        }
    });
    // The one-second delay counts from construction, not from the show() in ShowOnce.
    m_timer->start();
    // Top-most means above the first pop-up too (the open dialog at start comes up at once).
    qApp->installEventFilter(this);
}

bool frmLogo::eventFilter(QObject* watched, QEvent* event)
{
    // The splash is raised on the next turn of the event loop, after the new window has appeared,
    // so it ends up above that window.
    if (event->type() == QEvent::Show && watched != this) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->isWindow() && isVisible())
            QTimer::singleShot(0, this, [this] {
                if (isVisible())
                    raise();
            });
    }
    return QWidget::eventFilter(watched, event);
}

frmLogo* frmLogo::ShowOnce()
{
    if (g_blnSplashShown)
        return nullptr;
    g_blnSplashShown = true;
    auto* logo = new frmLogo;
    logo->show();
    logo->raise();
    return logo;
}

void frmLogo::MakeTransparent(int p_intPercent)
{
    // 0 percent gives alpha 255 (opaque) and 100 gives 0. A percent of -1 gives 257, which fails
    // the check and leaves the opacity as it was.
    const int alpha = int((100 - p_intPercent) / 100.0 * 255);
    if (alpha < 256)
        setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
}

void frmLogo::CloseByTimer()
{
    // A timeout after a user close, or during a fade, must not start a second fade.
    if (m_closedByUser || m_fadeStep > 0)
        return;
    // A splash that is not visible closes at once instead of fading.
    if (!isVisible()) {
        close();
        return;
    }
    m_fade->start();
}

// Both timers are stopped so that no later timeout acts on the window being closed.
void frmLogo::CloseByUser()
{
    m_closedByUser = true;
    m_timer->stop();
    m_fade->stop();
    close();
}

void frmLogo::keyPressEvent(QKeyEvent*)
{
    CloseByUser();
}

void frmLogo::mousePressEvent(QMouseEvent*)
{
    CloseByUser();
}

void frmLogo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, QColor(0x1f, 0x3a, 0x68));
    gradient.setColorAt(1, QColor(0x4f, 0x8a, 0xc9));
    painter.fillRect(rect(), gradient);
    painter.setPen(Qt::white);
    QFont big = font();
    big.setPointSize(28);
    big.setBold(true);
    painter.setFont(big);
    // The name is centred in the upper part (the bottom 50 pixels are left out), and the caption
    // below is centred 60 pixels lower.
    painter.drawText(rect().adjusted(0, 0, 0, -50), Qt::AlignCenter, ProgramName());
    QFont small = font();
    small.setPointSize(10);
    painter.setFont(small);
    painter.drawText(rect().adjusted(0, 60, 0, 0), Qt::AlignCenter,
                     QStringLiteral("Database reports  \u2022  version ") + ProgramVersion());
    // A translucent white frame inside the edge of the window.
    painter.setPen(QColor(255, 255, 255, 120));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace tabulor::ui
