/*
 * Paints a panel background as a diagonal gradient from the palette's window colour to its
 * highlight colour. The free function lets other widgets paint the same fill with their own
 * painter.
 */
#include "ui/gradientpanel.h"

#include <QLinearGradient>
#include <QPainter>

namespace tabulor::ui {

void PaintPanelGradient(QPainter& painter, const QRect& rect, const QPalette& palette)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    const QColor window = palette.color(QPalette::Window);
    gradient.setColorAt(0.0, window);
    // The window colour holds for the first fifth, so the highlight builds up over the remaining
    // 80% toward the bottom right.
    gradient.setColorAt(0.2, window);
    gradient.setColorAt(1.0, palette.color(QPalette::Highlight));
    painter.fillRect(rect, gradient);
}

GradientPanel::GradientPanel(QWidget* parent)
    : QWidget(parent)
{
}

void GradientPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintPanelGradient(painter, rect(), palette());
}

} // namespace tabulor::ui
