#pragma once

#include <QWidget>

namespace vomessage {

// One of the pop-up's pictures, drawn as vector shapes so it is sharp at every size and scale.
class MessagePicture : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { Background, Book, Globe, Cabinet, Database, Information, Exclamation, HourGlass, Magnify };

    // frame: the hour-glass frame 0-7 (the glass turned by frame x 45 degrees).
    MessagePicture(Kind kind, QWidget* parent, int frame = 0);

    Kind PictureKind() const { return m_kind; }
    int Frame() const { return m_frame; }

    // Draws a picture into a square of side 100 at the painter's origin.
    static void Draw(QPainter& painter, Kind kind, int frame);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Kind m_kind;
    int m_frame;
};

} // namespace vomessage
