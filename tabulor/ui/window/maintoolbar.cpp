#include "ui/window/maintoolbar.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QToolButton>

namespace tabulor::ui {

namespace {

struct ButtonText
{
    const char* caption;
    const char* toolTip;
    QStyle::StandardPixmap icon;
    bool toggles;
};

const ButtonText kButtons[MainToolbar::ButtonCount + 1] = {
    {"", "", QStyle::SP_CustomBase, false},
    {"&Close", "Close Tabulor...", QStyle::SP_DialogCloseButton, false},
    {"&Open", "Open other reports...", QStyle::SP_DialogOpenButton, false},
    {"&Save", "Save report settings...", QStyle::SP_DialogSaveButton, false},
    {"", "", QStyle::SP_CustomBase, false},
    {"&Refresh", "Refresh report information...", QStyle::SP_BrowserReload, false},
    {"&Export", "Save / Email report as other file types...", QStyle::SP_DriveFDIcon, false},
    {"&Graph", "Present report in graphs...", QStyle::SP_FileDialogDetailedView, true},
    {"&Print", "Print report results...", QStyle::SP_ComputerIcon, false},
    {"", "", QStyle::SP_CustomBase, false},
    {"&View", "Show record view panel...", QStyle::SP_FileDialogContentsView, true},
    {"&Tools", "Show tools panel...", QStyle::SP_FileDialogListView, true},
    {"&Find", "Show search panel (advanced)...", QStyle::SP_FileDialogInfoView, true},
    {"&Info", "Show Tabulor information...", QStyle::SP_MessageBoxInformation, false},
};

constexpr int kIconSize = 32;

// Find shows a magnifier of its own: the style's "detailed info" picture is Info's "i" in most
// themes.
QPixmap MagnifierPixmap(const QColor& colour)
{
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, 3.2);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(QColor(200, 225, 255, 160));
    painter.drawEllipse(QRectF(4, 4, 17, 17));
    pen.setWidthF(5);
    painter.setPen(pen);
    painter.drawLine(QPointF(19.5, 19.5), QPointF(28, 28));
    return pixmap;
}

// Every button's picture on the same square canvas, centred, so that pictures the style has only
// in smaller sizes sit on the same baseline as the others.
QPixmap NormalPixmap(const QStyle* style, QStyle::StandardPixmap which, bool magnifier, const QColor& text)
{
    if (magnifier)
        return MagnifierPixmap(text);
    QPixmap source = style->standardIcon(which).pixmap(QSize(kIconSize, kIconSize));
    if (source.isNull())
        return {};
    if (source.width() != kIconSize && source.height() != kIconSize)
        source = source.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap canvas(kIconSize, kIconSize);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.drawPixmap((kIconSize - source.width()) / 2, (kIconSize - source.height()) / 2, source);
    return canvas;
}

// A disabled command looks disabled: its picture grey and faint, whatever the icon theme
// generates (some keep their colours).
QPixmap DisabledPixmap(const QPixmap& normal)
{
    QImage image = normal.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = 128 + qGray(line[x]) / 3;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 2 / 5);
        }
    }
    return QPixmap::fromImage(image);
}

QIcon ButtonIcon(const QStyle* style, QStyle::StandardPixmap which, bool magnifier, const QColor& text)
{
    const QPixmap normal = NormalPixmap(style, which, magnifier, text);
    QIcon icon;
    if (normal.isNull())
        return icon;
    icon.addPixmap(normal, QIcon::Normal);
    icon.addPixmap(normal, QIcon::Active);
    icon.addPixmap(DisabledPixmap(normal), QIcon::Disabled);
    return icon;
}

} // namespace

MainToolbar::MainToolbar(QWidget* parent)
    // A checkable button toggles itself on click; the command decides the pressed state, so the
    // click's own toggle is undone before the command runs.
    : IndexedToolbar(QStringLiteral("tbrTabulor"), QStringLiteral("tbrTabulorButton"), ButtonCount,
                     ClickToggle::TakenBack, parent)
{
    setIconSize(QSize(kIconSize, kIconSize));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The caption keeps its "&" so the letter is underlined; the window handles the Alt keys
    // itself, so that a disabled command never runs from the keyboard.
    AddPositions(&MainToolbar::IsSeparator, [](int i) {
        return ButtonSpec{QString::fromLatin1(kButtons[i].caption), QString::fromLatin1(kButtons[i].toolTip),
                          kButtons[i].toggles};
    });
    for (int i = 1; i <= ButtonCount; ++i) {
        QToolButton* button = Button(i);
        if (!button)
            continue;
        button->setIcon(ButtonIcon(style(), kButtons[i].icon, i == Find, palette().color(QPalette::ButtonText)));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumWidth(64);
    }
    connect(this, &IndexedToolbar::Clicked, this, &MainToolbar::CommandTriggered);
}

QString MainToolbar::Caption(int index)
{
    return index >= 1 && index <= ButtonCount ? QString::fromLatin1(kButtons[index].caption) : QString();
}

QString MainToolbar::ToolTip(int index)
{
    return index >= 1 && index <= ButtonCount ? QString::fromLatin1(kButtons[index].toolTip) : QString();
}

QChar MainToolbar::Accelerator(int index)
{
    const QString caption = Caption(index);
    const qsizetype amp = caption.indexOf(QLatin1Char('&'));
    return amp >= 0 && amp + 1 < caption.size() ? caption.at(amp + 1).toUpper() : QChar();
}

void MainToolbar::SetStopMode(bool on)
{
    QToolButton* button = Button(Refresh);
    if (!button || on == m_stopMode)
        return;
    m_stopMode = on;
    button->setText(on ? StopCaption() : Caption(Refresh));
    button->setToolTip(on ? StopToolTip() : ToolTip(Refresh));
    button->setIcon(ButtonIcon(style(), on ? QStyle::SP_BrowserStop : kButtons[Refresh].icon, false,
                               palette().color(QPalette::ButtonText)));
}

} // namespace tabulor::ui
