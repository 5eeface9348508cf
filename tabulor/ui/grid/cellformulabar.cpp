/*
 * An editing bar that works on one target cell of the grid. Opening the bar fixes that cell, saves
 * its colours in the shared settings and loads its value into the text box. OnKey filters what may
 * be typed, and the CellFormula engine applies, pastes and paints the formula. Formula mode is a
 * "Tag" property on the text box set to "Formula"; OnTextChanged, the "=" key and a successful
 * apply keep it up to date. An enabled Apply button means an edit not yet applied. Closing the bar
 * or retargeting it while Apply is enabled gives the old target its saved colours back.
 */
#include "ui/grid/cellformulabar.h"

#include "core/grid/resultsgrid.h"
#include "core/report/gridsettings.h"
#include "core/report/reportdefinition.h"
#include "ui/common/twips.h"

#include <volibrary/text/celltextcodec.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace tabulor::ui {

namespace {

const QString kFormulaTag = QStringLiteral("Formula");

// Strips trailing whitespace only. Example: " A + " becomes " A +".
QString TrimmedEnd(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

// Gives the last character after trimming both ends, or a null QChar when the text is empty or all
// spaces.
QChar LastTrimmed(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QChar() : trimmed.back();
}

} // namespace

CellFormulaBar::CellFormulaBar(GridToolsContext& context, QWidget* parent)
    : QWidget(parent)
    , m_ctx(context)
    , m_engine(context)
{
    setObjectName(QStringLiteral("picCellFormula"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    m_cell = new QLineEdit(this);
    m_cell->setObjectName(QStringLiteral("txtCell"));
    m_cell->setReadOnly(true);
    m_cell->setToolTip(QStringLiteral("Click here to locate this cell..."));
    m_cell->setAlignment(Qt::AlignCenter);
    m_cell->installEventFilter(this);
    layout->addWidget(m_cell);

    m_formula = new QLineEdit(this);
    m_formula->setObjectName(QStringLiteral("txtCellFormula"));
    m_formula->installEventFilter(this);
    connect(m_formula, &QLineEdit::textChanged, this, [this] { OnTextChanged(); });
    layout->addWidget(m_formula, 1);

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("tbrCellFormula"));
    m_toolbar->setIconSize(QSize(16, 16));
    // Entry i-1 describes button number i. m_buttons has four slots, so the button number is the
    // index and slot 0 stays null.
    const struct { QStyle::StandardPixmap icon; const char* tip; } buttons[] = {
        {QStyle::SP_DialogApplyButton, "Apply formula to cell..."},
        {QStyle::SP_FileDialogDetailedView, "Paste formula to other cells..."},
        {QStyle::SP_DialogCloseButton, "Close formula bar..."},
    };
    for (int i = 1; i <= 3; ++i) {
        auto* button = new QToolButton(m_toolbar);
        button->setObjectName(QStringLiteral("tbrCellFormulaButton%1").arg(i));
        button->setIcon(style()->standardIcon(buttons[i - 1].icon));
        button->setToolTip(QString::fromUtf8(buttons[i - 1].tip));
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, i] { RunButton(i); });
        m_toolbar->addWidget(button);
        m_buttons[i] = button;
    }
    layout->addWidget(m_toolbar);
    // Before the first use there is nothing to apply or paste.
    SetButtonEnabled(Apply, false);
    SetButtonEnabled(Paste, false);
    // Giving the bar focus puts the caret in the formula box.
    setFocusProxy(m_formula);
    hide();
}

bool CellFormulaBar::IsFormulaMode() const
{
    // The tag is set by OnTextChanged and by the "=" key, and cleared after a successful apply.
    return m_formula->property("Tag").toString() == kFormulaTag;
}

bool CellFormulaBar::IsButtonEnabled(int button) const
{
    // Numbers outside 1 to 3 report disabled. The range check keeps the index inside m_buttons.
    return button >= 1 && button <= 3 && m_buttons[button]->isEnabled();
}

void CellFormulaBar::SetButtonEnabled(int button, bool enabled)
{
    if (button >= 1 && button <= 3)
        m_buttons[button]->setEnabled(enabled);
}

void CellFormulaBar::SetText(const QString& text)
{
    m_formula->setText(text);
    // The caret goes to the end with nothing selected, so the next typed key appends.
    m_formula->end(false);
}

void CellFormulaBar::RunButton(int button)
{
    switch (button) {
    case Apply:
        ApplyFormula();
        break;
    case Paste:
        PasteFormula();
        break;
    case Close:
        ShowFormulaBar(false);
        break;
    default:
        break;
    }
}

void CellFormulaBar::CellFormulaAction()
{
    // While closed or not in formula mode, the action opens or retargets the bar on the current
    // cell instead of adding a reference.
    if (!m_open || !IsFormulaMode()) {
        ShowFormulaBar(true);
        return;
    }
    ResultsGrid& grid = m_ctx.grid;
    const QString ref = CellReference{grid.Row(), grid.Col()}.Text();
    QString text = m_formula->text();
    if (!text.trimmed().startsWith(u'='))
        text = QStringLiteral("=") + text;
    GridCellStyle style = grid.StyleAt(grid.Row(), grid.Col());
    style.textStyle = 1;
    grid.SetStyleAt(grid.Row(), grid.Col(), style);

    // The selection is replaced only if no "=" had to be added in front. Otherwise the reference
    // is appended, with " + " in between unless the text ends in an operator, a bracket or "=".
    // Example: "=5" becomes "=5 + " followed by the reference; "= " becomes "= " followed by the
    // reference.
    if (m_formula->hasSelectedText() && m_formula->text() == text) {
        m_formula->insert(ref);
        text = m_formula->text();
    } else {
        const QChar last = LastTrimmed(text);
        if (!text.isEmpty() && !QStringLiteral("+-*/=()").contains(last))
            text = TrimmedEnd(text).trimmed() + QStringLiteral(" + ");
        text = (text + ref).trimmed();
    }
    SetText(text);
    m_formula->setFocus();
}

void CellFormulaBar::ShowFormulaBar(bool visible)
{
    ResultsGrid& grid = m_ctx.grid;
    if (!visible) {
        // Closing an already closed bar does nothing, so OpenChanged(false) is not sent twice.
        if (!m_open)
            return;
        m_engine.MarkFormulaCells(m_formula->text(), -1, -1, 0);
        // Only an edit still pending puts the target's colours back. After a successful apply the
        // cell keeps its new looks.
        if (HasTarget() && IsButtonEnabled(Apply))
            m_engine.RestoreColours(m_targetRow, m_targetCol, m_ctx.settings.lngSavedCellForeColour,
                                    m_ctx.settings.lngSavedCellBackColour);
        m_open = false;
        hide();
        emit OpenChanged(false);
        return;
    }

    const bool wasOpen = m_open;
    m_open = true;
    show();
    emit OpenChanged(true);
    // An edit still pending on the previous target is abandoned: that cell gets its looks back.
    if (wasOpen && HasTarget() && IsButtonEnabled(Apply))
        m_engine.RestoreColours(m_targetRow, m_targetCol, m_ctx.settings.lngSavedCellForeColour,
                                m_ctx.settings.lngSavedCellBackColour);
    SetButtonEnabled(Apply, true);

    m_targetRow = grid.Row();
    m_targetCol = grid.Col();
    const QString ref = CellReference{m_targetRow, m_targetCol}.Text();
    // The cell box's tag holds "row.col". Example: row 3, column 2 gives "3.2".
    m_cell->setProperty("Tag", QStringLiteral("%1.%2").arg(m_targetRow).arg(m_targetCol));
    m_cell->setText(ref);
    const ColourPair colours = m_ctx.settings.Colours(CellKind::Formula);
    QPalette palette = m_cell->palette();
    palette.setColor(QPalette::Base, FromOleColour(colours.back));
    palette.setColor(QPalette::Text, FromOleColour(colours.fore));
    m_cell->setPalette(palette);
    // The colours are saved before PaintFormulaColours repaints the target, so they hold the
    // cell's own looks.
    m_ctx.settings.lngSavedCellForeColour = grid.CellForeColorAt(m_targetRow, m_targetCol);
    m_ctx.settings.lngSavedCellBackColour = grid.CellBackColorAt(m_targetRow, m_targetCol);

    const QString value = m_engine.GetCellValue(ref).trimmed();
    // An empty or zero cell starts as "= ". When this changes the text, textChanged runs
    // OnTextChanged, which sets the mode tag and the title before the tooltip below reads the
    // mode.
    SetText(value.isEmpty() || value == QStringLiteral("0") ? QStringLiteral("= ") : value);

    m_engine.PaintFormulaColours(m_targetRow, m_targetCol);
    SizeCellBox();
    m_formula->setToolTip(IsFormulaMode()
                              ? QStringLiteral("Click cells in the grid to build your formula...")
                              : QStringLiteral("Press the equals (=) key to activate formula mode..."));
    m_formula->setFocus();
}

void CellFormulaBar::SizeCellBox()
{
    // 240 twips (a sixth of an inch) of room is added to the width of the reference text.
    const int extra = TwipsToPixelsX(240, this);
    m_cell->setFixedWidth(m_cell->fontMetrics().horizontalAdvance(m_cell->text()) + extra);
}

void CellFormulaBar::OnTextChanged()
{
    // Any edit makes Apply available and Paste unavailable, since only an applied formula can be
    // pasted. Formula mode follows a leading "=" after trimming.
    SetButtonEnabled(Apply, true);
    SetButtonEnabled(Paste, false);
    const bool formula = m_formula->text().trimmed().startsWith(u'=');
    m_formula->setProperty("Tag", formula ? kFormulaTag : QString());
    emit TitleLabelChanged(formula ? QStringLiteral("Formula:") : QStringLiteral("Cell:"));
}

void CellFormulaBar::ApplyFormula()
{
    if (!HasTarget())
        return;
    m_engine.MarkFormulaCells(m_formula->text(), -1, -1, 0);
    // On success the mode tag is cleared and Apply is turned off, so closing the bar keeps the
    // cell's new looks. Paste becomes available. On failure the caret stays in the box for
    // correction.
    if (m_engine.ApplyCellFormula(m_targetRow, m_targetCol, m_formula->text(), false)) {
        m_formula->setProperty("Tag", QString());
        SetButtonEnabled(Apply, false);
        SetButtonEnabled(Paste, true);
        m_ctx.grid.SetTopRow(m_targetRow);
        m_ctx.FocusGrid();
    } else {
        SetButtonEnabled(Paste, false);
        m_formula->setFocus();
    }
}

void CellFormulaBar::PasteFormula()
{
    if (!HasTarget())
        return;
    m_engine.PasteCellFormula(m_targetRow, m_targetCol, m_formula->text());
}

void CellFormulaBar::LocateTarget()
{
    if (!HasTarget())
        return;
    // Returning to the target counts as a pending edit again, so closing restores its colours.
    SetButtonEnabled(Apply, true);
    ResultsGrid& grid = m_ctx.grid;
    grid.SetRow(m_targetRow);
    grid.SetCol(m_targetCol);
    m_engine.PaintFormulaColours(m_targetRow, m_targetCol);
    grid.SetTopRow(m_targetRow);
    grid.SetLeftCol(m_targetCol);
    m_formula->setFocus();
}

bool CellFormulaBar::eventFilter(QObject* watched, QEvent* event)
{
    // A double-click in the formula box closes the bar. A mouse press on the cell box returns to
    // the target cell. Both events are consumed.
    if (watched == m_formula) {
        if (event->type() == QEvent::KeyPress)
            return OnKey(static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::MouseButtonDblClick) {
            ShowFormulaBar(false);
            return true;
        }
    } else if (watched == m_cell && event->type() == QEvent::MouseButtonPress) {
        LocateTarget();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool CellFormulaBar::OnKey(QKeyEvent* event)
{
    // Returning true swallows the key; returning false lets QLineEdit handle it. Enter applies the
    // formula.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        RunButton(Apply);
        return true;
    }
    const QString typed = event->text();
    // Keys without text (arrows, Home, Delete, ...) edit as usual; Backspace too.
    if (typed.size() != 1 || event->key() == Qt::Key_Backspace || !typed[0].isPrint())
        return false;
    const QChar c = typed[0];
    const QString text = m_formula->text();
    const QChar decimalPoint = m_ctx.grid.TextCodec().DecimalPoint();

    if (c == u'(' || c == u')' || c.isDigit())
        return false;
    // A space is dropped only when the text already ends in one, so spaces never double.
    if (c == u' ')
        return !text.isEmpty() && text.back() == u' ';
    // A backslash is typed as "/". An operator straight after another operator or a decimal point
    // is dropped. Otherwise it gets spaces on both sides, or goes in bare when it replaces a
    // selection. Example: "= 5" followed by "*" becomes "= 5 * ".
    if (c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'\\') {
        const QChar op = c == u'\\' ? QChar(u'/') : c;
        const QChar last = LastTrimmed(text);
        if (last == u'*' || last == u'+' || last == u'-' || last == u'.' || last == u'/'
            || (last == decimalPoint && !last.isNull()))
            return true;
        if (m_formula->hasSelectedText())
            m_formula->insert(QString(op));
        else
            m_formula->insert(QStringLiteral(" %1 ").arg(op));
        return true;
    }
    // A decimal point directly after another one is dropped. Otherwise QLineEdit types it.
    if (c == u'.' || c == decimalPoint) {
        const QChar last = LastTrimmed(text);
        return last == u'.' || last == decimalPoint;
    }
    // The first "=" puts "= " in front and turns on formula mode. Any later "=" is dropped.
    if (c == u'=') {
        if (!text.contains(u'=')) {
            emit TitleLabelChanged(QStringLiteral("Formula:"));
            SetText(QStringLiteral("= ") + text);
            m_formula->setProperty("Tag", kFormulaTag);
        }
        return true;
    }
    // Outside formula mode, every other printable key types as usual.
    if (!IsFormulaMode())
        return false;
    // In formula mode, C goes in only after a digit and R only at the start or after a space or
    // one of + - * % =. Either is typed uppercase. Example: "= R3" followed by c gives "= R3C".
    // Every other printable key is dropped.
    if (c == u'C' || c == u'c') {
        if (!text.isEmpty() && text.back().isDigit())
            m_formula->insert(QStringLiteral("C"));
        return true;
    }
    if (c == u'R' || c == u'r') {
        if (text.isEmpty() || QStringLiteral(" +-*%=").contains(text.back()))
            m_formula->insert(QStringLiteral("R"));
        return true;
    }
    return true;
}

} // namespace tabulor::ui
