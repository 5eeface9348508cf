#pragma once

#include <QWidget>

class QTimer;

namespace tabulor::ui {

// The splash window `frmLogo`: borderless, above other windows, out of the task bar, centred.
// Its one-second timer `Timer1` closes it with a fade in 20 steps; a key or a click closes it at
// once. It deletes itself when closed.
class frmLogo : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TimerMs = 1000;
    static constexpr int FadeSteps = 20;
    static constexpr int FadeStepMs = 10;

    explicit frmLogo(QWidget* parent = nullptr);

    // Shows the splash unless it was already shown in this process.
    static frmLogo* ShowOnce();
    static bool g_blnSplashShown;

    bool ClosedByUser() const { return m_closedByUser; }
    bool IsFading() const { return m_fadeStep > 0; }
    QTimer* Timer1() const { return m_timer; }

    // p_intPercent percent transparent.
    void MakeTransparent(int p_intPercent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void CloseByTimer();
    void CloseByUser();

    QTimer* m_timer = nullptr;
    QTimer* m_fade = nullptr;
    int m_fadeStep = 0;
    bool m_closedByUser = false;
};

} // namespace tabulor::ui
