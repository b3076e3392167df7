// The product editor's text buttons as its look draws them in both themes: enabled text reads
// as enabled, against what is behind it and beside the disabled texts of the panels.

#include "unit/support/LookTestSupport.h"
#include "unit/support/ThemedEditor.h"

#include "lookandfeel/ColourRules.h"
#include "panels/BitCrusherComponent.h"
#include "panels/WaveCrusherComponent.h"
#include "panels/WaveCrusherSettingsComponent.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
/** The contrast of what is drawn in an area: its most common colour (the background) against
    the pixel that stands out most from it (the text's full tone, inside its strokes). */
float drawnContrast (const juce::Image& image, juce::Rectangle<int> area)
{
    const auto counts = countColours (image, area);
    const auto background = mostCommon (counts);
    float most = 1.0f;

    for (auto& [argb, n] : counts)
        most = juce::jmax (most, corvel::getContrastRatio (juce::Colour (argb), background));

    return most;
}

bool showsInside (juce::Component& c, juce::Component& top)
{
    for (auto* p = &c; p != nullptr && p != &top; p = p->getParentComponent())
        if (! p->isVisible())
            return false;

    return c.getWidth() > 0 && c.getHeight() > 0;
}

void collectTextButtons (juce::Component& parent, juce::Array<juce::TextButton*>& found)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText().isNotEmpty())
            found.add (button);

        collectTextButtons (*child, found);
    }
}

// The contrast the guidelines ask of text.
constexpr float textContrast = 4.5f;
}

TEST (TextButtonContrast, EveryEnabledTextButtonOfTheEditorReadsInBothThemes)
{
    // The editor with the latency settings open, then with an LFO (synced: "Free" is the tab
    // not chosen) and a step sequencer (its direction list, its tabs) over the gallery.
    const std::pair<const char*, std::function<void (ThemedEditor&)>> states[] = {
        { "latency settings", [] (ThemedEditor& t) { t.editor.getMainPanel().getWaveCrusherPanel().openSettings(); } },
        { "LFO 1", [] (ThemedEditor& t)
          {
              t.processor->getLfo (0).syncOrFree->setValueNotifyingHost (1.0f);
              t.showModulator ("LFO 1");
          } },
        { "SEQ 1", [] (ThemedEditor& t) { t.showModulator ("SEQ 1"); } },
    };

    for (bool dark : { true, false })
    {
        for (auto& [state, prepare] : states)
        {
            SCOPED_TRACE (juce::String (dark ? "dark, " : "light, ") + state);
            ThemedEditor themed (dark);
            prepare (themed);
            pumpMessages (50);
            const auto image = themed.snapshot();
            juce::Array<juce::TextButton*> buttons;
            collectTextButtons (themed.editor, buttons);
            int checked = 0;

            for (auto* button : buttons)
            {
                if (! showsInside (*button, themed.editor) || ! button->isEnabled())
                    continue;

                ++checked;
                EXPECT_GE (drawnContrast (image, themed.areaOf (*button)), textContrast)
                    << "\"" << button->getButtonText() << "\" (" << button->getName() << ")";
            }

            EXPECT_GT (checked, 0);
        }
    }
}

TEST (TextButtonContrast, SaveAsDefaultStandsClearOfDisabledTexts)
{
    for (bool dark : { true, false })
    {
        SCOPED_TRACE (dark ? "dark" : "light");
        ThemedEditor themed (dark);
        auto& panel = themed.editor.getMainPanel().getWaveCrusherPanel();
        panel.openSettings();
        auto& button = panel.getSettings().getDefaultButton();
        ASSERT_TRUE (showsInside (button, themed.editor));

        const auto enabled = drawnContrast (themed.snapshot(), themed.areaOf (button));

        // A disabled knob's value text, as a module switched off shows it.
        auto& knob = themed.editor.getMainPanel().getBitCrusherPanel().getKnob (0).getSlider();
        knob.setEnabled (false);
        auto* valueText = findDescendant<juce::Label> (knob);
        ASSERT_NE (valueText, nullptr);
        const auto disabledValue = drawnContrast (themed.snapshot(), themed.areaOf (*valueText));

        button.setEnabled (false);
        const auto disabledButton = drawnContrast (themed.snapshot(), themed.areaOf (button));

        EXPECT_GE (enabled, textContrast);
        EXPECT_GE (enabled, 1.5f * disabledValue) << "disabled value text: " << disabledValue;
        EXPECT_GE (enabled, 1.5f * disabledButton) << "the button disabled: " << disabledButton;
    }
}
