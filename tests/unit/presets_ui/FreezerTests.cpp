/*
 * Tests the freeze panel, which shows the product's parameters as tick boxes and freezes the
 * ticked ones so a preset load leaves their values alone. Freezer builds a started product world
 * with its panel under the framework look. tickedRows reads the ticks from the list box and
 * frozenRows reads the frozen set from the processor's manager, and most tests check that the two
 * agree. The tests also cover names in other languages, a default set kept in the settings, a
 * state restored from another thread, and the close button shown inside a window.
 */
#include "unit/support/LookTestSupport.h"
#include "unit/support/PresetTestSupport.h"
#include "unit/support/ProductProcessor.h"

#include "controls/ButtonListBoxComponent.h"
#include "core/NumberedTextTranslation.h"
#include "lookandfeel/ControlStyle.h"
#include "lookandfeel/CorvelLookAndFeel.h"
#include "presets_ui/NonModalTopWindow.h"
#include "presets_ui/PresetsFreezerComponent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace shardex::test;
using corvel::PresetsFreezerComponent;

namespace
{
/** A product instance with its freezer laid out by the framework look, as in its window. */
struct Freezer
{
    // The panel is built from the started world's processor and made tall so that the rows the
    // tests click are laid out and have components.
    Freezer()
    {
        world.start();
        panel = std::make_unique<PresetsFreezerComponent> (*world.processor);
        panel->setSize (400, 2000);
    }

    corvel::FrozenPresetStateManager& frozen() { return *world.processor->getFrozenParams(); }

    // A row's selection in the list box stands for its tick.
    juce::Array<int> tickedRows()
    {
        juce::Array<int> rows;
        auto& list = panel->getParameterList().getListBox();

        for (int row = 0; row < panel->getParameterIDs().size(); ++row)
            if (list.isRowSelected (row))
                rows.add (row);

        return rows;
    }

    // Reads the frozen state from the manager by parameter ID, using the same row numbers as
    // tickedRows.
    juce::Array<int> frozenRows()
    {
        juce::Array<int> rows;

        for (int row = 0; row < panel->getParameterIDs().size(); ++row)
            if (frozen().isFrozen (panel->getParameterIDs()[row]))
                rows.add (row);

        return rows;
    }

    /** What a click on the row's tick box does. */
    void click (int row)
    {
        auto* component = dynamic_cast<corvel::ButtonListBoxComponent*> (
            panel->getParameterList().getListBox().getComponentForRowNumber (row));
        ASSERT_NE (component, nullptr) << "row " << row << " is not shown";
        auto& box = component->getButton();
        // sendNotificationSync runs the box's listeners before returning, so the freeze takes
        // effect without pumping messages.
        box.setToggleState (! box.getToggleState(), juce::sendNotificationSync);
    }

    // Member order matters: the look is installed before the world and panel are built, and they
    // are destroyed before it is removed.
    corvel::CorvelLookAndFeel look;
    ScopedDefaultLook installed { look };
    ProductPresetWorld world;
    std::unique_ptr<PresetsFreezerComponent> panel;
};

struct FrozenRecorder : corvel::FrozenPresetStateManager::Listener
{
    void frozenStateChanged (corvel::FrozenPresetStateManager&, const juce::String& id, bool frozen) override
    {
        calls.add (id + (frozen ? " on" : " off"));
        // Counts every notice that arrives off the message thread; the restore test expects none.
        offTheMessageThread += juce::MessageManager::existsAndIsCurrentThread() ? 0 : 1;
    }

    juce::StringArray calls;
    int offTheMessageThread = 0;
};
}

TEST (Freezer, ARowForEveryParameterWithALetterInItsNameInProcessorOrder)
{
    Freezer f;
    juce::StringArray expectedIDs, expectedNames;

    for (auto* p : f.world.processor->getParameters())
    {
        auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (p);
        ASSERT_NE (withID, nullptr);

        // Parameters named "--" get no row.
        if (withID->name != "--")
        {
            expectedIDs.add (withID->paramID);
            expectedNames.add (withID->name);
        }
    }

    EXPECT_EQ (f.panel->getParameterIDs(), expectedIDs);
    EXPECT_EQ (f.panel->getParameterList().getNames(), expectedNames);
    EXPECT_FALSE (f.panel->getParameterIDs().contains ("internalParam"));
    EXPECT_GT (expectedIDs.size(), 100);
    EXPECT_TRUE (f.tickedRows().isEmpty());
    EXPECT_TRUE (f.panel->getParameterList().isMultipleSelectionEnabled());
    EXPECT_FALSE (f.panel->isOpaque());
    EXPECT_EQ (f.panel->getNoteLabel().getText(), "Checked parameters will not change when loading presets");
    EXPECT_EQ (corvel::ControlStyle::of (f.panel->getNoteLabel()).fontScale, 0.5f);

    // Built over a set already frozen, it shows those ticks.
    f.frozen().setFrozen (expectedIDs[3], true);
    PresetsFreezerComponent second (*f.world.processor);
    EXPECT_TRUE (second.getParameterList().getListBox().isRowSelected (3));
}

TEST (Freezer, RowsShowTheNamesInTheInterfaceLanguageAndKeepTheIDs)
{
    struct Case { const char* code; const char* id; const char* shown; };

    for (auto c : { Case { "fr", "stepSequencer1StepGain12L", "SEQ 2 - Niveau du pas 13 G" },
                    Case { "es", "InputFilterFreq", "Filtro de entrada - Frec" },
                    Case { "pt", "freqProcessorHarmonic2", "Freq Processor - Harm\u00f4nico 3" },
                    Case { "en", "stepSequencer1StepGain12L", "SEQ 2 - Step Gain 13 L" } })
    {
        Freezer f;
        // The panel is built after the language is set, so its names come out in that language.
        ASSERT_TRUE (f.world.processor->getLocalisation().setLanguage (c.code));
        PresetsFreezerComponent panel (*f.world.processor);
        const int row = panel.getParameterIDs().indexOf (c.id);
        ASSERT_GE (row, 0) << c.id;
        EXPECT_EQ (panel.getParameterList().getNames()[row], juce::String::fromUTF8 (c.shown)) << c.code;
        // English is set back before the next case.
        f.world.processor->getLocalisation().setLanguage ("en");
    }

    // Each number in a name becomes a numbered placeholder in its shape, and text with no
    // translation comes back unchanged.
    EXPECT_EQ (corvel::NumberedTextTranslation::shapeOf ("SEQ 2 - Step Gain 13 L"), "SEQ %1% - Step Gain %2% L");
    EXPECT_EQ (corvel::NumberedTextTranslation::translate ("A text 12 nobody translated 3"), "A text 12 nobody translated 3");
}

TEST (Freezer, TickedParametersKeepTheirValuesThroughAPresetLoad)
{
    Freezer f;
    const auto& ids = f.panel->getParameterIDs();
    auto& manager = f.world.manager();
    auto parameter = [&] (int row) { return f.world.processor->getParameterTree().getParameter (ids[row]); };
    // Sets the first three parameters and reads each back, so later comparisons use the value the
    // parameter actually holds.
    auto setAll = [&] (float value)
    {
        juce::Array<float> values;

        for (int row : { 0, 1, 2 })
        {
            parameter (row)->setValueNotifyingHost (value);
            values.add (parameter (row)->getValue());
        }

        return values;
    };

    // The preset is saved with all three at 0.9, then they are moved to 0.1 before rows 0 and 2
    // are ticked.
    const auto inPreset = setAll (0.9f);
    const auto preset = f.world.user.getChildFile ("Bank/Loud.qzpreset");
    ASSERT_TRUE (preset.getParentDirectory().createDirectory());
    ASSERT_TRUE (manager.getFileOperations().savePreset (preset));
    const auto before = setAll (0.1f);

    f.click (0);
    f.click (2);
    EXPECT_EQ (f.frozenRows(), juce::Array<int> ({ 0, 2 }));
    EXPECT_EQ (f.tickedRows(), juce::Array<int> ({ 0, 2 }));

    manager.getCurrentPreset().loadPresetFile (preset, nullptr);
    ASSERT_EQ (manager.getCurrentPreset().getPath(), preset.getFullPathName());
    EXPECT_EQ (parameter (0)->getValue(), before[0]);
    EXPECT_EQ (parameter (1)->getValue(), inPreset[1]) << "not frozen: the preset's value";
    EXPECT_EQ (parameter (2)->getValue(), before[2]);

    f.click (0);
    EXPECT_EQ (f.frozenRows(), juce::Array<int> ({ 2 })) << "unticked, thawed";
}

TEST (Freezer, SaveAsDefaultClearAllAndRecallDefault)
{
    Freezer f;
    f.click (1);
    f.click (4);

    // The default saved holds rows 1 and 4; Clear All then removes the ticks and the frozen set
    // but leaves the default.
    f.panel->getSaveAsDefaultButton().triggerClick();
    f.panel->getClearAllButton().triggerClick();
    // Messages are pumped so that any change the buttons post is applied before the checks.
    pumpMessages (20);
    EXPECT_TRUE (f.tickedRows().isEmpty());
    EXPECT_TRUE (f.frozenRows().isEmpty());

    f.panel->getRecallDefaultButton().triggerClick();
    pumpMessages (20);
    EXPECT_EQ (f.tickedRows(), juce::Array<int> ({ 1, 4 }));
    EXPECT_EQ (f.frozenRows(), juce::Array<int> ({ 1, 4 }));

    // The default lives in the settings: a new instance starts with it.
    auto other = corvel::createPluginInstance<ProductProcessor>();
    PresetsFreezerComponent otherPanel (*other);
    EXPECT_TRUE (otherPanel.getParameterList().getListBox().isRowSelected (4));
}

TEST (Freezer, AFrozenSetRestoredOnAHostThreadMovesTheTicksOnTheMessageThreadOnce)
{
    Freezer f;
    const auto& ids = f.panel->getParameterIDs();
    // The saved state freezes rows 1 and 4; after clearing, row 2 alone is ticked, so the restore
    // must freeze 1 and 4 and thaw 2.
    f.click (1);
    f.click (4);
    juce::MemoryBlock saved;
    f.world.processor->getStateInformation (saved);

    f.frozen().clearAll();
    f.click (2);
    ASSERT_EQ (f.tickedRows(), juce::Array<int> ({ 2 }));

    FrozenRecorder recorder;
    f.frozen().addFrozenListener (&recorder);
    std::atomic<bool> restored { false };
    // The restore runs on a separate thread, as a host may call it, while this thread keeps
    // pumping messages.
    std::thread host ([&] { f.world.processor->setStateInformation (saved.getData(), (int) saved.getSize()); restored = true; });
    EXPECT_TRUE (pumpMessagesUntil ([&] { return restored.load(); }));
    host.join();
    // Pumped again after the join, so ticks moved through the message thread have landed.
    pumpMessages (50);

    EXPECT_EQ (f.tickedRows(), juce::Array<int> ({ 1, 4 }));
    EXPECT_EQ (f.frozenRows(), juce::Array<int> ({ 1, 4 })) << "no tick moved by the restore set anything back";
    // Both lists are sorted, since the order of the three notices is not checked.
    recorder.calls.sort (false);
    juce::StringArray expected;

    for (auto call : { ids[1] + " on", ids[2] + " off", ids[4] + " on" })
        expected.add (call);

    expected.sort (false);
    EXPECT_EQ (recorder.calls, expected) << "each change told once";
    EXPECT_EQ (recorder.offTheMessageThread, 0);
    f.frozen().removeFrozenListener (&recorder);
}

TEST (Freezer, CloseShowsOnlyInsideAWindowAndClosesIt)
{
    Freezer f;
    // Shown only inside a NonModalTopWindow, neither alone nor inside a plain component.
    EXPECT_FALSE (f.panel->getCloseButton().isVisible());

    juce::Component elsewhere;
    elsewhere.addAndMakeVisible (*f.panel);
    f.panel->setSize (300, 300);
    EXPECT_FALSE (f.panel->getCloseButton().isVisible());
    elsewhere.removeChildComponent (f.panel.get());

    struct Closed : corvel::NonModalTopWindow::Listener
    {
        void windowClosed (corvel::NonModalTopWindow&) override { ++count; }
        int count = 0;
    } closed;

    juce::Component editor;
    editor.setSize (1100, 579);
    corvel::NonModalTopWindow window ("Freeze Parameters", juce::Colours::grey, f.panel.get(), &editor, true, nullptr);
    editor.addChildComponent (window);
    window.addListener (&closed);
    window.setSize (300, 300);
    window.showWindow (true);

    EXPECT_TRUE (f.panel->getCloseButton().isVisible());
    EXPECT_FALSE (f.panel->getCloseButton().getBounds().isEmpty());
    // Clicking close hides the window and tells the listener exactly once.
    f.panel->getCloseButton().triggerClick();
    pumpMessages (20);
    EXPECT_FALSE (window.isVisible());
    EXPECT_FALSE (window.isShown());
    EXPECT_EQ (closed.count, 1);
    window.removeListener (&closed);
}
