#pragma once

#include "messagepicture.h"

#include <QTimer>
#include <QWidget>

#include <array>

class QLabel;

namespace vomessage {

// The pop-up: a borderless, always-on-top window with an animated picture beside a message.
// It closes after its tick limit (250 ms ticks), on Hide, or on the second click.
//
// The one window object lives as long as the server; "loading" shows it (centred, tick count
// reset) and "unloading" hides it. The message type and tick limit outlive an unload, so a
// display time set by one caller stays in force for later calls that pass 0.
class frmMessage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TickIntervalMs = 250;
    static constexpr int DefaultTickLimit = 20;

    frmMessage();
    ~frmMessage() override;

    void Load();
    void Unload();
    bool IsLoaded() const { return m_loaded; }

    // The work of every message member: type code, text (trimmed; "-embed" only unloads; shown
    // as plain text, cut to about 4,000 characters with "…"), display seconds (> 0 sets the tick
    // limit to seconds x 4).
    void ShowMessage(int type, const QString& text, int displaySeconds);
    void SetMessageType(int type);
    void TimerTick();
    void MoveOrClose();

    // A manual clock stops the 250 ms timer: ticks then come only from TimerTick callers.
    void SetManualClock(bool manual);
    bool TimerRunning() const { return m_timer.isActive(); }

    int MessageType() const { return m_intMessageType; }
    int TickCount() const { return m_intTickCount; }
    int TickLimit() const { return m_intTickLimit; }
    QString MessageText() const;
    // objectNames of the pictures shown now (imgBook, imgMagnify, imgHourGlass3, ...).
    QStringList VisiblePictures() const;

    // Twips to pixels with the screen's logical DPI.
    int Twips(int twips) const;
    int DesignHeight() const { return Twips(1770); }
    // The tallest the window grows: the screen's available height.
    int MaxHeight() const;

signals:
    void unloaded();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MessagePicture* AddPicture(MessagePicture::Kind kind, const QString& name, int frame = 0);
    void SetLabelText(const QString& text);
    void KeepOnScreen();
    void StartTimer();
    void StopTimer();
    void PlaceMagnifierAtTop();

    int m_intMessageType = 5;
    int m_intTickCount = 0;
    int m_intTickLimit = 0;
    int m_magnifyStep = 0; // 0 is "no step yet", then 1-4 around the icon
    bool m_loaded = false;
    bool m_manualClock = false;

    QTimer m_timer;
    MessagePicture* m_imgVornicMsg = nullptr;
    MessagePicture* m_imgBook = nullptr;
    MessagePicture* m_imgGlobe = nullptr;
    MessagePicture* m_imgCabinet = nullptr;
    MessagePicture* m_imgDatabase = nullptr;
    MessagePicture* m_imgInformation = nullptr;
    MessagePicture* m_imgExclamation = nullptr;
    MessagePicture* m_imgMagnify = nullptr;
    std::array<MessagePicture*, 8> m_imgHourGlass{};
    QLabel* m_lblMessage = nullptr;
    QLabel* m_lblCopyRight = nullptr;
};

} // namespace vomessage
