#pragma once

#include <QWidget>

class QPainter;

namespace tabulor::ui {

// Paints `rect` from the window background colour to the highlight colour, the highlight
// starting to blend in at 20 % of the width and height. Stands in for voLibrary's gradient fill
// until the dialogs paint through it.
void PaintPanelGradient(QPainter& painter, const QRect& rect, const QPalette& palette);

// A dialog's background through voLibrary's gradient fill: from the window background colour at
// (0, 0) to the highlight colour at 20 % of the width and height, the highlight beyond.
void PaintDialogGradient(QWidget* widget);

// A panel of the settings dialogs with the gradient background.
class GradientPanel : public QWidget
{
    Q_OBJECT

public:
    explicit GradientPanel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tabulor::ui
