/*
 * Support for preset tests: a one-text preset part, a listener that logs every preset-manager
 * event as a line, a world that owns test folders and a processor built on them, and helpers that
 * write preset files and read the MIDI program list. The world's manager, value and set all go
 * through the processor, so they need start to have been called first. The listener's handlers
 * capture the manager by reference, so the manager has to outlive its subscriptions.
 */
#pragma once

#include "unit/support/FrameworkProcessor.h"
#include "unit/support/TestSupport.h"

#include "core/presets/PresetFileManager.h"

namespace shardex::test
{
/** A piece holding one text, with an optional default. */
struct TextPiece : corvel::PresetStateManager
{
    TextPiece (const juce::String& pieceId, const juce::String& pieceType, juce::String initial)
        : corvel::PresetStateManager (pieceId, pieceType), value (std::move (initial)) {}

    void saveState (juce::XmlElement& e) override { e.setAttribute ("value", value); }
    void loadState (const juce::XmlElement& e) override { value = e.getStringAttribute ("value"); }

    /* An empty defaultValue means there is no default, so a default of "" can never be restored:
       the call reports false and leaves value unchanged. */
    bool restoreDefaultState() override
    {
        if (defaultValue.isEmpty())
            return false;

        value = defaultValue;
        return true;
    }

    /* defaultValue starts empty, so restoreDefaultState fails until a test sets it. */
    juce::String value, defaultValue;
};

/** Writes every event it hears as one line, once it listens to a manager. */
struct RecordingPresetListener
{
    explicit RecordingPresetListener (juce::String n = "L") : name (std::move (n)) {}
    virtual ~RecordingPresetListener() = default;

    /** Subscribes to every event of the manager and its parts, then has the manager tell of
        its current preset (as every listener that subscribes does). */
    void listenTo (corvel::PresetFileManager& m)
    {
        auto& roots = m.getRoots();
        auto& lists = m.getLists();
        auto& current = m.getCurrentPreset();
        auto& operations = m.getFileOperations();
        auto& s = subscriptions;
        /* Each handler captures this and m by reference and forwards to the virtual method of the
           same event, passing the manager on so an overriding listener can act on it from inside
           the event. */
        s.push_back (operations.presetSaved.subscribeOnMessageThread ([this, &m] (const juce::File& f, const juce::String& n) { presetSaved (m, f, n); }));
        s.push_back (current.presetLoaded.subscribeOnMessageThread ([this, &m] (const juce::File& f, const juce::String& n) { presetLoaded (m, f, n); }));
        s.push_back (roots.factoryFolderChanged.subscribeOnMessageThread ([this, &m] (const juce::File& f) { factoryFolderChanged (m, f); }));
        s.push_back (roots.designersFolderChanged.subscribeOnMessageThread ([this, &m] (const juce::File& f) { designersFolderChanged (m, f); }));
        s.push_back (roots.userFolderChanged.subscribeOnMessageThread ([this, &m] (const juce::File& f) { userFolderChanged (m, f); }));
        s.push_back (lists.factoryListChanged.subscribeOnMessageThread ([this, &m] { factoryListChanged (m); }));
        s.push_back (lists.designersListChanged.subscribeOnMessageThread ([this, &m] { designersListChanged (m); }));
        s.push_back (lists.userListChanged.subscribeOnMessageThread ([this, &m] { userListChanged (m); }));
        s.push_back (operations.presetRenamed.subscribeOnMessageThread ([this, &m] (const juce::File& a, const juce::File& b) { presetRenamed (m, a, b); }));
        s.push_back (operations.presetDeleted.subscribeOnMessageThread ([this, &m] (const juce::File& f, const juce::String& n) { presetDeleted (m, f, n); }));
        s.push_back (lists.recentListChanged.subscribeOnMessageThread ([this, &m] (const juce::StringArray& l) { recentListChanged (m, l); }));
        s.push_back (operations.bankCreated.subscribeOnMessageThread ([this, &m] (const juce::File& f) { bankCreated (m, f); }));
        s.push_back (current.getDirtyTracker().presetDirtyChanged.subscribeOnMessageThread ([this, &m] (const juce::File& f, bool d) { presetDirtyChanged (m, f, d); }));
        /* This comes after every subscription so that whatever the report emits reaches this
           listener as well. */
        current.tellCurrentPreset();
    }

    /* Clearing the vector ends every subscription together; further events add no lines. */
    void stopListening() { subscriptions.clear(); }

    /* Each line is "name:event". With the default name "L", a save of "a.qzpreset" reported with
       "A" gives "L:saved a.qzpreset A". */
    void add (const juce::String& s) { calls.add (name + ":" + s); }
    static juce::String n (const juce::File& f) { return f.getFileName(); }

    virtual void presetSaved (corvel::PresetFileManager&, const juce::File& f, const juce::String& s) { add ("saved " + n (f) + " " + s); }
    virtual void presetLoaded (corvel::PresetFileManager&, const juce::File& f, const juce::String& s) { add ("loaded " + n (f) + " " + s); }
    virtual void factoryFolderChanged (corvel::PresetFileManager&, const juce::File&) { add ("factoryFolder"); }
    virtual void designersFolderChanged (corvel::PresetFileManager&, const juce::File&) { add ("designersFolder"); }
    virtual void userFolderChanged (corvel::PresetFileManager&, const juce::File&) { add ("userFolder"); }
    virtual void factoryListChanged (corvel::PresetFileManager&) { add ("factoryList"); }
    virtual void designersListChanged (corvel::PresetFileManager&) { add ("designersList"); }
    virtual void userListChanged (corvel::PresetFileManager&) { add ("userList"); }
    virtual void presetRenamed (corvel::PresetFileManager&, const juce::File&, const juce::File&) { add ("renamed"); }
    virtual void presetDeleted (corvel::PresetFileManager&, const juce::File& f, const juce::String& s) { add ("deleted " + n (f) + " " + s); }
    /* Only the size of the recent list is kept, so a list of three entries gives "recent 3". */
    virtual void recentListChanged (corvel::PresetFileManager&, const juce::StringArray& l) { add ("recent " + juce::String (l.size())); }
    virtual void bankCreated (corvel::PresetFileManager&, const juce::File&) { add ("bank"); }
    /* The flag is logged as 0 or 1, e.g. "L:dirty a.qzpreset 1". */
    virtual void presetDirtyChanged (corvel::PresetFileManager&, const juce::File& f, bool d) { add ("dirty " + n (f) + " " + juce::String ((int) d)); }

    juce::String name;
    juce::StringArray calls;
    std::vector<corvel::ScopedSubscription> subscriptions;
};

/** The test folders, an instance of the processor on them, and the preset roots it uses.
    Files written before `start` are seen by the instance's first scan. */
template <typename Processor>
struct PresetWorldOf
{
    ScopedTestFolders folders;
    /* These initializers read folders, which is declared first, so it already exists when they
       run. Factory and designers roots sit under systemData; the user root sits under userData. */
    juce::File factory = folders.systemData.getChildFile ("presets");
    juce::File designers = folders.systemData.getChildFile ("DesignersPresets");
    juce::File user = folders.userData.getChildFile ("Quenby/Shardex/presets");
    std::unique_ptr<Processor> processor;

    Processor& start()
    {
        /* A second call replaces the first processor, which the unique_ptr then destroys. */
        processor = corvel::createPluginInstance<Processor>();
        return *processor;
    }

    corvel::PresetFileManager& manager() { return *processor->getPresetManager(); }

    /* Reads the raw parameter value in the parameter's own units, not normalised 0 to 1. */
    float value (const juce::String& id) const { return processor->getParameterTree().getRawParameterValue (id)->load(); }

    void set (const juce::String& id, float realValue)
    {
        auto* p = processor->getParameterTree().getParameter (id);
        /* The real value is converted to the 0 to 1 range before the host is notified, so tests
           can pass values in the parameter's own units. */
        p->setValueNotifyingHost (p->convertTo0to1 (realValue));
    }
};

/** The test folders and the framework's processor with the product's output levels on them. */
using PresetWorld = PresetWorldOf<FrameworkProcessor>;

/** A preset file of this product with the given "PARAMS" attributes. */
inline juce::File writePreset (const juce::File& file, const juce::String& paramsAttributes = "dry=\"-10\"")
{
    file.getParentDirectory().createDirectory();
    /* paramsAttributes is pasted in verbatim, so the caller supplies the quotes; the default gives
       <PARAMS dry="-10"/>. */
    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Shardex company=\"Quenby\" version=\"1.1.4\">"
                          "<PARAMS " + paramsAttributes + "/></Shardex>\n");
    return file;
}

/** A preset of this product with an author and a description. */
inline juce::File writeDescribedPreset (const juce::File& file, const juce::String& author, const juce::String& description)
{
    /* Unlike writePreset, the root element here carries no company or version attribute, only
       author and description. */
    juce::XmlElement root ("Shardex");
    root.setAttribute ("author", author);
    root.setAttribute ("description", description);
    root.createNewChildElement ("PARAMS")->setAttribute ("dry", "-12");
    file.getParentDirectory().createDirectory();
    root.writeTo (file);
    return file;
}

/** The "MIDI Programs" presets of the processor's process, once read on the shared thread. */
inline juce::StringArray midiProgramPaths (corvel::PluginProcessor& p)
{
    auto& cache = p.getMidiPrograms();

    /* Waits up to ten seconds. On timeout it returns a single marker entry, so a comparison
       against expected paths fails visibly instead of matching an empty list. */
    if (! cache.waitUntilRead (10000))
        return { "(still reading)" };

    const auto programs = cache.getPrograms();
    /* A null program set yields an empty list. */
    return programs != nullptr ? programs->paths : juce::StringArray();
}

inline juce::StringArray fileNames (const juce::StringArray& paths)
{
    juce::StringArray names;

    /* Only the name without its last extension is kept, so "/x/presets/Warm Pad.qzpreset" becomes
       "Warm Pad". */
    for (auto& p : paths)
        names.add (juce::File (p).getFileNameWithoutExtension());

    return names;
}
}
