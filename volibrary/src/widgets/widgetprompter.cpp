/*
 * Answers the library's prompt requests with Qt standard dialogs parented to the stored widget. It
 * converts between the library's button, icon and result enums and Qt's, and between OLE colours
 * in 0x00BBGGRR form and QColor. Each dialog cancelled or closed without a choice maps to an empty
 * optional or, for a message box, to an escape answer. Constructing a prompter installs the widget
 * error window as ErrorReporter's display, unless a display is already set.
 */
#include <volibrary/widgets/widgetprompter.h>
#include <volibrary/widgets/errorwindow.h>

#include <volibrary/system/errorreporter.h>

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace volibrary {

namespace {

struct ButtonChoice
{
    QMessageBox::StandardButton button;
    MessageResult result;
};

// The order of the buttons here is the order in which request.defaultButton counts them: for
// YesNoCancel, index 1 is No. An enum value not handled by the switch falls back to a single OK
// button.
std::vector<ButtonChoice> ButtonsFor(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::OkOnly:
        return {{QMessageBox::Ok, MessageResult::Ok}};
    case MessageButtons::OkCancel:
        return {{QMessageBox::Ok, MessageResult::Ok}, {QMessageBox::Cancel, MessageResult::Cancel}};
    case MessageButtons::AbortRetryIgnore:
        return {{QMessageBox::Abort, MessageResult::Abort},
                {QMessageBox::Retry, MessageResult::Retry},
                {QMessageBox::Ignore, MessageResult::Ignore}};
    case MessageButtons::YesNoCancel:
        return {{QMessageBox::Yes, MessageResult::Yes},
                {QMessageBox::No, MessageResult::No},
                {QMessageBox::Cancel, MessageResult::Cancel}};
    case MessageButtons::YesNo:
        return {{QMessageBox::Yes, MessageResult::Yes}, {QMessageBox::No, MessageResult::No}};
    case MessageButtons::RetryCancel:
        return {{QMessageBox::Retry, MessageResult::Retry}, {QMessageBox::Cancel, MessageResult::Cancel}};
    }
    return {{QMessageBox::Ok, MessageResult::Ok}};
}

QMessageBox::Icon IconFor(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Exclamation:
        // The library's Exclamation corresponds to Qt's Warning icon.
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Which answer closing the box without a button means: Cancel when offered, else the only
// non-committal choice (No, Ignore) or OK.
MessageResult EscapeResult(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::OkOnly:
        return MessageResult::Ok;
    case MessageButtons::YesNo:
        return MessageResult::No;
    case MessageButtons::AbortRetryIgnore:
        return MessageResult::Ignore;
    default:
        return MessageResult::Cancel;
    }
}

// Reads the low byte as red, the next as green and the third as blue, and ignores the top byte.
// 0x0080C0FF gives red 0xFF, green 0xC0 and blue 0x80.
QColor FromOle(std::uint32_t ole) { return QColor(ole & 0xFF, (ole >> 8) & 0xFF, (ole >> 16) & 0xFF); }

std::uint32_t ToOle(const QColor& colour)
{
    return static_cast<std::uint32_t>(colour.red()) | (static_cast<std::uint32_t>(colour.green()) << 8)
        | (static_cast<std::uint32_t>(colour.blue()) << 16);
}

} // namespace

// Only the first prompter installs the window; later ones keep whatever display ErrorReporter
// already has.
WidgetPrompter::WidgetPrompter(QWidget* parent) : m_parent(parent)
{
    // A prompter with windows shows reports in the error window too.
    if (!ErrorReporter::HasWindow())
        ErrorWindow::Install();
}

WidgetPrompter::~WidgetPrompter() = default;

void WidgetPrompter::SetParent(QWidget* parent) { m_parent = parent; }

QWidget* WidgetPrompter::Parent() const { return m_parent.data(); }

// Converts a pipe-separated "description|patterns|description|patterns" filter into Qt name
// filters. "Query files (*.tqf)|*.tqf|All files|*.*" gives "Query files (*.tqf)" and "All files
// (*)". An unpaired trailing description is dropped, and *.* becomes * so that it matches files
// without an extension.
QStringList WidgetPrompter::NameFilters(const QString& pipeFilter)
{
    QStringList filters;
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        // A description that already shows its patterns ("Query files (*.tqf)") is not given
        // them twice; Qt filters by the patterns in the last brackets, so they are the real ones.
        QString description = parts.at(i).trimmed();
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        // Requires the bracket to come after the first character and to close at the end. A
        // description that begins with "(" is left unchanged.
        if (open > 0 && description.endsWith(QLatin1Char(')')))
            description = description.left(open).trimmed();
        filters << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

QString WidgetPrompter::DefaultSuffix(const QString& nameFilter)
{
    // The first pattern of the form "*.ext" decides; "*" and "*.*" give none.
    const qsizetype open = nameFilter.lastIndexOf(QLatin1Char('('));
    // With no bracket, the whole string is treated as the pattern list. The closing bracket is
    // dropped only if one is present.
    const QString patterns = open >= 0 ? nameFilter.mid(open + 1).chopped(nameFilter.endsWith(QLatin1Char(')')) ? 1 : 0)
                                       : nameFilter;
    for (const QString& pattern : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // For "*.tqf" the extension is "tqf". Wildcards in the rest of the pattern, as in "*.t?f",
        // give no suffix.
        const QString extension = pattern.mid(2);
        if (pattern.startsWith(QLatin1String("*.")) && !extension.isEmpty()
            && !extension.contains(QLatin1Char('*')) && !extension.contains(QLatin1Char('?')))
            return extension;
        return {};
    }
    return {};
}

MessageResult WidgetPrompter::Message(const MessageRequest& request)
{
    // Created without standard buttons so that only the ones from ButtonsFor are added, in their
    // defined order.
    QMessageBox box(IconFor(request.icon), request.title, request.text, QMessageBox::NoButton, m_parent);
    const std::vector<ButtonChoice> choices = ButtonsFor(request.buttons);
    std::vector<QAbstractButton*> buttons;
    for (const ButtonChoice& choice : choices)
        buttons.push_back(box.addButton(choice.button));
    if (request.defaultButton >= 0 && request.defaultButton < static_cast<int>(buttons.size()))
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons[static_cast<size_t>(request.defaultButton)]));
    box.exec();
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i])
            return choices[i].result;
    }
    // Reached when no button was clicked, as after Escape or the close box.
    return EscapeResult(request.buttons);
}

std::optional<QString> WidgetPrompter::Input(const InputRequest& request)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(m_parent, request.title, request.prompt, QLineEdit::Normal, request.defaultText, &ok);
    // Distinguishes cancelling from accepting an empty text, which returns an empty string.
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> WidgetPrompter::File(const FileRequest& request)
{
    QFileDialog dialog(m_parent, request.title, request.folder);
    const QStringList filters = NameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // filterIndex counts from 1, so 0 or any out-of-range value leaves the dialog's first
        // filter selected.
        const int index = request.filterIndex - 1;
        if (index >= 0 && index < filters.size())
            dialog.selectNameFilter(filters.at(index));
    }
    if (request.mode == FileRequest::Mode::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // A name typed without extension takes the one of the filter chosen.
        dialog.setDefaultSuffix(DefaultSuffix(dialog.selectedNameFilter()));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString& filter) { dialog.setDefaultSuffix(DefaultSuffix(filter)); });
        if (!request.overwritePrompt)
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // An accepted dialog with no selection is treated as cancelled. Only the first selected file
    // is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

// Goes through ErrorReporter, so the report appears in whatever display is installed, by default
// the one installed by the constructor.
void WidgetPrompter::AppError(const AppErrorReport& report) { ErrorReporter::DisplayAppError(report); }

std::optional<QString> WidgetPrompter::Folder(const QString& title, const QString& startFolder)
{
    const QString folder = QFileDialog::getExistingDirectory(m_parent, title, startFolder);
    // An empty path is how getExistingDirectory signals cancellation.
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<std::uint32_t> WidgetPrompter::Colour(const QString& title, std::uint32_t initialOleColour)
{
    const QColor colour = QColorDialog::getColor(FromOle(initialOleColour), m_parent, title);
    // QColorDialog returns an invalid colour when cancelled.
    if (!colour.isValid())
        return std::nullopt;
    return ToOle(colour);
}

std::optional<FontChoice> WidgetPrompter::Font(const QString& title, const FontChoice& initial)
{
    QFont font(initial.name);
    // A size of zero or less keeps the font's default point size.
    if (initial.size > 0)
        font.setPointSizeF(initial.size);
    font.setBold(initial.bold);
    font.setItalic(initial.italic);
    font.setUnderline(initial.underline);
    font.setStrikeOut(initial.strikeThrough);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, m_parent, title);
    if (!ok)
        return std::nullopt;
    return FontChoice{chosen.family(), chosen.pointSizeF(), chosen.bold(), chosen.italic(), chosen.underline(),
                      chosen.strikeOut()};
}

} // namespace volibrary
