#include "unit/support/ConnectionRowSupport.h"
#include "unit/support/TextFitWalk.h"

#include "editor/ShardexEditor.h"
#include "modulation_ui/ModConnectionCreationComp.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
/** A row's size in the modulation area of an editor of that size: a fifth of the columns'
    height (the area less a twentieth at top and bottom), in a column a third of the width less
    its scroll bar and margins. */
juce::Point<int> rowSizeInEditor (int editorWidth, int editorHeight)
{
    const auto main = ShardexEditor::getMainArea (editorWidth, editorHeight, true);
    const int area = juce::jmin (juce::roundToInt (0.33f * (float) main.getHeight()), main.getHeight());
    const int h = juce::jmax (0, area - 2), e = (int) (0.05f * (float) h);
    const int scrollBar = juce::roundToInt (1.2f * (float) e) | 1;
    const int columnsHeight = juce::jmax (0, h - 2 * e);
    const int column = juce::jmax (0, (int) ((float) editorWidth * 0.33333334f) - e / 4 - scrollBar);
    const int rowHeight = (int) (0.2f * (float) columnsHeight);
    return { juce::jmax (0, column - 2 * (rowHeight / 4)), rowHeight };
}
}

TEST (TextFit, ConnectionRowsFitTheirTextsInEveryLanguage)
{
    for (auto* code : { "en", "fr", "es", "pt" })
    {
        ConnectionRowRig r;
        ASSERT_TRUE (r.rig.processor->getLocalisation().setLanguage (code));

        for (auto size : { rowSizeInEditor (1100, 579), rowSizeInEditor (1600, 842) })
        {
            // Rows made in this language: the empty one, the widest figures, one switched off.
            r.rows.reset();
            r.rows = std::make_unique<ConnectionRows> (*r.rig.processor, r.matrix, r.holder, size);
            addConnection (r.matrix, "MacroProcessor2", "stepSequencer1StepGain16R", -1.0, 1.0);
            addConnection (r.matrix, "LfoProcessor2", "freqProcessorInharmonicity", 0.0025, -0.5)
                .setProperty (qz::ModulationIds::active, false, nullptr);
            r.holder.sendLookAndFeelChange();

            TextFitWalk walk;
            walk.walk (r.holder);

            for (auto& problem : walk.problems)
                if (! TextFitWalk::isKnownCut (problem))
                    ADD_FAILURE() << code << " in rows of " << size.x << " x " << size.y << ": " << problem;

            while (r.matrix.getTree().getNumChildren() > 1)
                r.matrix.getTree().removeChild (1, nullptr);
        }

        r.rig.processor->getLocalisation().setLanguage ("en");
    }
}
