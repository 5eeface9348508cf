#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <atomic>

namespace tabulor {

class ActivitySink;

// Paces what a long operation (a load, a sort, totals, connecting) shows while it runs. It owns
// the three things such an operation does besides its work: the status text, the voMessage
// pop-up and the cancel check. Window events are let through by the clock (about every 100 ms,
// and at once on the first step of an operation so that its first rows show), not by row
// counts: a repaint per 100 rows cost a 1,000,000-row load as much time as the fetch itself.
//
//   pacer.Begin();
//   while (more) { work(); if (!pacer.Step([&] { return ProgressText(); })) break; }
//
// A window turns on event passing and pop-ups (SetInteractive); a headless run leaves them off
// and its pop-ups are only reported through the signals.
class ProgressPacer : public QObject
{
    Q_OBJECT

public:
    enum class Popup { HourGlass, Database };
    static constexpr int IntervalMs = 100;

    explicit ProgressPacer(ActivitySink& status, QObject* parent = nullptr);

    // Events let through and pop-ups shown through voMessage.
    void SetInteractive(bool on) { m_interactive = on; }
    bool Interactive() const { return m_interactive; }

    // --- Status and pop-up -----------------------------------------------------------------------
    void ShowStatus(const QString& text);
    // The pop-up closes by itself after `seconds` (0: when hidden); HidePopup closes it at once.
    void ShowPopup(Popup kind, const QString& text, int seconds);
    void HidePopup();
    bool PopupVisible() const { return m_popupVisible; }
    QString PopupText() const { return m_popupText; }

    // --- Pacing ----------------------------------------------------------------------------------
    // A new operation: the cancel flag is cleared and its first step is due at once.
    void Begin();
    // One step of work done. When a breath is due, the status shows text() and window events are
    // let through. False once the operation was cancelled.
    template <typename TextFn>
    bool Step(TextFn&& text)
    {
        if (Due())
            Breathe(text());
        return !Cancelled();
    }
    // Lets window events through when a breath is due, without touching the status.
    bool Step();
    bool Due() const { return !m_clock.isValid() || m_clock.elapsed() >= IntervalMs; }
    void Breathe(const QString& text);
    // Number of breaths since construction (each one let events through once).
    int Breaths() const { return m_breaths; }

    // --- Cancelling ------------------------------------------------------------------------------
    // Asks the running operation to stop at its next step (Stop, or the window closing).
    void Cancel() { m_cancel = true; }
    bool Cancelled() const { return m_cancel.load(); }
    const std::atomic_bool* CancelFlag() const { return &m_cancel; }

signals:
    void PopupShown(tabulor::ProgressPacer::Popup kind, const QString& text, int seconds);
    void PopupHidden();

private:
    void LetEventsThrough();

    ActivitySink& m_status;
    QElapsedTimer m_clock;
    std::atomic_bool m_cancel{false};
    bool m_interactive = false;
    bool m_popupVisible = false;
    QString m_popupText;
    int m_breaths = 0;
};

} // namespace tabulor
