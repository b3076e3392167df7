// The A/B walk with the real pointer in an application's window: X in slot A, Y loaded in B,
// X deleted or renamed meanwhile, back to A: the header names X's file where it is now, or
// nothing (with "Save" not offered), never Y; and "Save" then writes that file alone.

#include "gui/ApplicationWindowEditor.h"
#include "gui/DisplaySupport.h"
#include "unit/support/EditorTestSupport.h"
#include "unit/support/TestSupport.h"

#include "core/presets/PresetFileManager.h"
#include "editor/PluginHeaderComponent.h"
#include "editor/PluginWindowsHolder.h"
#include "engine/BitCrusherProcessor.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
// The fixture owns an application window with the editor and saves two user presets that differ
// only in drive, X at 20 and Y at 80.
struct ABWalk
{
    ABWalk()
    {
        pumpMessages (500);  // the window settles; a move closes the editor's menus
        // X is saved first and Y second, so once construction ends the live drive is 80, which is
        // Y's value.
        x = save ("X", 20.0f);
        y = save ("Y", 80.0f);
    }

    corvel::PluginHeaderComponent& header() { return shown.editor->getHeader(); }
    corvel::PresetFileManager& presets() { return *shown.processor->getPresetManager(); }
    juce::RangedAudioParameter& drive() { return *shown.processor->getParameterTree().getParameter (BitCrusherProcessor::driveId); }
    // The normalised value is converted back to the parameter's own range, so it can be compared
    // with 20 or 30 directly.
    float driveValue() { return drive().convertFrom0to1 (drive().getValue()); }

    juce::File save (const juce::String& name, float driveValue)
    {
        // The value is set through the host path as a normalised value, so the preset written next
        // stores this drive.
        drive().setValueNotifyingHost (drive().convertTo0to1 (driveValue));
        const auto file = presets().getRoots().user.getChildFile (name + ".qzpreset");
        EXPECT_TRUE (presets().getFileOperations().savePreset (file));
        return file;
    }

    // An ASSERT failure here returns from this helper only; the failure is recorded and the
    // calling test carries on.
    void click (juce::Component& c)
    {
        ASSERT_TRUE (clickMouse (c.getScreenBounds().getCentre()));
        ASSERT_TRUE (runInputSentSoFar (shown.window));
    }

    /** The header's menu item of that text: whether it is offered, and picks it when asked. */
    bool pickFromHeaderMenu (const juce::String& text, bool pick = true)
    {
        auto& editor = *shown.editor;
        click (*header().getPresetNameButton());
        EXPECT_TRUE (pumpMessagesUntil ([&] { return openMenus (editor).size() == 1; }));

        // After JUCE's guard against the opening click picking an item (250 ms).
        pumpMessages (400);
        auto items = itemsOf (*openMenus (editor)[0]);
        size_t index = 0;
        bool enabled = false;
        juce::Component* found = nullptr;

        // The check index < items.size() skips model entries that have no matching shown
        // component, so it never indexes past the end.
        for (juce::PopupMenu::MenuItemIterator it (header().getPresetMenu().menu); it.next(); ++index)
        {
            if (it.getItem().text == text && index < items.size())
            {
                found = items[index];
                enabled = it.getItem().isEnabled;
            }
        }

        EXPECT_NE (found, nullptr) << text;

        // When the item is disabled or only being inspected, every menu is dismissed so none stays
        // open into the next step.
        if (found != nullptr && pick && enabled)
            click (*found);
        else
            juce::PopupMenu::dismissAllActiveMenus();

        // The menu must be closed and the posted messages run before returning, so the effects of
        // the pick can be seen by the caller.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return openMenus (editor).empty(); }));
        runMessagesPostedSoFar();
        return enabled;
    }

    juce::String shownName() { return header().getPresetNameButton()->getButtonText(); }

    ApplicationWindowEditor shown;
    juce::File x, y;
};
}

TEST (PresetInUseWindow, BackInSlotAAfterItsPresetWasDeletedOrRenamedTheHeaderNeverNamesSlotBsPreset)
{
    struct Case
    {
        const char* what;
        bool deleted;
    };

    // Each case builds a fresh ABWalk, which saves X and Y again, so the second case does not
    // inherit the first one's deleted or renamed file.
    for (const auto c : { Case { "deleted", true }, Case { "renamed to X2", false } })
    {
        SCOPED_TRACE (c.what);
        ABWalk w;

        // X is loaded into slot A, then B is selected and Y is loaded there, so each slot holds a
        // different preset.
        ASSERT_TRUE (w.pickFromHeaderMenu ("X"));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return w.shownName() == "X"; }));
        w.click (*w.header().getStateBButton());
        ASSERT_TRUE (w.pickFromHeaderMenu ("Y"));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return w.shownName() == "Y"; }));

        auto& operations = w.presets().getFileOperations();
        const auto x2 = w.x.getSiblingFile ("X2.qzpreset");
        // The file is deleted or renamed while slot B is showing, so slot A's preset changes on
        // disk behind it.
        ASSERT_TRUE (c.deleted ? operations.deletePreset (w.x) : operations.renamePreset (w.x, "X2"));

        w.click (*w.header().getStateAButton());
        runMessagesPostedSoFar();
        EXPECT_NEAR (w.driveValue(), 20.0f, 0.5f) << "X's sound";
        // Y's bytes are captured here and compared at the end to prove that Y's file is never
        // written.
        const auto yBytes = w.y.loadFileAsString();

        if (c.deleted)
        {
            EXPECT_NE (w.shownName(), "Y");
            EXPECT_NE (w.shownName(), "X");
            // With pick false, "Save" is only inspected for whether it is enabled, and nothing is
            // clicked.
            EXPECT_FALSE (w.pickFromHeaderMenu ("Save", false)) << "no file to update";
        }
        else
        {
            EXPECT_EQ (w.shownName(), "X2");
            // The drive is moved to 30 so the save writes a value that differs from X's 20.
            w.drive().setValueNotifyingHost (w.drive().convertTo0to1 (30.0f));
            ASSERT_TRUE (w.pickFromHeaderMenu ("Save"));

            auto& holder = w.shown.editor->getWindowsHolder();
            ASSERT_TRUE (pumpMessagesUntil ([&] { return holder.getOverwriteConfirmWindow().isShowing(); }));
            pumpMessages (400);
            // The file check below shows that the save goes through once the confirm window's
            // second button is clicked.
            w.click (holder.getOverwriteConfirm().getSecondButton());
            ASSERT_TRUE (pumpMessagesUntil ([&] { return ! holder.getOverwriteConfirmWindow().isShowing(); }));

            const auto saved = juce::parseXML (x2);
            ASSERT_NE (saved, nullptr);
            // The written drive is read from the PARAMS child of the renamed file, where it should
            // now be 30.
            const auto* params = saved->getChildByName ("PARAMS");
            ASSERT_NE (params, nullptr);
            EXPECT_NEAR (params->getDoubleAttribute (BitCrusherProcessor::driveId), 30.0, 0.5) << "the renamed X, updated";
            runMessagesPostedSoFar();
            EXPECT_FALSE (w.presets().getCurrentPreset().isDirty()) << "saved";
            EXPECT_EQ (w.shownName(), "X2") << "saved, clean";
        }

        EXPECT_TRUE (w.y.loadFileAsString() == yBytes) << "Y keeps its own sound";
        pumpMessages (300);  // painted
        saveScreenshot (juce::String ("ab-walk-") + (c.deleted ? "deleted" : "renamed"), w.shown.editor->getScreenBounds());
    }
}
