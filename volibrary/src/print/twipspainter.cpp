/*
 * Wraps a QPainter on a paged device so that callers draw in twips, 1440 to the inch, from a
 * current position x, y that Print and PrintLine advance. The painter is scaled from twips to
 * device dots in Begin. Until then nothing is drawn, but text widths, the page's printable size in
 * twips and position updates still work, so layout can be measured before painting. Font settings
 * are kept in a PrintFont, and ApplyFont rebuilds the QFont and its metrics each time one of them
 * changes.
 */
#include <volibrary/print/twipspainter.h>

#include <QPrinter>

namespace volibrary {

namespace {

constexpr double TwipsPerInch = 1440.0;

QFont MakeFont(const PrintFont& font)
{
    // An empty name falls back to a generic sans-serif family.
    QFont f(font.name.isEmpty() ? QStringLiteral("Sans Serif") : font.name);
    // Sizes are given in twips because the painter's world is twips: a point size would be
    // scaled a second time by the device resolution.
    f.setPixelSize(std::max(1, qRound((font.size > 0 ? font.size : 8.25) * 20.0)));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeThrough);
    // Hinting is turned off so glyphs are not fitted to a pixel grid.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace

TwipsPainter::TwipsPainter(QPagedPaintDevice& printer)
    : m_printer(printer), m_qfont(MakeFont({})), m_metrics(m_qfont)
{
    // Known before Begin, so a job can measure against the page before painting starts.
    m_scaleWidth = PrintableWidth(printer);
    m_scaleHeight = PrintableHeight(printer);
    ApplyFont();
}

TwipsPainter::~TwipsPainter()
{
    if (m_painter.isActive())
        m_painter.end();
}

double TwipsPainter::PrintableWidth(const QPagedPaintDevice& printer)
{
    const int res = printer.logicalDpiX();
    // Paint-rect pixels at the device's resolution are converted to twips: 9600 dots at 1200 dpi
    // give 11520 twips, eight inches. A resolution of zero or less gives 0.
    return res > 0 ? printer.pageLayout().paintRectPixels(res).width() * TwipsPerInch / res : 0;
}

double TwipsPainter::PrintableHeight(const QPagedPaintDevice& printer)
{
    const int res = printer.logicalDpiX();
    return res > 0 ? printer.pageLayout().paintRectPixels(res).height() * TwipsPerInch / res : 0;
}

bool TwipsPainter::Begin()
{
    if (!m_painter.begin(&m_printer))
        return false;
    // Read again once painting has started, from the page layout as it stands now.
    m_scaleWidth = PrintableWidth(m_printer);
    m_scaleHeight = PrintableHeight(m_printer);
    // Maps twips to device dots: at 1200 dpi, one twip is 1200/1440 of a dot.
    const double scale = m_printer.logicalDpiX() / TwipsPerInch;
    m_painter.scale(scale, scale);
    m_painter.setRenderHint(QPainter::TextAntialiasing);
    // The font reaches the painter only while it is active, so it is applied again here.
    ApplyFont();
    x = 0;
    y = 0;
    return true;
}

bool TwipsPainter::NewPage()
{
    x = 0;
    y = 0;
    return m_printer.newPage();
}

void TwipsPainter::End()
{
    if (m_painter.isActive())
        m_painter.end();
}

void TwipsPainter::Abort()
{
    // A printer drops the job; a PDF writer's half-written file is removed by its owner.
    if (auto* printer = dynamic_cast<QPrinter*>(&m_printer))
        printer->abort();
    if (m_painter.isActive())
        m_painter.end();
}

bool TwipsPainter::Active() const { return m_painter.isActive(); }

void TwipsPainter::SetFont(const PrintFont& font)
{
    m_font = font;
    ApplyFont();
}

void TwipsPainter::SetFontSize(double points)
{
    // A size of zero or less is ignored, and an unchanged size skips the rebuild.
    if (points <= 0 || points == m_font.size)
        return;
    m_font.size = points;
    ApplyFont();
}

void TwipsPainter::SetBold(bool on)
{
    if (m_font.bold == on)
        return;
    m_font.bold = on;
    ApplyFont();
}

void TwipsPainter::SetItalic(bool on)
{
    if (m_font.italic == on)
        return;
    m_font.italic = on;
    ApplyFont();
}

void TwipsPainter::SetUnderline(bool on)
{
    if (m_font.underline == on)
        return;
    m_font.underline = on;
    ApplyFont();
}

void TwipsPainter::SetStrikeThrough(bool on)
{
    if (m_font.strikeThrough == on)
        return;
    m_font.strikeThrough = on;
    ApplyFont();
}

void TwipsPainter::ApplyFont()
{
    m_qfont = MakeFont(m_font);
    m_metrics = QFontMetricsF(m_qfont);
    // PrintLine steps down by this height, in twips.
    m_lineHeight = m_metrics.height();
    if (m_painter.isActive())
        m_painter.setFont(m_qfont);
}

QColor TwipsPainter::Colour(std::uint32_t ole)
{
    // OLE colour order: the low byte is red, the next green and the third blue, so 0x0000FF is
    // pure red.
    return QColor(int(ole & 0xFF), int((ole >> 8) & 0xFF), int((ole >> 16) & 0xFF));
}

void TwipsPainter::Print(const QString& text)
{
    if (!text.isEmpty() && m_painter.isActive()) {
        m_painter.setPen(Colour(m_foreColour));
        // y is the top of the line; the baseline lies one ascent below it.
        m_painter.drawText(QPointF(x, y + m_metrics.ascent()), text);
    }
    // x advances even when nothing is drawn, so positions can be worked out while the painter is
    // inactive.
    x += TextWidth(text);
}

void TwipsPainter::PrintLine(const QString& text)
{
    Print(text);
    x = 0;
    y += m_lineHeight;
}

void TwipsPainter::Line(double x1, double y1, double x2, double y2, std::uint32_t oleColour)
{
    if (!m_painter.isActive())
        return;
    // The pen is 10 twips wide.
    m_painter.setPen(QPen(Colour(oleColour), 10));
    m_painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void TwipsPainter::Box(double x1, double y1, double x2, double y2, const std::uint32_t* fill,
                       const std::uint32_t* outline)
{
    if (!m_painter.isActive())
        return;
    const QRectF box(QPointF(x1, y1), QPointF(x2, y2));
    // The box is filled first, then outlined with no brush so the fill is not painted over.
    if (fill)
        m_painter.fillRect(box, Colour(*fill));
    if (outline) {
        m_painter.setPen(QPen(Colour(*outline), 10));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(box);
    }
}

} // namespace volibrary
