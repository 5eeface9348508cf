/*
 * Builds one row of controls per report filter and keeps each row bound both ways to the filter's
 * FilterValue. Rebuild runs in a fixed order: ClearFilters, then AddRow for each n from 1 to the
 * filter count, then LayoutFilters. That order makes m_rows index n-1 match filter n.
 * LayoutFilters measures the rows in twips, hands the sizes to FilterPanelLayout, and converts the
 * placements back to pixels. The panel filters its children's events to handle several things:
 * label clicks and renames, select-all on focus, Return to refresh, and the per-type key rules.
 * Edits made while the window is Busy do not reach the models.
 */
#include "ui/filters/filterpanel.h"
#include "ui/common/typedkeyfilter.h"

#include "core/filters/filterkeyrules.h"
#include "core/filters/filterpanellayout.h"
#include "core/filters/filtervalue.h"
#include "core/filters/reportparameters.h"
#include "ui/filters/nullabledateedit.h"
#include "ui/common/twips.h"

#include <volibrary/system/prompter.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>
#include <QValidator>

namespace tabulor::ui {

namespace {

// Minimum height of the title strip in twips. LayoutFilters raises it when the caption's own
// height plus 4 pixels is taller.
constexpr int kTitleStripTwips = 330;
// Width in twips handed to the layout for each look-up or clear button. A row without that button
// passes 0 instead.
constexpr int kButtonTwips = 330;

class GradientStrip : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Draws the title strip's background. The caption label is a child of the strip and is drawn
    // over it.
    void paintEvent(QPaintEvent*) override
    {
        // From the highlight-text colour at the top left to the highlight colour a fifth of the
        // way across and down, and the highlight colour beyond.
        QPainter painter(this);
        // The gradient vector ends at a fifth of the width and height. On a 500×30 strip it
        // reaches Highlight at (100,6), and the default pad spread fills the rest with Highlight.
        QLinearGradient gradient(QPointF(0, 0), QPointF(width() * 0.2, height() * 0.2));
        gradient.setColorAt(0, palette().color(QPalette::HighlightedText));
        gradient.setColorAt(1, palette().color(QPalette::Highlight));
        painter.fillRect(rect(), gradient);
    }
};

} // namespace

FilterPanel::FilterPanel(volibrary::Prompter& prompter, QWidget* parent)
    : QWidget(parent)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("picParameter"));
    // Lets the panel itself take focus; focusInEvent then hands the focus on to the first filter.
    setFocusPolicy(Qt::StrongFocus);
    m_titleStrip = new GradientStrip(this);
    m_titleStrip->setObjectName(QStringLiteral("picParameterTitle"));
    m_title = new QLabel(m_titleStrip);
    m_title->setObjectName(QStringLiteral("lblParameterTitle"));
    m_title->setText(QStringLiteral("Change report filters below, then press the \"Refresh\" button to activate..."));
    // The strip runs from the highlight-text colour into the highlight colour: a dark caption
    // stays readable over both ends.
    QPalette titlePalette = m_title->palette();
    // The caption takes the panel's Text colour, not the strip's default WindowText.
    titlePalette.setColor(QPalette::WindowText, palette().color(QPalette::Text));
    m_title->setPalette(titlePalette);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
}

FilterPanel::~FilterPanel() = default;

int FilterPanel::KeyPressTypeFor(long dataType)
{
    return FilterKeyRules::KeyPressTypeFor(dataType);
}

namespace {

// Pasted, dropped and programmatic text passes the same key rules as typed keys, one character
// at a time: the text inserted since the last accepted text is fed through ValidateKeyPress as
// if it were typed there. (Typed keys are already filtered and come through unchanged.)
class KeyPressTextValidator : public QValidator
{
public:
    // m_previous starts as the box's text, and textChanged updates it to each text the box takes.
    // validate compares the edit against that text.
    KeyPressTextValidator(int keyPressType, QLineEdit* box)
        : QValidator(box)
        , m_type(keyPressType)
        , m_previous(box->text())
    {
        connect(box, &QLineEdit::textChanged, this, [this](const QString& text) { m_previous = text; });
    }

    // Finds what was inserted: the longest common prefix, then a common suffix that does not
    // overlap it. Example: before "12", input "1ab2" gives prefix 1, suffix 1, inserted "ab", head
    // "1", tail "2".
    State validate(QString& input, int& pos) const override
    {
        const QString& before = m_previous;
        qsizetype prefix = 0;
        while (prefix < before.size() && prefix < input.size() && before[prefix] == input[prefix])
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < before.size() - prefix && suffix < input.size() - prefix
               && before[before.size() - 1 - suffix] == input[input.size() - 1 - suffix])
            ++suffix;
        const QString inserted = input.mid(prefix, input.size() - prefix - suffix);
        // Pure deletions insert nothing and pass unchanged.
        if (inserted.isEmpty())
            return Acceptable;
        const QString head = input.left(prefix);
        const QString tail = input.right(suffix);
        // The text becomes head + whatever Accepted keeps of the insertion + tail, with the cursor
        // after the kept part. validate always returns Acceptable, so an edit is never refused as
        // a whole.
        const QString accepted = FilterKeyRules::Accepted(head, inserted, tail, m_type);
        input = head + accepted + tail;
        pos = int(prefix + accepted.size());
        return Acceptable;
    }

private:
    int m_type;
    QString m_previous;
};

} // namespace

void FilterPanel::SetLookupAvailable(bool available)
{
    // Stored so that rows built later start in the same enabled state.
    m_lookupAvailable = available;
    for (const Row& row : m_rows)
        if (row.browse)
            row.browse->setEnabled(available);
}

void FilterPanel::ClearFilters()
{
    // The controls are children of the panel and would stay until the panel dies. Deleting them
    // here also ends the model bindings that use them as context.
    for (Row& row : m_rows) {
        delete row.label;
        delete row.input;
        delete row.browse;
        delete row.clear;
    }
    m_rows.clear();
    m_params = nullptr;
}

void FilterPanel::Rebuild(ReportParameters& params, const std::function<FilterValue&(int)>& valueOf)
{
    ClearFilters();
    m_params = &params;
    for (int n = 1; n <= params.Count(); ++n)
        AddRow(n, &valueOf(n));
    LayoutFilters();
}

// Relies on being called for n = 1, 2, … in order, so that the row lands at index n-1. The clear
// button and RowOf depend on this.
void FilterPanel::AddRow(int n, FilterValue* value)
{
    const clsTabulorParam& param = value->Param();
    Row row;
    row.value = value;
    row.label = new QLabel(param.DisplayLabel(), this);
    row.label->setObjectName(QStringLiteral("lblObject%1").arg(n));
    QFont labelFont = row.label->font();
    labelFont.setPointSizeF(9.75);
    labelFont.setBold(true);
    row.label->setFont(labelFont);
    row.label->installEventFilter(this);

    switch (FilterValue::KindOf(param)) {
    case FilterValue::Kind::Text: {
        auto* box = new QLineEdit(param.InputText(), this);
        box->setObjectName(QStringLiteral("txtObject%1").arg(n));
        // The data type is kept on the box; eventFilter reads it back to choose the key rules for
        // typed characters.
        box->setProperty("Tag", qlonglong(param.DataType()));
        box->setValidator(new KeyPressTextValidator(KeyPressTypeFor(param.DataType()), box));
        connect(box, &QLineEdit::textChanged, this, [this, value](const QString& text) {
            if (!Busy())
                value->SetText(text);
        });
        // Model-to-box direction. The early return skips changes that came from this box's own
        // edit, so the text and cursor are not reset under the user.
        connect(value, &FilterValue::Changed, box, [box, value] {
            if (box->text() == value->Text())
                return;
            // A value set by the program (a look-up pick, Clear) is shown as it is: the key
            // rules are for what the user types, pastes or drops.
            const QValidator* rules = box->validator();
            // The validator stays a child of the box, so detaching it for one setText does not
            // destroy it.
            box->setValidator(nullptr);
            box->setText(value->Text());
            box->setValidator(rules);
        });
        row.input = box;
        break;
    }
    case FilterValue::Kind::Date: {
        auto* picker = new NullableDateEdit(this);
        picker->setObjectName(QStringLiteral("dtpObject%1").arg(n));
        picker->setToolTip(QStringLiteral("Click on the down arrow for calendar..."));
        picker->SetValue(param.InputDate());
        // The picker's inner fields get the filter too, so focus and Return there reach
        // eventFilter. RowOf maps them back to this row when their parent is the picker.
        picker->DateField()->installEventFilter(this);
        picker->CheckField()->installEventFilter(this);
        connect(picker, &NullableDateEdit::ValueChanged, this, [this, picker, value] {
            if (!Busy())
                value->SetDate(picker->Value());
        });
        connect(value, &FilterValue::Changed, picker, [picker, value] { picker->SetValue(value->Date()); });
        row.input = picker;
        break;
    }
    case FilterValue::Kind::Check: {
        auto* box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("chkObject%1").arg(n));
        box->setToolTip(QStringLiteral("Click here to include this filter..."));
        box->setChecked(param.InputChecked());
        // The box maps to 1 or 0; the model-to-box binding below treats only 1 as ticked.
        connect(box, &QCheckBox::toggled, this, [this, value](bool on) {
            if (!Busy())
                value->SetCheckValue(on ? 1 : 0);
        });
        connect(value, &FilterValue::Changed, box, [box, value] { box->setChecked(value->CheckValue() == 1); });
        row.input = box;
        break;
    }
    }
    row.input->installEventFilter(this);

    if (param.HasBrowseButton()) {
        row.browse = new QToolButton(this);
        row.browse->setObjectName(QStringLiteral("cmdBrowse%1").arg(n));
        row.browse->setText(QStringLiteral("..."));
        row.browse->setToolTip(param.BrowseToolTip().isEmpty() ? QStringLiteral("Parameter value lookup")
                                                               : param.BrowseToolTip());
        row.browse->setEnabled(m_lookupAvailable);
        // The panel only announces the request with the filter's number; running the look-up is
        // left to whoever listens.
        connect(row.browse, &QToolButton::clicked, this, [this, n] { emit LookupRequested(n); });
    }
    if (param.HasClearButton()) {
        row.clear = new QToolButton(this);
        row.clear->setObjectName(QStringLiteral("cmdClear%1").arg(n));
        row.clear->setText(QStringLiteral("X"));
        row.clear->setToolTip(QStringLiteral("Clear parameter value"));
        connect(row.clear, &QToolButton::clicked, this, [this, n] {
            // The row is looked up at click time rather than captured, because m_rows can
            // reallocate as later rows are pushed.
            Row& r = m_rows[std::size_t(n - 1)];
            r.value->Clear();
            r.input->setFocus();
        });
    }
    m_rows.push_back(row);
}

void FilterPanel::LayoutFilters()
{
    std::vector<FilterPanelLayout::Sizes> sizes;
    int labelHeight = 0;
    for (const Row& row : m_rows) {
        const clsTabulorParam& param = row.value->Param();
        row.label->adjustSize();
        FilterPanelLayout::Sizes s;
        s.labelWidth = PixelsToTwipsX(row.label->sizeHint().width(), this);
        labelHeight = std::max(labelHeight, PixelsToTwipsY(row.label->sizeHint().height(), this));
        // A parameter without a positive size gets 1935 × 360 twips.
        s.inputWidth = param.InputWidth() > 0 ? param.InputWidth() : 1935;
        s.inputHeight = param.InputHeight() > 0 ? param.InputHeight() : 360;
        if (FilterValue::KindOf(param) != FilterValue::Kind::Text) {
            // Pickers and tick boxes keep their natural size.
            s.inputWidth = std::max(PixelsToTwipsX(row.input->sizeHint().width(), this),
                                    FilterValue::KindOf(param) == FilterValue::Kind::Date ? 1935 : 0);
            s.inputHeight = std::max(360, PixelsToTwipsY(row.input->sizeHint().height(), this));
        }
        s.browseWidth = row.browse ? kButtonTwips : 0;
        s.clearWidth = row.clear ? kButtonTwips : 0;
        sizes.push_back(s);
    }
    const int stripHeight = std::max(kTitleStripTwips, PixelsToTwipsY(m_title->sizeHint().height() + 4, this));
    const FilterPanelLayout::Result layout = FilterPanelLayout::Compute(stripHeight, labelHeight, sizes);

    const auto place = [this](QWidget* widget, const FilterPanelLayout::Rect& r) {
        if (!widget)
            return;
        widget->setGeometry(TwipsToPixelsX(r.left, this), TwipsToPixelsY(r.top, this),
                            TwipsToPixelsX(r.width, this), TwipsToPixelsY(r.height, this));
        widget->show();
    };
    QWidget* previous = nullptr;
    // Tab order runs input, look-up, clear, row after row. Labels and absent buttons are skipped
    // without breaking the chain.
    const auto chain = [&previous](QWidget* widget) {
        if (!widget)
            return;
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    };
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        const FilterPanelLayout::Placement& p = layout.filters[i];
        place(row.label, p.label);
        place(row.input, p.input);
        place(row.browse, p.browse);
        place(row.clear, p.clear);
        chain(row.input);
        chain(row.browse);
        chain(row.clear);
    }
    m_titleStrip->setGeometry(0, 0, width(), TwipsToPixelsY(stripHeight, this));
    m_title->setGeometry(6, 0, std::max(0, width() - 6), m_titleStrip->height());
    // With no filters the panel collapses to zero height.
    setFixedHeight(m_rows.empty() ? 0 : TwipsToPixelsY(layout.panelHeight, this));
    update();
}

QWidget* FilterPanel::InputControl(int n) const
{
    if (n < 1 || n > int(m_rows.size()))
        return nullptr;
    return m_rows[std::size_t(n - 1)].input;
}

QWidget* FilterPanel::LastFocusable() const
{
    if (m_rows.empty())
        return nullptr;
    const Row& row = m_rows.back();
    // The last tab stop of the last row: its clear button, else its look-up button, else its
    // input.
    return row.clear ? row.clear : row.browse ? row.browse : row.input;
}

void FilterPanel::FocusFirstFilter()
{
    if (QWidget* input = InputControl(1))
        input->setFocus();
}

int FilterPanel::RowOf(QObject* object) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        // Matches the label, the input, or a direct child of the input, and returns the 1-based
        // row number. Any other object yields 0.
        if (object == row.label || object == row.input
            || (row.input && object->parent() == row.input))
            return int(i) + 1;
    }
    return 0;
}

bool FilterPanel::eventFilter(QObject* watched, QEvent* event)
{
    const int n = RowOf(watched);
    if (n == 0)
        return QWidget::eventFilter(watched, event);
    Row& row = m_rows[std::size_t(n - 1)];
    if (watched == row.label) {
        // On a label, double-click renames and a single release acts as a click. Both are
        // consumed; other label events pass on.
        if (event->type() == QEvent::MouseButtonDblClick) {
            RenameLabel(n);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            LabelClicked(n);
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(row.input); box && watched == box)
            QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
        emit ControlFocused(row.input);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Return or Enter in any filter control requests a refresh and is consumed.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        emit RefreshRequested();
        return true;
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box || key->text().size() != 1 || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const QChar typed = key->text().at(0);
    // Control characters other than backspace (8) bypass the key rules, as do Ctrl/Alt chords and
    // multi-character text.
    if (typed.unicode() < 32 && typed.unicode() != 8)
        return false;
    return FilterTypedKey(box, typed, KeyPressTypeFor(box->property("Tag").toLongLong()));
}

void FilterPanel::LabelClicked(int n)
{
    Row& row = m_rows[std::size_t(n - 1)];
    if (auto* box = qobject_cast<QCheckBox*>(row.input))
        row.value->SetCheckValue(box->isChecked() ? 0 : 1);
    row.input->setFocus();
}

void FilterPanel::RenameLabel(int n)
{
    Row& row = m_rows[std::size_t(n - 1)];
    clsTabulorParam& param = row.value->Param();
    const QString label = param.DisplayLabel();
    volibrary::InputRequest request;
    request.title = QStringLiteral("Rename label:  [") + label + QLatin1Char(']');
    request.prompt = QStringLiteral("Type in a suitable name to replace label:  [") + label
        + QStringLiteral("]  in the dialog box below...\n\n");
    request.defaultText = label;
    const std::optional<QString> answer = m_prompter.Input(request);
    if (!answer)
        return;
    const QString renamed = answer->trimmed();
    // A cancelled, blank or unchanged answer keeps the label. A new one triggers a re-layout,
    // since the label's width can change.
    if (renamed.isEmpty() || renamed == label)
        return;
    param.SetDisplayLabel(renamed);
    row.label->setText(renamed);
    LayoutFilters();
}

void FilterPanel::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // While busy, or with no filters, the focus stays on the panel.
    if (!Busy() && !m_rows.empty())
        FocusFirstFilter();
}

void FilterPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Same gradient geometry as the title strip, but starting from the Window colour.
    QLinearGradient gradient(QPointF(0, 0), QPointF(width() * 0.2, height() * 0.2));
    gradient.setColorAt(0, palette().color(QPalette::Window));
    gradient.setColorAt(1, palette().color(QPalette::Highlight));
    painter.fillRect(rect(), gradient);
}

} // namespace tabulor::ui
