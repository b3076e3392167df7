// A host opens the plug-in's editor while the user has Splint presets that were never
// imported: the editor offers the import (which a host cannot see) and must open and close
// without an assertion, import nothing unasked and store no answer. Like the other editor
// checks (test names starting "Editor") it needs a display: JUCE's LV2 host cannot make an
// editor without one.

#include "HostedPlugin.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace shardex::validator
{
namespace
{
/** Splint presets in the sandbox's user data folder while it lives. */
struct SplintPresetsInSandbox
{
    SplintPresetsInSandbox()
    {
        for (auto* name : { "Pad.qzpreset", "Bank/Lead.qzpreset" })
        {
            auto file = folder.getChildFile (name);
            file.getParentDirectory().createDirectory();
            file.replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>)"
                                  "\n<Splint company=\"Quenby\" version=\"1.0.2\"><PARAMS drive=\"40\" wet=\"-3\"/></Splint>\n");
        }
    }

    ~SplintPresetsInSandbox() { folder.deleteRecursively(); }

    const juce::File folder = sandboxRoot().getChildFile ("data/Quenby/Splint/presets");
};

void pumpFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

class HostedSplintOffer : public HostedPluginTest
{
};
}

TEST_P (HostedSplintOffer, TheEditorOpensAndClosesWhileTheImportIsOffered)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display";

    // In place before the instance is made.
    SplintPresetsInSandbox presets;
    auto p = load();
    ASSERT_NE (p, nullptr);
    ASSERT_TRUE (p->hasEditor());

    for (int round = 0; round < 3; ++round)
    {
        auto* editor = p->createEditorIfNeeded();
        ASSERT_NE (editor, nullptr) << "round " << round;

        editor->setTopLeftPosition (20, 20);
        editor->addToDesktop (0);
        editor->setVisible (true);
        pumpFor (300);
        editor->removeFromDesktop();

        p->editorBeingDeleted (editor);
        delete editor;
        pumpFor (20);
    }

    EXPECT_TRUE (presets.folder.getChildFile ("Pad.qzpreset").existsAsFile());
    EXPECT_FALSE (sandboxRoot().getChildFile ("data/Quenby/Shardex/presets/Pad.qzpreset").exists()) << "imported unasked";
    EXPECT_FALSE (sandboxRoot().getChildFile ("config/Quenby/Shardex/Shardex.settings").loadFileAsString().contains ("DontImportSplintPreset"))
        << "an answer was stored unasked";
    settle (*p);
}

INSTANTIATE_TEST_SUITE_P (EditorSplintOffer, HostedSplintOffer, ::testing::ValuesIn (allFormats()), formatName);
}
