/*
 * Builds the information dialog. A gradient-painted upper area holds the program name and version,
 * a logo, the maker label and two link labels. Below it sit a list of components and connection
 * properties and a toolbar with OK and Print. The two links share one highlight index, stored as
 * the "tag" property of the first link. Mouse moves over a link set that index through
 * HighlightLink, and moves over the upper area or the dialog clear it. Releasing the button inside
 * a link opens the web address or composes the support mail. Alt+O and Alt+P act as the toolbar
 * buttons, and any other non-modifier key closes the dialog.
 */
#include "ui/app/frmabout.h"

#include "ui/common/gradientpanel.h"

#include "export/exportmailer.h"
#include "export/mailcomposer.h"

#include <volibrary/system/clswinfunctions.h>
#include <volibrary/widgets/printdialogs.h>

#include "core/report/programinfo.h"
#include "ui/common/twips.h"

#include <vobrowse/clsdllinfo.h>
#include <volibrary/print/clsgradientfill.h>
#include <volibrary/desktop/clsresourceopen.h>
#include <volibrary/system/clswinfunctions.h>
#include <volibrary/system/prompter.h>

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QSysInfo>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tabulor::ui {

namespace {

// The upper area and the window share one gradient: window background to highlight.
void PaintGradient(QWidget* widget)
{
    PaintDialogGradient(widget);
}

// Paints the same gradient as the dialog, so the upper area blends with the window behind it.
class GradientArea : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { PaintGradient(this); }
};

// The object name matters: eventFilter recognises the maker label by its name "imgVornic".
QLabel* MakeLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

frmAbout::frmAbout(const PropertyReader& connection, volibrary::Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Tabulor  -  Information"));
    setMouseTracking(true);

    m_info = new GradientArea(this);
    m_info->setObjectName(QStringLiteral("picInfo"));
    m_info->setMouseTracking(true);
    // Moves over child widgets do not reach the dialog's mouseMoveEvent, so this filter is what
    // clears the highlight when the mouse leaves a link for the upper area.
    m_info->installEventFilter(this);

    QFont nameFont = font();
    nameFont.setPointSize(27);
    nameFont.setBold(true);
    auto* name = MakeLabel(QStringLiteral("Label5"), QStringLiteral("Tab"), m_info);
    name->setFont(nameFont);
    // The name is split over two labels so that the second part can take its own colour.
    auto* nameRed = MakeLabel(QStringLiteral("Label13"), QStringLiteral("ulor"), m_info);
    nameRed->setFont(nameFont);
    nameRed->setStyleSheet(QStringLiteral("color: #8b0000"));
    name->setStyleSheet(QStringLiteral("color: black"));
    QFont versionFont = font();
    versionFont.setPointSize(12);
    versionFont.setBold(true);
    auto* version = MakeLabel(QStringLiteral("lblVersion"), QStringLiteral("(Version: ") + ProgramVersion() + QLatin1Char(')'), m_info);
    version->setFont(versionFont);
    auto* logo = MakeLabel(QStringLiteral("imgLogo"), QString(), m_info);
    logo->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(48, 48));
    auto* maker = MakeLabel(QStringLiteral("imgVornic"), QStringLiteral("<b>VORNIC</b>"), m_info);
    maker->setCursor(Qt::PointingHandCursor);
    // Releasing the mouse on the maker label opens the web address and consumes the event.
    maker->installEventFilter(this);

    auto* webCaption = MakeLabel(QStringLiteral("Label19"), QStringLiteral("Web:"), m_info);
    auto* mailCaption = MakeLabel(QStringLiteral("Label1"), QStringLiteral("Email:"), m_info);
    m_links[0] = MakeLabel(QStringLiteral("MenuLabel0"), WebAddress(), m_info);
    m_links[1] = MakeLabel(QStringLiteral("MenuLabel1"), SupportAddress(), m_info);
    // Mouse tracking sends MouseMove events without a button held, and these drive the hover
    // highlight.
    for (QLabel* link : m_links) {
        link->setCursor(Qt::PointingHandCursor);
        link->setMouseTracking(true);
        link->setAutoFillBackground(true);
        link->installEventFilter(this);
    }
    // -1 means no link is highlighted, and HighlightedLink reads this same property.
    m_links[0]->setProperty("tag", -1);
    auto* makerName = MakeLabel(QStringLiteral("Label14"), QStringLiteral("Vornic Office Software"), m_info);

    auto* infoLayout = new QGridLayout(m_info);
    auto* title = new QHBoxLayout;
    title->setSpacing(0);
    title->addWidget(name);
    title->addWidget(nameRed);
    title->addSpacing(12);
    title->addWidget(version, 0, Qt::AlignBottom);
    title->addStretch(1);
    infoLayout->addWidget(logo, 0, 0, 2, 1, Qt::AlignTop);
    infoLayout->addLayout(title, 0, 1, 1, 3);
    infoLayout->addWidget(makerName, 1, 1, 1, 2);
    infoLayout->addWidget(webCaption, 2, 1);
    infoLayout->addWidget(m_links[0], 2, 2);
    infoLayout->addWidget(mailCaption, 3, 1);
    infoLayout->addWidget(m_links[1], 3, 2);
    infoLayout->addWidget(maker, 0, 3, Qt::AlignRight | Qt::AlignTop);
    infoLayout->setColumnStretch(2, 1);

    auto* listCaption = MakeLabel(QStringLiteral("Label2"), QStringLiteral("Program Information:"), this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lvwApplication"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Item"), QStringLiteral("Description"), QStringLiteral("Version")});
    // Widths are given in twips and converted to pixels for this widget's screen.
    m_list->setColumnWidth(0, TwipsToPixelsX(2000, this));
    m_list->setColumnWidth(1, TwipsToPixelsX(6000, this));
    m_list->setColumnWidth(2, TwipsToPixelsX(1500, this));
    FillList(connection);

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("tbrFormAction"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* ok = m_toolbar->addAction(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&OK"));
    ok->setToolTip(QStringLiteral("Close information form..."));
    ok->setObjectName(QStringLiteral("tbrFormActionButton1"));
    connect(ok, &QAction::triggered, this, &QDialog::accept);
    QAction* print = m_toolbar->addAction(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("&Print"));
    print->setToolTip(QStringLiteral("Print program information..."));
    print->setObjectName(QStringLiteral("tbrFormActionButton2"));
    connect(print, &QAction::triggered, this, &frmAbout::PrintInformation);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_info);
    layout->addWidget(listCaption);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_toolbar);

    // The size is given in twips. The dialog is centred on the parent's screen, or on the primary
    // screen when it has no parent.
    resize(TwipsToPixelsX(10200, this), TwipsToPixelsY(7800, this));
    if (const QScreen* screen = (parent ? parent->screen() : QGuiApplication::primaryScreen()))
        move(screen->availableGeometry().center() - rect().center());
    // This call is never skipped, because the early return in HighlightLink needs an index of 0 or
    // more, so both links start out in the plain colours.
    HighlightLink(-1);
}

ProgramComponents frmAbout::Components()
{
    // The path and version of voBrowse are always taken from clsDLLInfo, while its name replaces
    // the default only when it is not empty.
    ProgramComponents components = CurrentProgramComponents();
    const vobrowse::clsDLLInfo browse;
    components.browsePath = browse.DLLPath();
    if (!browse.DLLName().isEmpty())
        components.browseName = browse.DLLName();
    components.browseVersion = browse.DLLVersion();
    return components;
}

void frmAbout::FillList(const PropertyReader& connection)
{
    // Each row becomes an item owned by m_list, in the order that ProgramInformationRows returns.
    for (const ProgramInformationRow& row : ProgramInformationRows(connection, Components()))
        new QTreeWidgetItem(m_list, {row.item, row.description, row.version});
}

int frmAbout::HighlightedLink() const
{
    return m_links[0]->property("tag").toInt();
}

void frmAbout::HighlightLink(int index)
{
    // Repeated moves over the same link do nothing, but -1 always repaints, so the highlight can
    // always be cleared.
    if (m_links[0]->property("tag").toInt() == index && index >= 0)
        return;
    m_links[0]->setProperty("tag", index);
    const QPalette palette = QApplication::palette();
    for (int i = 0; i < 2; ++i) {
        QLabel* link = m_links[i];
        QPalette colours = link->palette();
        // The text is trimmed first, so the padding added below never builds up over repeated
        // highlights.
        const QString text = link->text().trimmed();
        // The window's gradient ends in the highlight colour, so a link in that colour would not
        // show: links read in the highlight-text colour and turn inverse while the mouse is on them.
        if (i == index) {
            // The spaces on each side widen the filled background around the inverse text.
            link->setText(QLatin1Char(' ') + text + QLatin1Char(' '));
            colours.setColor(QPalette::WindowText, palette.color(QPalette::Highlight));
            colours.setColor(QPalette::Window, palette.color(QPalette::HighlightedText));
            link->setAutoFillBackground(true);
        } else {
            link->setText(text);
            colours.setColor(QPalette::WindowText, palette.color(QPalette::HighlightedText));
            link->setAutoFillBackground(false);
        }
        link->setPalette(colours);
    }
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event)
{
    // A link's events are only watched here, never consumed: the base filter's result is returned.
    for (int i = 0; i < 2; ++i) {
        if (watched != m_links[i])
            continue;
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::Enter:
            HighlightLink(i);
            break;
        case QEvent::MouseButtonPress: {
            QFont bold = m_links[i]->font();
            bold.setBold(true);
            m_links[i]->setFont(bold);
            break;
        }
        case QEvent::MouseButtonRelease: {
            QFont plain = m_links[i]->font();
            plain.setBold(false);
            m_links[i]->setFont(plain);
            // The link acts only if the button is released inside it, so dragging off the label
            // cancels the click.
            if (m_links[i]->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
                if (i == 0)
                    OpenWebAddress();
                else
                    WriteSupportMail();
            }
            break;
        }
        default:
            break;
        }
        return QDialog::eventFilter(watched, event);
    }
    // The maker label is found by its object name, not by a stored pointer.
    if (watched->objectName() == QLatin1String("imgVornic") && event->type() == QEvent::MouseButtonRelease) {
        OpenWebAddress();
        return true;
    }
    if (watched == m_info && event->type() == QEvent::MouseMove)
        HighlightLink(-1);
    return QDialog::eventFilter(watched, event);
}

// Runs for moves over the dialog's own area, outside the children, because mouse tracking is on.
void frmAbout::mouseMoveEvent(QMouseEvent* event)
{
    HighlightLink(-1);
    QDialog::mouseMoveEvent(event);
}

void frmAbout::paintEvent(QPaintEvent*)
{
    PaintGradient(this);
}

void frmAbout::keyPressEvent(QKeyEvent* event)
{
    // With Alt held, only O and P act, and any other Alt combination is ignored rather than
    // closing the dialog.
    if (event->modifiers() & Qt::AltModifier) {
        if (event->key() == Qt::Key_O)
            accept();
        else if (event->key() == Qt::Key_P)
            PrintInformation();
        return;
    }
    // Any other key closes the window (Escape and Enter included).
    if (event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control || event->key() == Qt::Key_Alt
        || event->key() == Qt::Key_Meta)
        return;
    accept();
}

void frmAbout::OpenWebAddress()
{
    volibrary::clsResourceOpen opener(&m_prompter);
    opener.OpenResourceHwnd(0, WebAddress(), true);
}

void frmAbout::PrintInformation()
{
    // Titled with the program's file name + " Application Components/Properties" and the
    // network user name.
    volibrary::PrintDialogs::PrintListView(
        this, *m_list, QCoreApplication::applicationName() + QStringLiteral(" Application Components/Properties"),
        volibrary::clsWinFunctions::GetCurrentUserName());
}

void frmAbout::WriteSupportMail()
{
    // To: the support address; subject "Tabulor:"; note "Application:=" + the program title +
    // CR LF + "Computer:=" + the machine name + CR LF CR LF CR LF + "Type in your email message
    // here..." + CR LF, handed to the mail composer.
    MailMessage message;
    message.to << SupportAddress();
    message.subject = QStringLiteral("Tabulor:");
    // The body ends with three line breaks, a placeholder line and a final CR LF.
    message.body = QStringLiteral("Application:=") + ProgramTitle() + QStringLiteral("\r\nComputer:=")
        + QSysInfo::machineHostName() + QStringLiteral("\r\n\r\n\r\nType in your email message here...\r\n");
    // When the composer reports failure, the user sees the unable-to-connect text under the
    // program title.
    if (!MailComposer().Compose(message))
        volibrary::ShowMessage(m_prompter, ProgramTitle(), ExportMailer::UnableToConnectText(),
                               volibrary::MessageIcon::Exclamation);
}

} // namespace tabulor::ui
