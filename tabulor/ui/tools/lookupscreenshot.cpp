// Renders the main window with a filter's look-up window open over it to a PNG.
//   tabulor-lookup-screenshot <report> <out.png> [width height]
#include "ui/frmreport.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

// Loads and refreshes the report, optionally resizes the window, shows it, then clicks the first
// look-up button and grabs the modal window it opens.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3) {
        QTextStream(stderr) << "usage: tabulor-lookup-screenshot <report> <out.png> [width height]\n";
        return 2;
    }
    tabulor::ui::frmReport window;
    window.Load(args.at(1));
    window.RefreshReport();
    if (args.size() >= 5) {
        window.setMinimumSize(0, 0);
        window.resize(args.at(3).toInt(), args.at(4).toInt());
    }
    window.show();
    // Twenty passes of the event loop let layout and painting settle before the button is searched
    // for.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    auto* button = window.findChild<QToolButton*>(QStringLiteral("cmdBrowse1"));
    if (!button || !button->isEnabled()) {
        QTextStream(stderr) << "the report has no look-up button\n";
        return 1;
    }
    bool saved = false;
    // The look-up window runs modally inside button->click(), so the grab is done from this 20 ms
    // timer, which fires in that modal loop. It stops as soon as a modal widget is active, so the
    // picture is taken once.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* lookup = QApplication::activeModalWidget();
        if (!lookup)
            return;
        poll.stop();
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        if (auto* list = lookup->findChild<QTreeWidget*>(QStringLiteral("ListView")))
            list->setCurrentItem(list->topLevelItem(1));
        QPixmap picture = window.grab();
        const QPixmap dialog = lookup->grab();
        QPainter painter(&picture);
        // Centres the dialog on the window picture. For example, an 800x600 window and a 400x300
        // dialog give (200,150). A translucent shadow is drawn 6 pixels down and right first.
        const QPoint at((picture.width() - dialog.width()) / 2, (picture.height() - dialog.height()) / 2);
        painter.fillRect(QRect(at + QPoint(6, 6), dialog.size()), QColor(0, 0, 0, 60));
        painter.drawPixmap(at, dialog);
        painter.setPen(QColor(90, 90, 90));
        painter.drawRect(QRect(at, dialog.size()).adjusted(-1, -1, 0, 0));
        painter.end();
        saved = picture.save(args.at(2), "PNG");
        // Closing the modal window ends click(), so main goes on to report whether the file was
        // written.
        lookup->close();
    });
    poll.start();
    button->click();
    if (!saved)
        QTextStream(stderr) << "could not write " << args.at(2) << '\n';
    return saved ? 0 : 1;
}
