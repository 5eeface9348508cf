/*
 * Builds and runs the pop-up window: a frameless, always-on-top card with one type picture, a
 * word-wrapped plain-text message and a small notice at the bottom, all sized in twips and turned
 * into pixels by Twips. ShowMessage is the entry point. It loads the window (centres it, shows it,
 * starts the 250 ms timer) if it is not yet shown, picks the pictures through SetMessageType, and
 * lays out the text through SetLabelText, which may grow the window. Each TimerTick moves the
 * magnifier around its circuit or turns the hour-glass one frame, and unloads the window once the
 * tick count reaches the limit. Clicks on the labels, the card, the book, the globe or the
 * magnifier go to MoveOrClose.
 */
#include "frmmessage.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

namespace vomessage {

namespace {

// Sizes are in twips (1440 per inch) and Twips turns them into pixels: at 96 dpi the 5835 x 1770
// form is 389 x 118 pixels.
constexpr int kFormWidth = 5835;
constexpr int kFormHeight = 1770;
constexpr int kIconSide = 720;
constexpr int kIconPos = 480;
constexpr int kMagnifySide = 400;
constexpr int kLabelLeft = 1155;
constexpr int kLabelTop = 660;
constexpr int kLabelWidth = 4305;
// The space kept free beside and around the label. SetLabelText subtracts it from the width on the
// right and from the height.
constexpr int kMargin = 600;
// The notice band runs from 1560 to 1770, the bottom 210 twips. resizeEvent keeps this band pinned
// to the bottom edge.
constexpr int kNoticeTop = 1560;
constexpr int kNoticeHeight = 210;

// A pop-up is read at a glance: a longer text (a whole file passed by mistake) is cut here, so
// neither the label's layout nor the window grows with it. 1 MB of text used to make a window
// hundreds of thousands of pixels tall and cost the server more than a gigabyte.
constexpr qsizetype kMaxShownChars = 4000;

// A text of up to 4000 UTF-16 units comes back unchanged. A longer one keeps its first 4000 units
// plus an ellipsis, 4001 in all. When unit 3999 is the high half of a surrogate pair, the cut
// moves back one: 3999 'z' followed by an emoji gives 3999 units plus the ellipsis, 4000.
QString CapText(const QString& text)
{
    if (text.size() <= kMaxShownChars)
        return text;
    qsizetype cut = kMaxShownChars;
    if (text.at(cut - 1).isHighSurrogate())
        --cut; // never split a character in two
    return text.left(cut) + QChar(0x2026); // "…"
}

} // namespace

// Tool and WindowDoesNotAcceptFocus, together with WA_ShowWithoutActivating, let the pop-up appear
// without taking keyboard focus from the active window.
frmMessage::frmMessage()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("frmMessage"));
    setWindowTitle(QStringLiteral("Vornic Message Library"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    // The window fills itself with the palette's Base colour, and autoFillBackground paints it
    // before any child.
    QPalette background = palette();
    background.setColor(QPalette::Window, palette().color(QPalette::Base));
    setPalette(background);
    resize(Twips(kFormWidth), Twips(kFormHeight));

    // The card is created first so every later child stacks above it. resizeEvent fits it to
    // rect() again on each resize.
    m_imgVornicMsg = AddPicture(MessagePicture::Kind::Background, QStringLiteral("imgVornicMsg"));
    m_imgVornicMsg->setGeometry(rect());
    m_imgVornicMsg->show();

    m_imgBook = AddPicture(MessagePicture::Kind::Book, QStringLiteral("imgBook"));
    m_imgGlobe = AddPicture(MessagePicture::Kind::Globe, QStringLiteral("imgGlobe"));
    m_imgCabinet = AddPicture(MessagePicture::Kind::Cabinet, QStringLiteral("imgCabinet"));
    m_imgDatabase = AddPicture(MessagePicture::Kind::Database, QStringLiteral("imgDatabase"));
    m_imgInformation = AddPicture(MessagePicture::Kind::Information, QStringLiteral("imgInformation"));
    m_imgExclamation = AddPicture(MessagePicture::Kind::Exclamation, QStringLiteral("imgExclamation"));
    // There are eight hour-glass pictures, frames 0-7, each drawn turned a further 45 degrees.
    // TimerTick shows one at a time in turn.
    for (int frame = 0; frame < 8; ++frame)
        m_imgHourGlass[frame] =
            AddPicture(MessagePicture::Kind::HourGlass, QStringLiteral("imgHourGlass%1").arg(frame), frame);
    m_imgMagnify = AddPicture(MessagePicture::Kind::Magnify, QStringLiteral("imgMagnify"));
    // The magnifier starts half an icon to the right of the icon's corner. At 96 dpi that is x =
    // Twips(840) = 56 and y = Twips(480) = 32, with side Twips(400) = 27.
    m_imgMagnify->setGeometry(Twips(kIconPos + kIconSide / 2), Twips(kIconPos), Twips(kMagnifySide),
                              Twips(kMagnifySide));

    // Only these four pictures are connected. The other pictures still take the press, as
    // MessagePicture accepts it, so clicks on them do nothing.
    for (MessagePicture* picture : {m_imgVornicMsg, m_imgBook, m_imgGlobe, m_imgMagnify})
        connect(picture, &MessagePicture::clicked, this, &frmMessage::MoveOrClose);

    m_lblMessage = new QLabel(this);
    m_lblMessage->setObjectName(QStringLiteral("lblMessage"));
    m_lblMessage->setAlignment(Qt::AlignCenter);
    m_lblMessage->setWordWrap(true);
    // Callers pass ordinary texts (file names, queries); "<b>" in them is shown, not obeyed.
    m_lblMessage->setTextFormat(Qt::PlainText);
    m_lblMessage->setAttribute(Qt::WA_TranslucentBackground);
    QFont messageFont = m_lblMessage->font();
    messageFont.setPointSizeF(12);
    messageFont.setBold(true);
    m_lblMessage->setFont(messageFont);
    QPalette messagePalette = m_lblMessage->palette();
    messagePalette.setColor(QPalette::WindowText, palette().color(QPalette::Highlight));
    m_lblMessage->setPalette(messagePalette);
    // The Twips(400) height is a placeholder that SetLabelText replaces at the end of the
    // constructor.
    m_lblMessage->setGeometry(Twips(kLabelLeft), Twips(kLabelTop), Twips(kLabelWidth), Twips(400));
    // The form filters the label's presses so that a click on the text acts like a click on the
    // card.
    m_lblMessage->installEventFilter(this);

    m_lblCopyRight = new QLabel(QStringLiteral("Vornic Software - click to move, click again to close"), this);
    m_lblCopyRight->setObjectName(QStringLiteral("lblCopyRight"));
    m_lblCopyRight->setAlignment(Qt::AlignCenter);
    m_lblCopyRight->setAttribute(Qt::WA_TranslucentBackground);
    QFont noticeFont = m_lblCopyRight->font();
    noticeFont.setPointSizeF(7);
    m_lblCopyRight->setFont(noticeFont);
    QPalette noticePalette = m_lblCopyRight->palette();
    noticePalette.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    m_lblCopyRight->setPalette(noticePalette);
    // This sizes the notice to its text. resizeEvent then centres it in the bottom band.
    m_lblCopyRight->adjustSize();
    m_lblCopyRight->installEventFilter(this);

    // Raising in this order puts the magnifier above the icons and both labels above every
    // picture.
    m_imgMagnify->raise();
    m_lblMessage->raise();
    m_lblCopyRight->raise();

    m_timer.setInterval(TickIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &frmMessage::TimerTick);

    // The window starts as an information pop-up with empty text, so the label is laid out before
    // the first Load.
    SetMessageType(5);
    SetLabelText(QString());
}

frmMessage::~frmMessage() = default;

// Scales by dots per inch over 1440, falling back to 96 when the widget reports no positive DPI.
// For example, 720 twips is qRound(48.0) = 48 at 96 dpi and 60 at 120 dpi.
int frmMessage::Twips(int twips) const
{
    const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    return qRound(twips * dpi / 1440.0);
}

// Every picture starts hidden in the same icon square, Twips(480) in from the top-left corner.
// SetMessageType decides which ones are shown.
MessagePicture* frmMessage::AddPicture(MessagePicture::Kind kind, const QString& name, int frame)
{
    auto* picture = new MessagePicture(kind, this, frame);
    picture->setObjectName(name);
    picture->setGeometry(Twips(kIconPos), Twips(kIconPos), Twips(kIconSide), Twips(kIconSide));
    picture->hide();
    return picture;
}

QString frmMessage::MessageText() const { return m_lblMessage->text(); }

// isHidden reads each picture's own hidden flag, so the answer holds even while the form itself is
// hidden. The card is left out, and the names are sorted so the order does not depend on child
// order.
QStringList frmMessage::VisiblePictures() const
{
    QStringList names;
    const QList<MessagePicture*> pictures = findChildren<MessagePicture*>();
    for (const MessagePicture* picture : pictures) {
        if (picture != m_imgVornicMsg && !picture->isHidden())
            names << picture->objectName();
    }
    names.sort();
    return names;
}

// Does nothing while already loaded, so a second ShowMessage on a shown pop-up neither re-centres
// it nor resets the tick count. A limit of 0, meaning never set, becomes DefaultTickLimit: 20
// ticks of 250 ms, or 5 s.
void frmMessage::Load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_intTickCount = 0;
    if (m_intTickLimit == 0)
        m_intTickLimit = DefaultTickLimit;
    // A reload starts from the design size, centred on the screen.
    resize(width(), DesignHeight());
    // Laying out again at the design height lets a window grown by an earlier long text start
    // small.
    SetLabelText(m_lblMessage->text());
    // Centres on the primary screen's full geometry. With no screen the window keeps its old
    // place.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }
    show();
    // The offscreen platform (servers without a display) has no stacking to change.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        raise();
    // Under a manual clock StartTimer leaves the timer stopped.
    StartTimer();
}

// Only a loaded pop-up stops its timer, hides and emits unloaded, so repeated calls give one
// signal per showing.
void frmMessage::Unload()
{
    if (!m_loaded)
        return;
    StopTimer();
    m_loaded = false;
    hide();
    emit unloaded();
}

// A leading "-embed" in any case, "-Embedding" included, only unloads. Otherwise the steps run
// load, type, text, limit. Blank text shows the fixed title text. Seconds above 0 set the limit to
// seconds x 4, so 2 gives 8. Since a repeat call keeps the running count, a limit below it unloads
// at the next tick.
void frmMessage::ShowMessage(int type, const QString& text, int displaySeconds)
{
    const QString trimmed = text.trimmed();
    // The activation start passes the embedding switch: nothing is to be shown.
    if (trimmed.left(6).toLower() == QLatin1String("-embed")) {
        Unload();
        return;
    }
    Load();
    SetMessageType(type);
    SetLabelText(trimmed.isEmpty() ? QStringLiteral("Vornic Message Library") : CapText(trimmed));
    if (displaySeconds > 0)
        m_intTickLimit = displaySeconds * 4;
}

void frmMessage::PlaceMagnifierAtTop() { m_imgMagnify->move(m_imgMagnify->x(), m_imgBook->y()); }

// Codes outside 1-7 become 5. Code n shows entry n-1 of the icon table and hides the rest. Code 7
// maps to the null entry, so no icon shows and hour-glass frame 0 does, which also restarts the
// animation. Codes 1-4 add the magnifier at the chosen icon's top; entries 0-3 are never null, so
// shown is valid there.
void frmMessage::SetMessageType(int type)
{
    if (type < 1 || type > 7)
        type = 5;
    MessagePicture* const icons[] = {m_imgBook,        m_imgGlobe,       m_imgCabinet, m_imgDatabase,
                                     m_imgInformation, m_imgExclamation, nullptr};
    MessagePicture* shown = icons[type - 1];
    for (MessagePicture* icon : icons) {
        if (icon)
            icon->setVisible(icon == shown);
    }
    for (int frame = 0; frame < 8; ++frame)
        m_imgHourGlass[frame]->setVisible(type == 7 && frame == 0);
    if (type <= 4) {
        // The four magnified pictures share the book's place.
        m_imgMagnify->move(m_imgMagnify->x(), shown->y());
        m_imgMagnify->show();
        m_imgMagnify->raise();
    } else {
        m_imgMagnify->hide();
    }
    m_intMessageType = type;
}

// Never returns less than the design height, so a screen shorter than the card does not shrink it.
// With no screen at all, the design height is the cap.
int frmMessage::MaxHeight() const
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen ? qMax(screen->availableGeometry().height(), DesignHeight()) : DesignHeight();
}

// Example: an available area from 0 to 767 with the window at y 300 and height 600 gives min(300,
// 168) = 168, so the window moves up to 168. A window taller than the area stops at the area's
// top.
void frmMessage::KeepOnScreen()
{
    // A window centred at its design height grows downwards: move it up as far as it must.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const int top = qMax(area.top(), qMin(y(), area.bottom() + 1 - height()));
    if (top != y())
        move(x(), top);
}

// Measures the wrapped text at the label width, 389 - 77 - 40 = 272 px at 96 dpi, and never below
// one line. If that is taller than the window minus the margin, the window grows to fit, capped by
// MaxHeight, and moves up on the screen. The window never shrinks here; only Load resets it.
void frmMessage::SetLabelText(const QString& text)
{
    m_lblMessage->setText(text);
    const int labelWidth = width() - Twips(kLabelLeft) - Twips(kMargin);
    int labelHeight = qMax(m_lblMessage->heightForWidth(labelWidth), m_lblMessage->fontMetrics().height());
    if (labelHeight > height() - Twips(kMargin)) {
        resize(width(), qMin(labelHeight + Twips(kMargin), MaxHeight()));
        KeepOnScreen();
    }
    // The window never grows past the screen: a text that still does not fit shows its beginning.
    const bool clipped = labelHeight > height() - Twips(kMargin);
    if (clipped)
        labelHeight = height() - Twips(kMargin);
    m_lblMessage->setAlignment(clipped ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignCenter);
    // The label is centred vertically. A clipped label fills the height minus the margin, starting
    // Twips(600)/2 from the top.
    m_lblMessage->setGeometry(Twips(kLabelLeft), (height() - labelHeight) / 2, labelWidth, labelHeight);
}

// Fits the layout to the new height: the card covers the whole window, the notice is centred in
// the bottom 210 twips, and the listed icons are centred vertically. At 96 dpi with height 118,
// the notice's y is 118 - 14 - (its height - 14) / 2.
void frmMessage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_imgVornicMsg->setGeometry(rect());
    m_lblCopyRight->adjustSize();
    // The notice keeps to the bottom edge as the window grows.
    m_lblCopyRight->move((width() - m_lblCopyRight->width()) / 2,
                         height() - Twips(kFormHeight - kNoticeTop) - (m_lblCopyRight->height() - Twips(kNoticeHeight)) / 2);
    for (MessagePicture* icon : {m_imgBook, m_imgCabinet, m_imgExclamation, m_imgGlobe, m_imgInformation})
        icon->move(icon->x(), (height() - icon->height()) / 2);
    // Until the first real step of the circuit, the magnifier follows the book's new top. Once
    // TimerTick has moved it, resizing leaves it alone.
    if (m_intMessageType <= 4 && m_magnifyStep == 0)
        PlaceMagnifierAtTop();
}

void frmMessage::StartTimer()
{
    if (!m_manualClock)
        m_timer.start();
}

void frmMessage::StopTimer() { m_timer.stop(); }

// Switching back to the real clock restarts the timer only for a loaded pop-up.
void frmMessage::SetManualClock(bool manual)
{
    m_manualClock = manual;
    if (manual)
        m_timer.stop();
    else if (m_loaded)
        m_timer.start();
}

// Ignored while unloaded. It counts first, then animates, then compares the count with the limit,
// so with a limit of 8 the eighth tick unloads.
void frmMessage::TimerTick()
{
    if (!m_loaded)
        return;
    ++m_intTickCount;
    if (m_intMessageType >= 1 && m_intMessageType <= 4) {
        // The magnifier circles the picture, one quarter per tick.
        const QRect icon = m_imgBook->geometry();
        // Step 0 only arms the circuit. Steps 1-4 then move the magnifier to the icon's top, its
        // left edge, its vertical middle and its horizontal middle. Only one coordinate changes
        // per tick, and step 4 leads back to 1.
        switch (m_magnifyStep) {
        case 0:
            m_magnifyStep = 1;
            break;
        case 1:
            m_imgMagnify->move(m_imgMagnify->x(), icon.top());
            m_magnifyStep = 2;
            break;
        case 2:
            m_imgMagnify->move(icon.left(), m_imgMagnify->y());
            m_magnifyStep = 3;
            break;
        case 3:
            m_imgMagnify->move(m_imgMagnify->x(), icon.top() + icon.height() / 2);
            m_magnifyStep = 4;
            break;
        default:
            m_imgMagnify->move(icon.left() + icon.width() / 2, m_imgMagnify->y());
            m_magnifyStep = 1;
            break;
        }
    } else if (m_intMessageType == 7) {
        // Hands over from the one visible frame to the next, with 7 wrapping to 0. If no frame is
        // visible, nothing changes.
        for (int frame = 0; frame < 8; ++frame) {
            if (!m_imgHourGlass[frame]->isHidden()) {
                m_imgHourGlass[frame]->hide();
                m_imgHourGlass[(frame + 1) % 8]->show();
                break;
            }
        }
    }
    if (m_intTickCount >= m_intTickLimit)
        Unload();
}

// A pop-up whose left edge is left of the screen's centre jumps to the bottom-right corner of the
// full screen geometry; one at or right of the centre unloads. A centred pop-up therefore moves on
// the first click and closes on the second. With no screen, a click closes it.
void frmMessage::MoveOrClose()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        Unload();
        return;
    }
    const QRect area = screen->geometry();
    if (x() < area.center().x())
        move(area.right() + 1 - width(), area.bottom() + 1 - height());
    else
        Unload();
}

// Presses on either label are consumed and handled as a click on the card. All other events take
// the base path.
bool frmMessage::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_lblMessage || watched == m_lblCopyRight) && event->type() == QEvent::MouseButtonPress) {
        MoveOrClose();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vomessage
