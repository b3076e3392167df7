#pragma once

#include "unit/support/ComponentPath.h"

#include "controls/ButtonsDropDownList.h"
#include "lookandfeel/CorvelFlatLookAndFeel.h"
#include "lookandfeel/ControlStyle.h"
#include "lookandfeel/NumberSliderLookAndFeel.h"
#include "lookandfeel/ShardexLookAndFeel.h"
#include "modulation_ui/DestinationNameTranslation.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

namespace shardex::test
{
/**
    Walks a component tree (hidden children included: they may show later) and lists every
    text that does not fit its space, measured with the font its look draws it with: labels
    (a combo box's label with each of the box's items, as its look shows them, and its text
    when nothing is chosen), text and toggle buttons, tab buttons, the columns of table
    headers and the titles of windows. Each entry names the widget, its text and the two
    widths, or, for a label or a text button whose font is higher than the widget (a look's
    least font in a small widget), the two heights. It also lists a word of a switch (text
    buttons of one radio group under one parent) whose font is far smaller than its sibling's.
*/
class TextFitWalk
{
public:
    juce::StringArray problems;
    /** Leaves hidden components (and all below them) out. */
    bool visibleOnly = false;

    /** The destination box of a connection row shows the longest parameter names of the
        modulators, shortened by the look, cut at its end; the menu shows them whole. The
        names are those of the interface language. */
    static bool isKnownCut (const juce::String& problem)
    {
        if (! problem.contains ("ModConnectionDestinationCB"))
            return false;

        for (auto* name : { "LFO 1 - Synced Period", "LFO 1 - Phase Diff", "LFO 1 - Free Rate", "Freq Chan Offset" })
        {
            const auto shown = qz::DestinationNameTranslation::translate (name).fromLastOccurrenceOf (" - ", false, false);

            if (problem.contains (shown + "\""))
                return true;
        }

        return false;
    }

    void walk (juce::Component& root)
    {
        if (visibleOnly && ! root.isVisible())
            return;

        check (root);
        checkSwitchWords (root);

        for (auto* child : root.getChildren())
            walk (*child);
    }

private:
    void report (juce::Component& c, const juce::String& text, float needed, float available, float squash = 1.0f)
    {
        if (needed * squash > available + 0.5f)
            problems.add (describe (c) + " \"" + text + "\" needs " + juce::String (needed, 1) + " px, has "
                          + juce::String (available, 1));
    }

    /** A font taller than its control: the text spills over it, or is cut at its edges. */
    void reportHeight (juce::Component& c, const juce::String& text, float fontHeight, float available)
    {
        if (fontHeight > available + 0.5f)
            problems.add (describe (c) + " \"" + text + "\" is drawn " + juce::String (fontHeight, 1) + " px high, has "
                          + juce::String (available, 1));
    }

    static juce::String describe (juce::Component& c) { return describeComponentPath (c); }

    void check (juce::Component& c)
    {
        if (c.getWidth() <= 0 || c.getHeight() <= 0)
            return;

        if (auto* window = dynamic_cast<juce::DocumentWindow*> (&c))
            checkTitle (*window);
        else if (auto* number = dynamic_cast<corvel::NumberSliderLookAndFeel::SliderLabelComp*> (&c))
            checkNumber (*number);
        else if (auto* label = dynamic_cast<juce::Label*> (&c))
            checkLabel (*label);
        else if (auto* tab = dynamic_cast<juce::TabBarButton*> (&c))
            checkTab (*tab);
        else if (auto* toggle = dynamic_cast<juce::ToggleButton*> (&c))
            checkToggle (*toggle);
        else if (auto* button = dynamic_cast<juce::TextButton*> (&c))
            checkTextButton (*button);
        else if (auto* header = dynamic_cast<juce::TableHeaderComponent*> (&c))
            checkTableHeader (*header);
    }

    // The words of one switch (text buttons of one radio group side by side) are drawn at one
    // size: a word far smaller than its sibling reads as a fault, whether it fits or not.
    void checkSwitchWords (juce::Component& parent)
    {
        std::map<int, std::vector<std::pair<juce::TextButton*, float>>> groups;

        for (auto* child : parent.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child);
                button != nullptr && button->getRadioGroupId() != 0 && button->isVisible() && button->getHeight() > 0
                && button->getButtonText().isNotEmpty())
                groups[button->getRadioGroupId()].push_back (
                    { button, button->getLookAndFeel().getTextButtonFont (*button, button->getHeight()).getHeight() });

        for (auto& [group, words] : groups)
        {
            float largest = 0.0f;

            for (auto& word : words)
                largest = juce::jmax (largest, word.second);

            for (auto& [button, height] : words)
                if (height < 0.8f * largest)
                    problems.add (describe (*button) + " \"" + button->getButtonText() + "\" drawn at " + juce::String (height, 1)
                                  + " px beside a sibling at " + juce::String (largest, 1));
        }
    }

    void checkLabel (juce::Label& label)
    {
        auto& look = label.getLookAndFeel();
        const auto font = look.getLabelFont (label);
        const auto area = look.getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
        const int lines = juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight()));

        juce::StringArray texts (label.getText());

        if (auto* box = dynamic_cast<juce::ComboBox*> (label.getParentComponent()))
        {
            for (int i = 0; i < box->getNumItems(); ++i)
                texts.add (box->getItemText (i));

            if (box->getSelectedId() == 0)
                texts.add (box->getTextWhenNothingSelected());

            // The product look shows a box's modulation names shortened.
            if (dynamic_cast<ShardexLookAndFeel*> (&look) != nullptr)
                for (auto& text : texts)
                    text = ShardexLookAndFeel::shortenComboBoxText (text);
        }

        // The product look squashes a label's text as far as the label allows.
        const bool squashes = dynamic_cast<ShardexLookAndFeel*> (&look) != nullptr && label.getMinimumHorizontalScale() > 0.0f;
        const float squash = squashes ? label.getMinimumHorizontalScale() : 1.0f;

        for (auto& text : texts)
            if (text.isNotEmpty())
                report (label, text, font.getStringWidthFloat (text), (float) (area.getWidth() * lines), squash);

        // Drawn in the label's text area, the glyphs may reach into its border, not past it.
        texts.removeEmptyStrings();

        if (! texts.isEmpty())
            reportHeight (label, texts[0], font.getHeight(), (float) label.getHeight());
    }

    // A number field's look draws its value over the label's whole width, as high as the
    // slider, squashed at most to the label's minimum horizontal scale; the widest value
    // is the range's end with the most digits.
    void checkNumber (corvel::NumberSliderLookAndFeel::SliderLabelComp& label)
    {
        auto* slider = dynamic_cast<juce::Slider*> (label.getParentComponent());

        if (slider == nullptr)
            return checkLabel (label);

        const auto font = label.getLookAndFeel().getLabelFont (label).withHeight ((float) slider->getHeight());
        auto scale = label.getMinimumHorizontalScale();
        scale = scale > 0.0f ? scale : juce::Font::getDefaultMinimumHorizontalScaleFactor();

        for (auto value : { slider->getMinimum(), slider->getMaximum() })
        {
            const auto text = slider->getTextFromValue (value);
            report (label, text, font.getStringWidthFloat (text), (float) label.getWidth(), scale);
        }
    }

    void checkTextButton (juce::TextButton& button)
    {
        auto& look = button.getLookAndFeel();

        // The product look writes a drop-down list's entries and note values "1/4" in its mono
        // font at half the height, centred over the whole width, squashed down to JUCE's
        // default fitted scale.
        if (dynamic_cast<ShardexLookAndFeel*> (&look) != nullptr
            && (button.findParentComponentOfClass<corvel::ButtonsDropDownList>() != nullptr
                || corvel::ControlStyle::of (button).noteValue))
        {
            const auto text = button.getButtonText().replace (" / ", "/");
            const auto font = juce::SharedResourcePointer<corvel::CorvelLookAndFeel::SharedFonts>()->mono.withHeight (
                0.5f * (float) button.getHeight());
            report (button, text, font.getStringWidthFloat (text), (float) button.getWidth(),
                    juce::Font::getDefaultMinimumHorizontalScaleFactor());
            return;
        }
        const auto font = look.getTextButtonFont (button, button.getHeight());

        // The flat look centres the text over the whole width; JUCE's looks indent it.
        int available = button.getWidth();

        if (dynamic_cast<corvel::CorvelFlatLookAndFeel*> (&look) == nullptr)
        {
            const int cornerSize = juce::jmin (button.getHeight(), button.getWidth()) / 2;
            const int indent = juce::jmin (juce::roundToInt (font.getHeight() * 0.6f), 2 + cornerSize / 2);
            available -= 2 * indent;
        }

        report (button, button.getButtonText(), font.getStringWidthFloat (button.getButtonText()), (float) available);
        reportHeight (button, button.getButtonText(), font.getHeight(), (float) button.getHeight());
    }

    void checkToggle (juce::ToggleButton& toggle)
    {
        // The product's look draws the text after a dot as high as the button, in its regular
        // font at 0.8 of the height; without a text, only a dot.
        if (dynamic_cast<ShardexLookAndFeel*> (&toggle.getLookAndFeel()) != nullptr)
        {
            if (toggle.getButtonText().isEmpty())
                return;

            const auto h = (float) toggle.getHeight();
            const int textX = (int) juce::jmin ((float) toggle.getWidth(), h + h / 3.0f);
            const auto font = juce::SharedResourcePointer<corvel::CorvelLookAndFeel::SharedFonts>()->regular.withHeight (0.8f * h);
            report (toggle, toggle.getButtonText(), font.getStringWidthFloat (toggle.getButtonText()),
                    (float) (toggle.getWidth() - textX - 2));
            return;
        }

        // The framework looks draw the text beside a tick box of 1.1 font heights, the font
        // half the button's height.
        const auto fontHeight = (float) juce::roundToInt (0.5f * (float) toggle.getHeight());
        const int textX = juce::jmin (toggle.getWidth() - 2, juce::roundToInt (1.1f * fontHeight + 9.0f));
        report (toggle, toggle.getButtonText(), juce::Font (fontHeight).getStringWidthFloat (toggle.getButtonText()),
                (float) (toggle.getWidth() - textX - 2));
    }

    void checkTab (juce::TabBarButton& tab)
    {
        // As JUCE's looks draw it: in the text area, the font from the area's depth. JUCE's
        // own tab width (its tabs overlap by -1 pixel) leaves a word up to two pixels short,
        // which its fitted drawing squashes by a few hundredths: allowed, nobody sees it.
        const auto area = tab.getTextArea();
        const auto font = tab.getLookAndFeel().getTabButtonFont (tab, (float) area.getHeight());
        const auto text = tab.getButtonText().trim();
        report (tab, text, font.getStringWidthFloat (text), (float) area.getWidth(), 0.93f);
    }

    // The framework looks draw a column's name bold at 0.65 of the header's height between 4 px
    // margins, left of the sort arrow (1.25 halves of the height wide) of the sorted column;
    // JUCE's own at half the height, the arrow half the height wide. Both squash it down to
    // JUCE's default fitted scale.
    void checkTableHeader (juce::TableHeaderComponent& header)
    {
        const bool framework = dynamic_cast<corvel::CorvelLookAndFeel*> (&header.getLookAndFeel()) != nullptr;
        const auto h = (float) header.getHeight();
        const juce::Font font (juce::Font ((framework ? 0.65f : 0.5f) * h).boldened());

        for (int i = 0; i < header.getNumColumns (true); ++i)
        {
            const int id = header.getColumnIdOfIndex (i, true);
            const auto name = header.getColumnName (id);
            float available = (float) header.getColumnWidth (id) - 8.0f;

            if (header.getSortColumnId() == id)
                available -= framework ? 1.25f * 0.5f * h : 0.5f * h;

            if (name.isNotEmpty())
                report (header, name, font.getStringWidthFloat (name), available, juce::Font::getDefaultMinimumHorizontalScaleFactor());
        }
    }

    void checkTitle (juce::DocumentWindow& window)
    {
        // As the document window leaves space beside its title-bar buttons.
        const auto titleArea = window.getTitleBarArea();
        int left = 6, right = titleArea.getWidth() - 6;

        for (auto* b : { window.getCloseButton(), window.getMinimiseButton(), window.getMaximiseButton() })
            if (b != nullptr)
                left = juce::jmax (left, b->getRight() + (window.getWidth() - b->getRight()) / 8);

        const juce::Font font ((float) titleArea.getHeight() * 0.65f, juce::Font::bold);
        report (window, window.getName(), font.getStringWidthFloat (window.getName()), (float) (right - left));
    }
};
}
