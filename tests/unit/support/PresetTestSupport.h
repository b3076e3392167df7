#pragma once

#include "unit/support/TestSupport.h"

#include "core/presets/PresetFileManager.h"
#include "plugin/ShardexPlugin.h"

namespace shardex::test
{
/** A piece holding one text, with an optional default. */
struct TextPiece : corvel::PresetStateManager
{
    TextPiece (const juce::String& pieceId, const juce::String& pieceType, juce::String initial)
        : corvel::PresetStateManager (pieceId, pieceType), value (std::move (initial)) {}

    void saveState (juce::XmlElement& e) override { e.setAttribute ("value", value); }
    void loadState (const juce::XmlElement& e) override { value = e.getStringAttribute ("value"); }

    bool restoreDefaultState() override
    {
        if (defaultValue.isEmpty())
            return false;

        value = defaultValue;
        return true;
    }

    juce::String value, defaultValue;
};

/** Writes every call it gets as one line. */
struct RecordingPresetListener : corvel::PresetFileManagerListener
{
    explicit RecordingPresetListener (juce::String n = "L") : name (std::move (n)) {}

    void add (const juce::String& s) { calls.add (name + ":" + s); }
    static juce::String n (const juce::File& f) { return f.getFileName(); }

    void presetSaved (corvel::PresetFileManager&, const juce::File& f, const juce::String& s) override { add ("saved " + n (f) + " " + s); }
    void presetLoaded (corvel::PresetFileManager&, const juce::File& f, const juce::String& s) override { add ("loaded " + n (f) + " " + s); }
    void factoryFolderChanged (corvel::PresetFileManager&, const juce::File&) override { add ("factoryFolder"); }
    void designersFolderChanged (corvel::PresetFileManager&, const juce::File&) override { add ("designersFolder"); }
    void userFolderChanged (corvel::PresetFileManager&, const juce::File&) override { add ("userFolder"); }
    void factoryListChanged (corvel::PresetFileManager&) override { add ("factoryList"); }
    void designersListChanged (corvel::PresetFileManager&) override { add ("designersList"); }
    void userListChanged (corvel::PresetFileManager&) override { add ("userList"); }
    void presetRenamed (corvel::PresetFileManager&, const juce::File&, const juce::File&) override { add ("renamed"); }
    void presetFileUpdated (corvel::PresetFileManager&, const juce::File&) override { add ("updated"); }
    void presetDeleted (corvel::PresetFileManager&, const juce::File& f, const juce::String& s) override { add ("deleted " + n (f) + " " + s); }
    void recentListChanged (corvel::PresetFileManager&, const juce::StringArray& l) override { add ("recent " + juce::String (l.size())); }
    void banksUpdated() override { add ("banks"); }
    void bankCreated (corvel::PresetFileManager&, const juce::File&) override { add ("bank"); }
    void presetDirtyChanged (corvel::PresetFileManager&, const juce::File& f, bool d) override { add ("dirty " + n (f) + " " + juce::String ((int) d)); }

    juce::String name;
    juce::StringArray calls;
};

/** The test folders, a product instance on them, and the preset roots it uses. Files
    written before `start` are seen by the instance's first scan. */
struct PresetWorld
{
    ScopedTestFolders folders;
    juce::File factory = folders.systemData.getChildFile ("presets");
    juce::File designers = folders.systemData.getChildFile ("DesignersPresets");
    juce::File user = folders.userData.getChildFile ("Quenby/Shardex/presets");
    std::unique_ptr<ShardexProcessor> processor;

    ShardexProcessor& start()
    {
        processor = corvel::createPluginInstance<ShardexPlugin>();
        return *processor;
    }

    corvel::PresetFileManager& manager() { return *processor->getPresetManager(); }

    float value (const juce::String& id) const { return processor->getParameterTree().getRawParameterValue (id)->load(); }

    void set (const juce::String& id, float realValue)
    {
        auto* p = processor->getParameterTree().getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (realValue));
    }
};

/** A preset file of this product with the given "PARAMS" attributes. */
inline juce::File writePreset (const juce::File& file, const juce::String& paramsAttributes = "dry=\"-10\"")
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Shardex company=\"Quenby\" version=\"1.1.4\">"
                          "<PARAMS " + paramsAttributes + "/></Shardex>\n");
    return file;
}

inline juce::StringArray fileNames (const juce::StringArray& paths)
{
    juce::StringArray names;

    for (auto& p : paths)
        names.add (juce::File (p).getFileNameWithoutExtension());

    return names;
}
}
