// The product editor's text buttons as its look draws them in both themes: enabled text reads
// as enabled, against what is behind it and beside the disabled texts of the panels. So do
// the module colours in which the connection rows and their menus write destinations.

#include "unit/support/LookTestSupport.h"
#include "unit/support/ThemedEditor.h"

#include "lookandfeel/ColourRules.h"
#include "modulation/ModulationMatrix.h"
#include "modulation_ui/ModConnectionComp.h"
#include "modulation_ui/ModulationsComponent.h"
#include "panels/ModuleColours.h"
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
        auto& knob = themed.editor.getMainPanel().getBitCrusherPanel().getDriveKnob().getSlider();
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

// Every module's group colour, in both themes: a destination in a connection row's box, and an
// item of the destination menu, each against what is drawn behind it.
TEST (TextButtonContrast, DestinationsInModuleColoursReadInRowsAndMenus)
{
    const char* const groups[] = { "Input Filter", "Bitcrush", "Wavecrush", "Freq Processor", "Output Filter" };

    for (bool dark : { true, false })
    {
        SCOPED_TRACE (dark ? "dark" : "light");
        ThemedEditor themed (dark);
        themed.editor.setShowingModulations (true);
        themed.editor.setSize (1100, 579);
        auto& matrix = themed.processor->getModulationMatrix();
        const auto& ids = matrix.getDestinationIDs();
        const auto& names = matrix.getDestinationNames();

        for (auto* group : groups)
            for (int i = 0; i < names.size(); ++i)
                if (names[i].startsWith (juce::String (group) + " > "))
                {
                    matrix.addModulation ("LfoProcessor0", ids[i]);
                    break;
                }

        auto& rows = themed.editor.getMainPanel().getModulationsPanel().getConnections();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return rows.getNumRows() == (int) std::size (groups); }));
        pumpMessages (20);
        // The rows as they stand once they have faded and slid in.
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);
        // Drawn three times as large, so that the letters' strokes cover whole pixels and show
        // their colour rather than its blend with what is behind them; even so the strongest
        // pixel of a letter drawn at the least readable colour reads a few hundredths under it.
        constexpr float scale = 3.0f, smoothing = 0.05f;
        const auto image = themed.editor.createComponentSnapshot (themed.editor.getLocalBounds(), true, scale);

        for (int i = 0; i < rows.getNumRows(); ++i)
        {
            auto& box = rows.getRow (i)->getDestinationBox();
            SCOPED_TRACE (box.getText());
            ASSERT_TRUE (showsInside (box, themed.editor));
            auto* text = findDescendant<juce::Label> (box);
            ASSERT_NE (text, nullptr);
            EXPECT_GE (drawnContrast (image, (themed.areaOf (*text).toFloat() * scale).toNearestInt()), textContrast - smoothing);
        }

        // An item of the destination menu, in its group's colour on the menu's background.
        auto& look = themed.editor.getProductLookAndFeel();
        const auto background = look.findColour (juce::PopupMenu::backgroundColourId);

        for (auto* group : groups)
        {
            const auto colour = moduleColours::makeDestinationGroups().getColour (group, {});
            juce::Image item (juce::Image::ARGB, 200, 24, true);
            {
                juce::Graphics g (item);
                g.fillAll (background);
                look.drawPopupMenuItem (g, item.getBounds(), false, true, false, false, false, "Freq", {}, nullptr, &colour);
            }

            EXPECT_GE (drawnContrast (item, item.getBounds()), textContrast) << group;
        }
    }
}
