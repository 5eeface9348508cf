/*
 * Paints the gradient backgrounds of panels and dialogs. PaintPanelGradient fills a rectangle from
 * a palette's colours, PaintDialogGradient takes its end points and colours from voLibrary's
 * gradient fill, and GradientPanel repaints itself with the first on every paint event.
 */
#include "ui/common/gradientpanel.h"

#include <volibrary/print/clsgradientfill.h>

#include <QLinearGradient>
#include <QPainter>

namespace tabulor::ui {

void PaintPanelGradient(QPainter& painter, const QRect& rect, const QPalette& palette)
{
    // The gradient runs along the rectangle's diagonal. The stops at 0.0 and 0.2 both hold the
    // window colour, so the first fifth of the diagonal is flat and the blend to the highlight
    // colour fills the rest.
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    const QColor window = palette.color(QPalette::Window);
    gradient.setColorAt(0.0, window);
    gradient.setColorAt(0.2, window);
    gradient.setColorAt(1.0, palette.color(QPalette::Highlight));
    painter.fillRect(rect, gradient);
}

void PaintDialogGradient(QWidget* widget)
{
    QPainter painter(widget);
    const auto from = volibrary::clsGradientFill::NewTriVertex(0, 0, static_cast<std::int32_t>(0x80000005u));
    // The end vertex sits at 20 % of the widget's width and height, truncated to int. Beyond it
    // the fill keeps the end colour, because QLinearGradient pads by default. Example: a 500×300
    // widget ends the blend at (100, 60).
    const auto to = volibrary::clsGradientFill::NewTriVertex(static_cast<int>(widget->width() * 0.2),
                                                            static_cast<int>(widget->height() * 0.2),
                                                            static_cast<std::int32_t>(0x8000000Du));
    QLinearGradient gradient(QPointF(from.X, from.Y), QPointF(to.X, to.Y));
    gradient.setColorAt(0, volibrary::clsGradientFill::VertexColour(from));
    gradient.setColorAt(1, volibrary::clsGradientFill::VertexColour(to));
    // The whole widget is filled, not only the span between the two vertices.
    painter.fillRect(widget->rect(), gradient);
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
