// The product editor's text buttons as its look draws them in both themes: enabled text reads
// as enabled, against what is behind it and beside the disabled texts of the panels.

#include "unit/support/EditorTestSupport.h"
#include "unit/support/LookTestSupport.h"
#include "unit/support/TestSupport.h"

#include "editor/ShardexEditor.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/ColourRules.h"
#include "modulation_ui/ModulationsComponent.h"
#include "modulation_ui/ModulatorsGallery.h"
#include "panels/BitCrusherComponent.h"
#include "panels/ShardexMainComponent.h"
#include "panels/WaveCrusherComponent.h"
#include "panels/WaveCrusherSettingsComponent.h"

#include <gtest/gtest.h>

#include <map>

using namespace shardex::test;

namespace
{
/** The contrast of what is drawn in an area: its most common colour (the background) against
    the pixel that stands out most from it (the text's full tone, inside its strokes). */
float drawnContrast (const juce::Image& image, juce::Rectangle<int> area)
{
    std::map<juce::uint32, int> counts;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ++counts[image.getPixelAt (x, y).getARGB()];

    if (counts.empty())
        return 0.0f;

    auto background = counts.begin()->first;

    for (auto& [argb, n] : counts)
        if (n > counts[background])
            background = argb;

    float most = 1.0f;

    for (auto& [argb, n] : counts)
        most = juce::jmax (most, corvel::getContrastRatio (juce::Colour (argb), juce::Colour (background)));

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

/** A new instance's editor at the size it opens, in a theme. */
struct ThemedEditor
{
    explicit ThemedEditor (bool dark)
    {
        editor.setTheme (dark);
        editor.setSize (1100, 579);
    }

    juce::Image snapshot() { return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f); }

    juce::Rectangle<int> areaOf (juce::Component& c) { return editor.getLocalArea (&c, c.getLocalBounds()); }

    ScopedTestFolders folders;
    std::unique_ptr<ShardexProcessor> processor = corvel::createPluginInstance<ShardexProcessor>();
    OpenEditor open { *processor };
    ShardexEditor& editor = dynamic_cast<ShardexEditor&> (*open);
};

/** Shows the modulator's frame over the gallery, as a click on its thumbnail does. */
void showModulator (ThemedEditor& themed, const juce::String& title)
{
    auto& gallery = themed.editor.getMainPanel().getModulationsPanel().getGallery();

    for (int i = 0; i < gallery.getNumModulators(); ++i)
        if (gallery.getModulator (i)->getName() == title)
            gallery.showModulator (i);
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
              showModulator (t, "LFO 1");
          } },
        { "SEQ 1", [] (ThemedEditor& t) { showModulator (t, "SEQ 1"); } },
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
