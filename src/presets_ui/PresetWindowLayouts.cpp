/*
 * Sets bounds and fonts for the save, replace and no-bank panels, the freezer, the info panel and
 * the browser. Each size is a fraction of the container's current width or height, rounded to
 * whole pixels. Each layout function reads its container's size, places the parts and keeps no
 * state between calls. Button widths come from changeWidthToFitText, so a button's text must be
 * set before layout. The header and caption helpers name columns and fields through TRANS.
 */
#include "presets_ui/PresetWindowLayouts.h"
#include "controls/ButtonsListBox.h"
#include "presets_ui/PresetInfoComponent.h"
#include "presets_ui/PresetsBanksTreeComponent.h"
#include "presets_ui/PresetsBrowserTabbedComponent.h"
#include "presets_ui/RecentPresetsTableComponent.h"

#include <cmath>

namespace corvel
{
namespace
{
    // Rounds to the nearest pixel: 0.0178 of a 450-wide dialog is 8.01, which gives 8.
    int scaled (float fraction, int size)
    {
        return juce::roundToInt (fraction * (float) size);
    }

    /** A button's width when fitted to the height; the button keeps its position. */
    int fitToHeight (juce::TextButton& button, int height)
    {
        // This resizes the button in place. The width read back is what callers clamp, and their
        // own setBounds then sets the final height and position.
        button.changeWidthToFitText (height);
        return button.getWidth();
    }

    void sizeTable (PresetsTable& table, int rowHeight)
    {
        auto& list = table.getListBox();
        // The row height is kept at 1 or more for a very short browser, while the header may be 0
        // tall.
        list.setRowHeight (juce::jmax (1, rowHeight));
        list.setHeaderHeight (rowHeight);
    }
}

void layoutSaveForm (juce::Component& dialog, const SaveFormParts& p)
{
    const int w = dialog.getWidth(), h = dialog.getHeight();
    // Worked for a 450 by 300 dialog: margin 8, labelMargin 5, half 225, column 209; unit 5,
    // labelHeight 15, gap 8, editorHeight 22.
    const int margin = scaled (0.0178f, w), labelMargin = scaled (0.011f, w), half = scaled (0.5f, w);
    const int column = half - 2 * margin;
    const int unit = scaled (0.0167f, h), labelHeight = 3 * unit, gap = scaled (0.0267f, h);
    const int editorHeight = scaled (0.073f, h);

    // A unit of 0 would give a zero-height font, so 0.1 keeps it positive.
    const juce::Font font (unit == 0 ? 0.1f : (float) labelHeight);

    for (auto* label : { &p.nameLabel, &p.authorLabel, &p.descriptionLabel, &p.bankLabel })
        label->setFont (font);

    for (auto* editor : { &p.nameEditor, &p.authorEditor, &p.descriptionEditor })
        editor->applyFontToAllText (font);

    // With the example, the second row starts at 15 + 22 + 16 = 53 and the tree at 69, one pixel
    // under the bank label. treeHeight is 300 - 69 - 40 = 191, which leaves eight units for the
    // button row.
    const int secondRowY = labelHeight + editorHeight + 2 * gap;
    const int treeY = editorHeight + 2 * gap + 2 * labelHeight + 1;
    const int treeHeight = h - treeY - 8 * unit;

    p.nameLabel.setBounds (labelMargin, gap, column, labelHeight);
    p.nameEditor.setBounds (margin, gap + labelHeight + 1, column, editorHeight);
    p.bankLabel.setBounds (labelMargin, secondRowY, column, labelHeight);

    if (p.banksTree != nullptr)
    {
        p.banksTree->setBounds (margin, treeY, column, treeHeight);
        // Tree items are one and a half label heights tall, so they follow the dialog's size.
        p.banksTree->getFileTree().setItemHeight (juce::roundToInt (1.5f * (float) labelHeight));
    }

    p.authorLabel.setBounds (half + labelMargin, gap, column, labelHeight);
    p.authorEditor.setBounds (half + margin, gap + labelHeight + 1, column, editorHeight);
    p.descriptionLabel.setBounds (half + labelMargin, secondRowY, column, labelHeight);
    p.descriptionEditor.setBounds (half + margin, treeY, column, treeHeight);

    // The button row under the tree: save right-aligned, cancel left of it, new bank at the left.
    const int treeBottom = treeY + juce::jmax (0, treeHeight);
    // In the example treeBottom is 260, so the row starts at 268 and is max(0, 40 - 16) = 24 tall.
    // The buttons' widths are fitted to buttonHeight 26, while they are placed rowHeight tall.
    const int rowY = treeBottom + gap;
    const int rowHeight = juce::jmax (0, juce::jmax (0, h - treeBottom) - 2 * gap);
    const int buttonHeight = scaled (0.087f, h);
    int room = juce::jmax (0, w - 2 * margin);

    // Right-aligns the button in the current room, clips its fitted width to that room, and
    // returns the width so the caller can shrink the room.
    auto placeAtRight = [&] (juce::TextButton& button)
    {
        const int width = juce::jmin (fitToHeight (button, buttonHeight), room);
        button.setBounds (margin + room - width, rowY, width, rowHeight);
        return width;
    };

    // Save takes the rightmost place; the room then loses save's width plus half a margin, so
    // cancel sits just left of it. With room 434 and save 60 wide, 370 remain.
    room = juce::jmax (0, room - placeAtRight (p.saveButton) - margin / 2);
    // Cancel's width never exceeds the room, so the room stays 0 or more. With cancel 70 wide it
    // sits at 308, and new bank may use up to 300 pixels from the left margin.
    room -= placeAtRight (p.cancelButton);
    p.newBankButton.setBounds (margin, rowY, juce::jmin (fitToHeight (p.newBankButton, buttonHeight), room), rowHeight);
}

int getCreateBankPanelHeight (const juce::Component& dialog)
{
    // For a 300-pixel dialog, 0.127 * 300 = 38.1 gives 38.
    return juce::roundToInt (0.127f * (float) dialog.getHeight());
}

void layoutReplacePanel (juce::Component& dialog, juce::Label& existsLabel, juce::Label& questionLabel,
                         juce::TextButton& cancelButton, juce::TextButton& replaceButton)
{
    const int w = dialog.getWidth(), h = dialog.getHeight();
    // For h = 300, a line is 24 pixels, so the first label sits at 48 and the question at 80, both
    // in a 21.6-pixel font.
    const int line = scaled (0.08f, h);

    existsLabel.setBounds (0, 2 * line, w, line);
    questionLabel.setBounds (0, scaled (0.267f, h), w, line);
    existsLabel.setFont (juce::Font (0.9f * (float) line));
    questionLabel.setFont (juce::Font (0.9f * (float) line));

    // This is the only fixed size in the panel; the buttons' height does not change with the
    // dialog's.
    constexpr int buttonHeight = 26;
    const int cancelWidth = fitToHeight (cancelButton, buttonHeight);
    const int replaceWidth = fitToHeight (replaceButton, buttonHeight);
    const int gap = scaled (0.0178f, w), middle = scaled (0.5f, w), y = scaled (0.5f, h);

    // Cancel ends gap pixels left of the middle and replace starts gap pixels right of it. With w
    // = 450, cancel ends at 217 and replace starts at 233, at y 150.
    cancelButton.setBounds (middle - gap - cancelWidth, y, cancelWidth, buttonHeight);
    replaceButton.setBounds (middle + gap, y, replaceWidth, buttonHeight);
}

void layoutNoBankPanel (juce::Component& dialog, juce::Label& noBankLabel, juce::Label& pleaseSelectLabel,
                        juce::TextButton& okButton)
{
    const int w = dialog.getWidth(), h = dialog.getHeight();
    // c is the line and button height, d the horizontal margin and e the message label's height.
    // For 450 by 300 they are 24, 10 and 16.
    const int c = scaled (0.08f, h), d = scaled (0.022f, w), e = scaled (0.053f, h);

    noBankLabel.setBounds (d, 2 * c, w - d, e);
    noBankLabel.setFont (juce::Font (0.9f * (float) e));

    // The hint is a sentence: it wraps over the room down to the button, in the message's
    // font (twice that size it would not fit one line of any language).
    const int hintY = scaled (0.267f, h), okY = scaled (0.7f, h);
    // In the example the hint runs from x 40, 370 wide, from y 80 down to 12 pixels above the OK
    // button at 210, so it is 118 tall. jmax keeps at least two label heights even when that room
    // is smaller.
    pleaseSelectLabel.setBounds (4 * d, hintY, juce::jmax (0, w - 8 * d), juce::jmax (2 * e, okY - c / 2 - hintY));
    // 0.9 * 16 = 14.4. jmax keeps the font positive when e rounds to 0.
    pleaseSelectLabel.setFont (juce::Font (juce::jmax (0.1f, 0.9f * (float) e)));

    // At least as wide as "OK" needs in the language shown, centred.
    const int okWidth = juce::jmin (w, juce::jmax (6 * d, fitToHeight (okButton, c)));
    okButton.setBounds (scaled (0.5f, w) - okWidth / 2, okY, okWidth, c);
}

void layoutFreezer (juce::Component& freezer, juce::Label& hint, ButtonsListBox& list, const FreezerButtons& buttons)
{
    const int w = freezer.getWidth(), h = freezer.getHeight();
    // For a 300 by 400 freezer: f = 13, so the hint is 52 tall in a 19.5 font; rest 348, r 5,
    // buttons 29, inner 274, buttonArea min(348, 20 + 58) = 78.
    const int f = scaled (0.033f, h);
    const int hintHeight = juce::jmin (4 * f, h);

    hint.setBounds (0, 0, w, hintHeight);
    hint.setFont (juce::Font (1.5f * (float) f));

    const int rest = juce::jmax (0, h - hintHeight);
    const int r = scaled (0.013f, h), buttonHeight = scaled (0.073f, h);
    const int inner = juce::jmax (0, w - 2 * f);
    const int buttonArea = juce::jmin (rest, 4 * r + 2 * buttonHeight);

    // The rows' height first: the list lays its rows out at its new size once.
    list.setPreferredRowHeight (2 * f);
    list.setBounds (f + r, hintHeight, juce::jmax (0, inner - r), rest - buttonArea);
    // setBounds calls resized only when the size changes, so this call lays out the rows at the
    // new row height even when the list kept its size.
    list.resized();

    // The column is the widest of the two default buttons' best widths and half the inner width
    // less r, clipped to inner. With best widths 100 and 90 that is (274 - 5) / 2 = 134, so rightX
    // is 153 and the left buttons are 135 wide.
    const int columnWidth = juce::jmin (inner, juce::jmax (buttons.saveAsDefault.getBestWidthForHeight (buttonHeight),
                                                           buttons.recallDefault.getBestWidthForHeight (buttonHeight),
                                                           (inner - r) / 2));
    const int rightX = f + inner - columnWidth;
    const int leftWidth = juce::jmax (0, inner - columnWidth - r);

    // Rows from the top of the button area, a margin of r kept free at the bottom.
    int y = hintHeight + rest - buttonArea;
    int left = buttonArea;
    // Takes up to wanted pixels from what is left of the button area, moves y down by the amount
    // taken and returns it. Rows therefore shrink rather than overflow when the area is short.
    auto advance = [&] (int wanted)
    {
        const int taken = juce::jmin (wanted, left);
        y += taken;
        left -= taken;
        return taken;
    };

    advance (2 * r);
    // The bottom margin is taken off before the rows, so the second row, which takes whatever is
    // left, stops r above the bottom.
    left = juce::jmax (0, left - r);
    const int firstY = y, firstHeight = advance (buttonHeight);
    advance (r);
    // In the example, y starts at 322: first row at 332, 29 tall; second row at 366, 29 tall; it
    // ends at 395, leaving 5 free.
    const int secondY = y, secondHeight = left;

    buttons.clearAll.setBounds (f, firstY, leftWidth, firstHeight);
    buttons.saveAsDefault.setBounds (rightX, firstY, columnWidth, firstHeight);
    buttons.close.setBounds (f, secondY, leftWidth, secondHeight);
    buttons.recallDefault.setBounds (rightX, secondY, columnWidth, secondHeight);
}

void layoutInfoPanel (PresetInfoComponent& info, const std::array<InfoRow, 3>& rows, juce::TextEditor& descriptionValue)
{
    const int w = info.getWidth(), h = info.getHeight();
    // In double precision, so that a font of 25 gives rows of exactly 30.
    const double fontRow = 1.2 * (double) info.getFontHeight();
    // ceil rounds up, so a font of 14 gives 16.8 and rows of 17.
    const int rowHeight = fontRow > 0.0 ? (int) std::ceil (fontRow) : 20;
    // The gap is a tenth of a row, never under 2: rows of 30 give 3, rows of 17 give 2.
    const int gap = juce::jmax (2, rowHeight / 10);
    const int available = juce::jmax (0, h - 2 * gap);
    const int half = (int) (0.5f * (float) juce::jmax (0, w));

    const auto labelFont = rows[0].label.getFont();
    int labelWidth = 0;

    for (auto& row : rows)
        labelWidth = juce::jmax (labelWidth, (int) std::ceil (labelFont.getStringWidthFloat (row.label.getText())));

    // The widest caption gets one row height of padding, capped at half the width, so half -
    // labelWidth never goes negative.
    labelWidth = juce::jmin (labelWidth + rowHeight, half);

    int y = gap, left = available;

    // Each row and gap takes at most what is left. For h = 100, rows 30 and gap 3: rows at 3, 36
    // and 69, and the last is cut to 28.
    for (size_t i = 0; i < rows.size(); ++i)
    {
        if (i > 0)
        {
            const int step = juce::jmin (gap, left);
            y += step;
            left -= step;
        }

        const int height = juce::jmin (rowHeight, left);
        rows[i].label.setBounds (0, y, labelWidth, height);
        rows[i].value.setBounds (labelWidth, y, half - labelWidth, height);
        y += height;
        left -= height;
    }

    // Capping the gap at the right half's width keeps the description's width 0 or more.
    const int descriptionGap = juce::jmin (gap, w - half);
    descriptionValue.setBounds (half + descriptionGap, gap, (w - half) - descriptionGap, available);
}

void layoutBrowser (PresetsBrowserTabbedComponent& browser, juce::TextEditor& searchBox, juce::Button& clearButton,
                    juce::Drawable& searchIcon, RecentPresetsTableComponent& recentPage)
{
    const int w = browser.getWidth(), h = browser.getHeight();
    const int rowHeight = scaled (0.07f, h);
    // The search box is aligned to the recent page's right edge, not the browser's.
    const int right = recentPage.getRight();

    // For an 800 by 500 browser: rows 35 tall, search box 136 wide starting 160 left of that edge,
    // font 30.
    searchBox.setBounds (right - scaled (0.2f, w), 0, scaled (0.17f, w), rowHeight);
    const int searchFont = scaled (0.0596f, h);
    // The same guard as in the save form: a zero font height becomes 0.1.
    searchBox.applyFontToAllText (juce::Font (searchFont == 0 ? 0.1f : (float) searchFont));

    const int clearSize = scaled (0.0276f, w);
    clearButton.setBounds (right - clearSize - 1, scaled (0.007f, h), clearSize, clearSize);

    // The icon, 42 by 21 in the example, is fitted just left of the search box.
    const int iconWidth = scaled (0.052f, w), iconHeight = scaled (0.042f, h);

    // Skipped when either size rounds to 0, which leaves the icon's previous transform.
    if (iconWidth > 0 && iconHeight > 0)
        searchIcon.setTransformToFit ({ (float) (searchBox.getX() - iconWidth), (float) scaled (0.0175f, h),
                                        (float) iconWidth, (float) iconHeight },
                                      juce::RectanglePlacement::centred);

    // Every page's tree items, table rows and headers get the same height, and its info panel a
    // font as tall as the icon.
    for (auto* page : browser.getPresetPages())
    {
        page->getBanksTree().getFileTree().setItemHeight (rowHeight);
        sizeTable (page->getPresetsTable(), rowHeight);
        page->getInfoPanel().setFontHeight ((float) iconHeight);
    }

    sizeTable (recentPage.getPresetsTable(), rowHeight);
    recentPage.getInfoPanel().setFontHeight ((float) iconHeight);
}

void setupPresetsHeader (juce::TableHeaderComponent& header)
{
    // Columns can be shown, resized and dragged to another order.
    constexpr int flags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable
                          | juce::TableHeaderComponent::draggable;

    // Both start 20 wide, within 20 to 400. Their names are set again by namePresetsColumns right
    // below.
    header.addColumn ("1", 1, 20, 20, 400, flags);
    header.addColumn ("2", 2, 20, 20, 400, flags);
    namePresetsColumns (header);
    // Only the height changes, to 22; the header keeps its position and width.
    header.setBounds (header.getX(), header.getY(), header.getWidth(), 22);
    // Stretch-to-fit spreads the columns over the table's width as it resizes.
    header.setStretchToFitActive (true);
}

void namePresetsColumns (juce::TableHeaderComponent& header)
{
    // The ids must match the 1 and 2 added in setupPresetsHeader.
    header.setColumnName (1, TRANS ("Bank"));
    header.setColumnName (2, TRANS ("Preset Name"));
}

void namePresetFields (juce::Label& name, juce::Label& bank, juce::Label& author, juce::Label& description)
{
    // The colon pattern is translated apart from the names, so a language can place it its own
    // way: "%label%:" with "Name" gives "Name:".
    const auto pattern = TRANS ("%label%:");
    auto fieldName = [&pattern] (const juce::String& field) { return pattern.replace ("%label%", field); };
    // dontSendNotification sets the captions without telling the labels' listeners.
    name.setText (fieldName (TRANS ("Name")), juce::dontSendNotification);
    bank.setText (fieldName (TRANS ("Bank")), juce::dontSendNotification);
    author.setText (fieldName (TRANS ("Author")), juce::dontSendNotification);
    description.setText (fieldName (TRANS ("Description")), juce::dontSendNotification);
}
}
