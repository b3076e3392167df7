// Parameter controls built while their parameters are frozen (an editor opened again, a
// restart) look as those frozen while the editor was open, and unfrozen ones as those never
// frozen: every kind of control, in the panels and the modulators, in both themes.

#include "unit/support/ThemedEditor.h"

#include "modulation_ui/EnvControlsComponent.h"
#include "modulation_ui/FramedModulationComponent.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
/** The editor on each modulator whose panel holds controls of its own kinds (tab rows, bars,
    step switches, a number field, a switch behind the envelope's gear), the effect panels
    beside it. */
std::vector<juce::Image> picturesOf (ShardexEditor& editor, bool dark)
{
    editor.setTheme (dark);
    editor.setSize (1100, 579);
    auto& gallery = editor.getMainPanel().getModulationsPanel().getGallery();
    std::vector<juce::Image> pictures;

    for (auto* title : { "LFO 1", "SEQ 1", "ENV 1" })
        for (int i = 0; i < gallery.getNumModulators(); ++i)
            if (auto* frame = gallery.getModulator (i); frame->getName() == title)
            {
                gallery.showModulator (i);

                if (auto* envelope = dynamic_cast<qz::EnvControlsComponent*> (frame->getContent()))
                    envelope->getSettingsButton().onClick();

                settleEditor (editor);
                pictures.push_back (editor.createComponentSnapshot (editor.getLocalBounds(), true));
            }

    return pictures;
}

void freezeEveryParameter (ShardexProcessor& processor, bool frozen)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            processor.getFrozenParams()->setFrozen (ranged->getParameterID(), frozen);
}

void expectSamePictures (const std::vector<juce::Image>& later, const std::vector<juce::Image>& atOpening, const juce::String& name)
{
    ASSERT_EQ (later.size(), 3u);
    ASSERT_EQ (atOpening.size(), later.size());

    for (size_t i = 0; i < later.size(); ++i)
        EXPECT_EQ (describeDifference (later[i], atOpening[i], name + "-" + juce::String ((int) i)), "")
            << "view " << i << ": changed while open (first), built so (second)";
}
}

TEST (FrozenAtOpening, AControlBuiltFrozenLooksAsOneFrozenLaterAndUnfrozenAsOneNeverFrozen)
{
    for (bool dark : { true, false })
    {
        SCOPED_TRACE (dark ? "dark" : "light");
        const juce::String theme = dark ? "dark" : "light";
        ScopedTestFolders folders;
        auto processor = corvel::createPluginInstance<ProductWithEditor>();
        std::vector<juce::Image> frozenLater, unfrozenLater;

        {
            OpenEditor open (*processor);
            auto& editor = dynamic_cast<ShardexEditor&> (*open);
            picturesOf (editor, dark);  // each part drawn once before the freeze, as a musician saw it
            freezeEveryParameter (*processor, true);
            frozenLater = picturesOf (editor, dark);
        }

        {
            OpenEditor open (*processor);
            auto& editor = dynamic_cast<ShardexEditor&> (*open);
            expectSamePictures (frozenLater, picturesOf (editor, dark), "frozen-" + theme);

            freezeEveryParameter (*processor, false);
            unfrozenLater = picturesOf (editor, dark);
        }

        OpenEditor open (*processor);
        expectSamePictures (unfrozenLater, picturesOf (dynamic_cast<ShardexEditor&> (*open), dark), "unfrozen-" + theme);
    }
}
