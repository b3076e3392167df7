#pragma once

#include "unit/support/RemoveTree.h"

#include "core/PluginProcessor.h"
#include "plugin/ShardexPlugin.h"

#include <cstdlib>

namespace shardex::bench
{
/** Folders of their own (never the real home) and a preset of the product saved there, whose
    text the presets written later copy: each file as large as a user's saved state. */
struct PresetFoldersWorld
{
    PresetFoldersWorld()
    {
        root.createDirectory();
        ::setenv ("HOME", root.getChildFile ("home").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_CONFIG_HOME", root.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_DATA_HOME", root.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        ::setenv ("SHARDEX_SYSTEM_DATA_DIR", root.getChildFile ("system").getFullPathName().toRawUTF8(), 1);

        auto first = corvel::createPluginInstance<ShardexPlugin>();
        auto& manager = *first->getPresetManager();
        userRoot = manager.getRoots().user;
        const auto templateFile = root.getChildFile ("template.qzpreset");
        manager.getFileOperations().savePreset (userRoot.getChildFile ("template.qzpreset"));
        userRoot.getChildFile ("template.qzpreset").moveFileTo (templateFile);
        presetText = templateFile.loadFileAsString();
    }

    ~PresetFoldersWorld() { shardex::test::removeTree (root); }

    /** count presets in the bank, named "stem n" from first on, each its own author. */
    juce::Array<juce::File> writePresets (const juce::File& bank, int count, int first = 1) const
    {
        juce::Array<juce::File> written;
        bank.createDirectory();

        for (int i = first; i < first + count; ++i)
        {
            const auto file = bank.getChildFile ("Preset " + juce::String (i) + ".qzpreset");

            if (file.replaceWithText (presetText.replace ("<Shardex ", "<Shardex author=\"Author " + juce::String (i % 37) + "\" ")))
                written.add (file);
        }

        return written;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File root = juce::File::createTempFile ("shardex-bench");
    juce::File userRoot;
    juce::String presetText;
};
}
