/*
 * Lays out the colour section of the grid page: a heading line, then one row per entry of
 * kColourRows with a back-colour button, a text-colour button and a sample label. m_colours is the
 * working copy: SetColours replaces it and repaints every row, Choose edits one half of one pair
 * through the Prompter and repaints that row, and Colours returns it for reading back. Colours are
 * kept as 32-bit values and turned into QColors with FromOleColour only for display.
 */
#include "ui/properties/propertiescolourrows.h"

#include "ui/common/twips.h"
#include "ui/properties/propertieschecklist.h"

#include <volibrary/system/prompter.h>

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace tabulor::ui {

namespace {

// Per row: the sample's text, the row label and the two button tooltips; an empty tip gives a
// button with no tooltip.
struct ColourRow
{
    const char* sample;
    const char* label;
    const char* backTip;
    const char* textTip;
};

// Rows 7 (Count) and 9 (Numeric) have no tooltips.
constexpr ColourRow kColourRows[PropertiesColourRows::Rows] = {
    {"Text", "Text search results: ", "Cell-Colour: Text search results", "Text-Colour: Text search results"},
    {"Sum", "Sum", "CellColour: SUM function", "TextColour: SUM function"},
    {"Average", "Average", "CellColour: AVERAGE function", "TextColour: AVERAGE function"},
    {"Sub-Total", "Sub-Total", "CellColour: SUB-TOTAL function", "TextColour: SUB-TOTAL function"},
    {"Grand-Total", "Grand-Total", "CellColour: GRAND-TOTAL function", "TextColour: GRAND-TOTAL function"},
    {"Max-Value", "Max-Value", "CellColour: MAX-VALUE function", "TextColour: MAX-VALUE function"},
    {"Min-Value", "Min-Value", "CellColour: MIN-VALUE function", "TextColour: MIN-VALUE function"},
    {"Count", "Count", "", ""},
    {"Formula", "Calculated cell results: ", "CellColour: Calculated cell results", "TextColour: Calculated cell results"},
    {"Numeric", "Numeric search results:", "", ""},
};

} // namespace

PropertiesColourRows::PropertiesColourRows(QGridLayout* grid, int firstLine, volibrary::Prompter* prompter,
                                           QObject* parent)
    : QObject(parent)
    , m_prompter(prompter)
{
    QWidget* page = grid->parentWidget();
    int line = firstLine;
    grid->addWidget(PropertiesHeading(QStringLiteral(" Cell "), page), line, 1);
    grid->addWidget(PropertiesHeading(QStringLiteral(" Text "), page), line, 2);
    grid->addWidget(PropertiesHeading(QStringLiteral(" Sample Colours "), page), line++, 3);
    for (int i = 0; i < Rows; ++i) {
        if (i == 1)
            grid->addWidget(PropertiesHeading(QStringLiteral("Function results: "), page), line++, 0);
        const ColourRow& row = kColourRows[i];
        grid->addWidget(new QLabel(QString::fromLatin1(row.label), page), line, 0);
        auto* back = new QPushButton(page);
        back->setObjectName(QStringLiteral("cmdCellBackColour%1").arg(i));
        back->setToolTip(QString::fromLatin1(row.backTip));
        // The size is given in twips and converted for this page; the text button copies the back
        // button's size, so both match.
        back->setFixedSize(TwipsToPixelsX(600, page), TwipsToPixelsY(280, page));
        auto* text = new QPushButton(page);
        text->setObjectName(QStringLiteral("cmdCellTextColour%1").arg(i));
        text->setToolTip(QString::fromLatin1(row.textTip));
        text->setFixedSize(back->size());
        auto* sample = new QLabel(QString::fromLatin1(row.sample), page);
        sample->setObjectName(QStringLiteral("LabelCell%1").arg(i));
        sample->setAlignment(Qt::AlignCenter);
        sample->setAutoFillBackground(true);
        sample->setMinimumWidth(TwipsToPixelsX(1500, page));
        // The row index is captured by value, and the bool picks which half of that row's pair
        // Choose edits.
        connect(back, &QPushButton::clicked, this, [this, i] { Choose(i, true); });
        connect(text, &QPushButton::clicked, this, [this, i] { Choose(i, false); });
        grid->addWidget(back, line, 1);
        grid->addWidget(text, line, 2);
        grid->addWidget(sample, line, 3);
        m_backButtons[std::size_t(i)] = back;
        m_textButtons[std::size_t(i)] = text;
        m_samples[std::size_t(i)] = sample;
        ++line;
    }
    m_nextLine = line;
}

void PropertiesColourRows::SetColours(const std::array<ColourPair, Rows>& colours)
{
    m_colours = colours;
    for (int i = 0; i < Rows; ++i)
        Show(i);
}

// The sample label fills its background (set up in the constructor), so its Window colour shows
// the back colour and WindowText the text colour. Each button is painted with its own colour
// through a style sheet, and the raw value is also kept in its "BackColor" property.
void PropertiesColourRows::Show(int row)
{
    const ColourPair pair = m_colours[std::size_t(row)];
    QLabel* sample = m_samples[std::size_t(row)];
    QPalette palette = sample->palette();
    palette.setColor(QPalette::Window, FromOleColour(pair.back));
    palette.setColor(QPalette::WindowText, FromOleColour(pair.fore));
    sample->setPalette(palette);
    const auto paint = [](QPushButton* button, std::uint32_t colour) {
        button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid palette(dark); }")
                                  .arg(FromOleColour(colour).name()));
        button->setProperty("BackColor", colour);
    };
    paint(m_textButtons[std::size_t(row)], pair.fore);
    paint(m_backButtons[std::size_t(row)], pair.back);
}

void PropertiesColourRows::Choose(int row, bool back)
{
    // Without a Prompter the colour buttons do nothing.
    if (!m_prompter)
        return;
    ColourPair& pair = m_colours[std::size_t(row)];
    const std::optional<std::uint32_t> chosen =
        m_prompter->Colour(back ? QStringLiteral("Tabulor: Cell back colour") : QStringLiteral("Tabulor: Cell text colour"),
                           back ? pair.back : pair.fore);
    if (!chosen)
        return;
    (back ? pair.back : pair.fore) = *chosen & 0xFFFFFFu;
    Show(row);
}

} // namespace tabulor::ui
