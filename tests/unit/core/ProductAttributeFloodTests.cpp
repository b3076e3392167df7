// A damaged preset or state may give one element any number of attributes: each piece reads
// its element in one pass, keeps no more entries than it can have, and ignores the rest; a
// document naming more different attributes than the parser pools quickly is refused whole.

#include "unit/support/ProductProcessor.h"
#include "unit/support/StateBlock.h"

#include "core/presets/PresetFile.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
// One mebibyte: the loop in flood stops only once the text has reached this size, so each flood is
// at least this long and overshoots by at most one attribute.
constexpr int floodBytes = 1024 * 1024;

/** About floodBytes of attributes: the one name over and over (JUCE's parser keeps them all),
    or names numbered from the prefix. */
juce::String flood (const juce::String& name, const juce::String& value, bool numbered = false)
{
    // A memory stream holds the growing text, so its byte count can be read on every pass without
    // building a String each time.
    juce::MemoryOutputStream text;

    // The size is checked before each append. With numbered false the same name repeats, for
    // example item1="name" again and again. With numbered true, i is added to the name, giving
    // item0, item1, item2 and so on, so every name is different.
    for (int i = 0; text.getDataSize() < (size_t) floodBytes; ++i)
        text << " " << name << (numbered ? juce::String (i) : juce::String()) << "=\"" << value << "\"";

    return text.toString();
}
}

// Each case swaps one element of a real preset or host state for a flooded copy. It then checks
// that the load stays within a CPU budget and that what was read stays within the plug-in's sizes.
TEST (AttributeFloods, AMegabyteOfAttributesOnOneElementLoadsOrIsRefusedQuickly)
{
    ProductPresetWorld world;
    auto& p = world.start();
    auto& m = world.manager();

    // Each replaces one element of a saved preset or state.
    struct Case { const char* what; const char* tag; juce::String element; bool isState; };
    // The tag field names the element to replace and element holds the text that takes its place.
    // isState chooses a host state restored through setStateInformation over a preset file loaded
    // by the manager.
    const Case cases[] = {
        { "macro names", "MACRONAMES", "<MACRONAMES" + flood ("item1", "name") + " type=\"STRINGARRAY\"/>", false },
        { "process order", "PROCESSBLOCKS", "<PROCESSBLOCKS" + flood ("item1", "1") + " type=\"INTARRAY\"/>", false },
        { "parameters", "PARAMS", "<PARAMS dry=\"-10\"" + flood ("unknown", "1") + "/>", false },
        { "the modulation list", "MODULATIONS", "<MODULATIONS type=\"MODULATIONS\"><matrix" + flood ("a", "1") + "/></MODULATIONS>", false },
        { "a connection", "MODULATIONS", "<MODULATIONS type=\"MODULATIONS\"><matrix><connection source=\"LfoProcessor0\" "
                                         "destination=\"dry\" depth=\"0.5\"" + flood ("x", "1") + "/></matrix></MODULATIONS>", false },
        { "different names", "MACRONAMES", "<MACRONAMES" + flood ("item", "name", true) + " type=\"STRINGARRAY\"/>", false },
        { "instance preferences", "INSTANCEPREFS", "<INSTANCEPREFS" + flood ("key", "value") + "/>", true },
        { "macro names in a state", "MACRONAMES", "<MACRONAMES" + flood ("item2", "name") + " type=\"STRINGARRAY\"/>", true },
        { "process order in a state", "PROCESSBLOCKS", "<PROCESSBLOCKS" + flood ("item0", "2") + " type=\"INTARRAY\"/>", true },
        { "frozen parameters", "FROZENPARAMS", "<FROZENPARAMS" + flood ("unknown", "1") + "/>", true },
        { "the MIDI map", "MIDIMAPPING", "<MIDIMAPPING" + flood ("unknown", "7") + "/>", true },
        { "the matrix in a state", "MODULATIONS", "<MODULATIONS type=\"MODULATIONS\"><matrix><connection source=\"LfoProcessor0\" "
                                                  "destination=\"dry\" depth=\"0.5\"" + flood ("x", "1") + "/></matrix></MODULATIONS>", true },
        { "different names in a state", "INSTANCEPREFS", "<INSTANCEPREFS" + flood ("key", "value", true) + "/>", true },
    };

    for (auto& c : cases)
    {
        juce::MemoryBlock saved;
        // The state is taken from the processor afresh on each pass, so every case starts from
        // whatever the previous cases left behind.
        p.getStateInformation (saved);
        auto xml = c.isState ? juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize())
                             : m.getCurrentPreset().createStateDocument();
        ASSERT_NE (xml, nullptr);
        auto* element = xml->getChildByName (c.tag);
        ASSERT_NE (element, nullptr) << c.what;
        // A bare placeholder element holds the flood's place, and the flood text is spliced in by
        // string replace afterwards. Building it through XmlElement::setAttribute would merge
        // repeated names into one attribute.
        xml->replaceChildElement (element, new juce::XmlElement ("FLOOD"));
        // Single-line output keeps "<FLOOD/>" as one exact token, so the replace finds it.
        const auto text = xml->toString (juce::XmlElement::TextFormat().singleLine()).replace ("<FLOOD/>", c.element);

        // The reading taken here is subtracted from the one after the dispatch loop and compared
        // against 4000.
        const auto start = threadCpuMilliseconds();

        if (c.isState)
        {
            const auto block = stateBlockOf (text);
            p.setStateInformation (block.getData(), (int) block.getSize());
        }
        else
        {
            // Names the parser would take seconds to pool refuse the preset whole.
            const auto file = world.user.getChildFile (juce::String (c.what) + ".qzpreset");
            file.replaceWithText (text);
            m.getCurrentPreset().loadPresetFile (file, &m.getCurrentPreset().getUndoManager());
            // The path changes to the file only when the preset is taken. So the two cases whose
            // what starts with "different" must be refused, and every other case must load.
            EXPECT_EQ (m.getCurrentPreset().getPath() == file.getFullPathName(), ! juce::String (c.what).startsWith ("different")) << c.what;
        }

        // The message loop runs briefly so that work the load posts asynchronously is counted in
        // the time and seen by the checks below.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        // Generous for an unoptimised build on a busy machine: read one attribute at a time
        // by index, these floods take minutes.
        EXPECT_LT (threadCpuMilliseconds() - start, 4000.0) << c.what;

        // Whatever was read stays within the sizes the plug-in works with.
        EXPECT_LE (p.getMacroNames().size(), 3) << c.what;
        // The process order must still hold exactly three entries, however many item attributes
        // the flood held.
        EXPECT_EQ (p.getProcessOrder().get().size(), 3) << c.what;
        EXPECT_LE (p.getInstancePrefs().prefs.size(), corvel::PreferencesStateManager::maxPreferences) << c.what;
    }

    // The parameters case placed dry="-10" beside its flood. Later state cases save from and
    // restore into the same processor, so the value is expected to last through every case.
    EXPECT_FLOAT_EQ (world.value ("dry"), -10.0f);
}

// Each case puts 2000 attributes or elements named from "own" into one place of a saved preset.
// The checker's tree must keep none of them, and the load must give the same document as the plain
// preset.
TEST (AttributeFloods, NamesAndTagsOfTheirOwnInAPresetNeverReachTheParserAndWhatItLoadsStays)
{
    ProductPresetWorld world;
    auto& p = world.start();
    auto& m = world.manager();
    // These distinct values make a piece that was dropped or reset show up when the loaded
    // documents are compared.
    world.set ("dry", -10.0f);
    p.getMacroNames().set (0, "wobble");
    p.getProcessOrder().set ({ 2, 0, 1 });
    p.getModulationMatrix().addModulation ("LfoProcessor0", "dry");
    m.getCurrentPreset().setPresetInfo ("Ann", "Warm");
    const auto saved = m.getCurrentPreset().createStateDocument()->toString();

    juce::String own, ownElements;

    for (int i = 0; i < 2000; ++i)
    {
        own << " own" << i << "=\"1\"";
        ownElements << "<own" << i << "/>";
    }

    // An older preset's filter values per type, which its upgrade reads.
    const auto older = saved.replace ("InputFilterType=\"0.0\" InputFilterFreq=", "InputFilterType=\"1\" InputFilterBandpassFreq=\"1500\" x=");
    ASSERT_NE (older, saved);

    struct Case { const char* what; juce::String text; };
    const Case cases[] = {
        { "as saved", saved },
        { "an element no piece reads", saved.replace ("</Shardex>", "<NOTES" + own + "/></Shardex>") },
        { "the root", saved.replace ("<Shardex ", "<Shardex" + own + " ") },
        { "the parameters", saved.replace ("<PARAMS ", "<PARAMS" + own + " ") },
        { "the macro names", saved.replace ("<MACRONAMES ", "<MACRONAMES" + own + " ") },
        { "a connection", saved.replace ("<connection ", "<connection" + own + " ") },
        { "elements no piece reads", saved.replace ("</Shardex>", "<NOTES>" + ownElements + "</NOTES>" + ownElements + "</Shardex>") },
        { "an older preset", older.replace ("<PARAMS ", "<PARAMS" + own + " ") },
    };

    // The lambda is held in a std::function so that it can call itself through the reference it
    // captures.
    std::function<bool (const juce::XmlElement&)> holdsOwnNames = [&] (const juce::XmlElement& e)
    {
        if (e.getTagName().startsWith ("own"))
            return true;

        for (int i = 0; i < e.getNumAttributes(); ++i)
            if (e.getAttributeName (i).startsWith ("own"))
                return true;

        for (auto* child : e.getChildIterator())
            if (holdsOwnNames (*child))
                return true;

        return false;
    };

    juce::String loadedAsSaved;

    for (auto& c : cases)
    {
        const auto file = world.user.getChildFile (juce::String (c.what) + ".qzpreset");
        ASSERT_TRUE (file.replaceWithText (c.text));
        // The root returned here is the tree that the checker built from the file, so names it
        // dropped never reach the rest of the load.
        const auto checked = m.getChecker().checkPresetFile (file);
        ASSERT_NE (checked.root, nullptr) << c.what;
        EXPECT_FALSE (holdsOwnNames (*checked.root)) << c.what;

        // Resetting dry before each load means a load that skipped the parameters would differ
        // from the reference document.
        world.set ("dry", 0.0f);
        m.getCurrentPreset().loadPresetFile (file, nullptr);
        ASSERT_EQ (m.getCurrentPreset().getPath(), file.getFullPathName()) << c.what;
        const auto loaded = m.getCurrentPreset().createStateDocument()->toString();

        // The older preset goes through its upgrade, so its document is not compared. Only the
        // upgraded InputFilterFreq is checked, and it is expected to be 1500.
        if (juce::String (c.what) == "an older preset")
        {
            EXPECT_NEAR (world.value ("InputFilterFreq"), 1500.0f, 0.01f);
        }
        else if (loadedAsSaved.isEmpty())
        {
            loadedAsSaved = loaded;
            EXPECT_EQ (p.getMacroNames()[0], "wobble");
            EXPECT_EQ (p.getProcessOrder().get(), juce::Array<int> ({ 2, 0, 1 }));
        }
        else
        {
            EXPECT_TRUE (loaded == loadedAsSaved) << c.what;
        }
    }
}

// This is the host-state counterpart of the preset test. Foreign attributes, elements and
// respelled tags are added to a saved state, and the test checks that parseState drops them and
// that the restore and the next save are unchanged.
TEST (AttributeFloods, NamesAndTagsOfTheirOwnInAHostStateNeverReachTheParserAndWhatItRestoresStays)
{
    ProductPresetWorld world;
    auto& p = world.start();
    world.set ("dry", -10.0f);
    p.getMacroNames().set (0, "wobble");
    p.getInstancePrefs().prefs.set ("theme", "dark");
    juce::MemoryBlock block;
    p.getStateInformation (block);
    const auto saved = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (saved, nullptr);

    // Adds own0 to own1999 as attributes, each holding its own index.
    auto addOwn = [] (juce::XmlElement& e)
    {
        for (int i = 0; i < 2000; ++i)
            e.setAttribute ("own" + juce::String (i), i);
    };

    auto child = [] (juce::XmlElement& state, const char* tag) -> juce::XmlElement& { return *state.getChildByName (tag); };

    struct Case { const char* what; std::function<void (juce::XmlElement&)> change; };
    const Case cases[] = {
        { "as saved", [] (auto&) {} },
        { "the root", [&] (auto& s) { addOwn (s); } },
        { "the parameters", [&] (auto& s) { addOwn (child (s, "PARAMS")); } },
        { "the macro names", [&] (auto& s) { addOwn (child (s, "MACRONAMES")); } },
        { "the frozen set", [&] (auto& s) { addOwn (child (s, "FROZENPARAMS")); } },
        // Its first keys are read, whatever their names: a few.
        { "the instance preferences", [&] (auto& s) { addOwn (child (s, "INSTANCEPREFS")); } },
        { "elements no piece reads", [&] (auto& s)
          {
              for (int i = 0; i < 2000; ++i)
                  s.createNewChildElement ("own" + juce::String (i))->createNewChildElement ("own");

              addOwn (*s.createNewChildElement ("NOTES"));
          } },
        // The pieces find their elements letter case aside: any spelling but theirs is one.
        { "other spellings", [&] (auto& s)
          {
              child (s, "PARAMS").setTagName ("Params");
              child (s, "MACRONAMES").setTagName ("macroNames");
          } },
    };

    // Counts the attributes whose names start with "own" on this element only. Children are walked
    // separately.
    auto ownNames = [] (const juce::XmlElement& e)
    {
        auto count = 0;

        for (int i = 0; i < e.getNumAttributes(); ++i)
            count += e.getAttributeName (i).startsWith ("own") ? 1 : 0;

        return count;
    };

    std::function<bool (const juce::XmlElement&)> holdsOwnNames = [&] (const juce::XmlElement& e)
    {
        // The respelled tags from the other-spellings case count as foreign here too, so the
        // parsed state must not keep them under any spelling.
        if (e.getTagName().startsWith ("own") || e.getTagName() == "Params" || e.getTagName() == "macroNames" || ownNames (e) > 0)
            return true;

        for (auto* c : e.getChildIterator())
            if (holdsOwnNames (*c))
                return true;

        return false;
    };

    const auto asSaved = saved->toString();

    for (auto& c : cases)
    {
        // Each case changes a fresh copy of the saved tree, so the changes never build up across
        // cases.
        auto state = std::make_unique<juce::XmlElement> (*saved);
        c.change (*state);
        juce::MemoryBlock changed;
        juce::AudioProcessor::copyXmlToBinary (*state, changed);

        const auto root = p.parseState (changed.getData(), (int) changed.getSize());
        ASSERT_NE (root, nullptr) << c.what;
        EXPECT_EQ (ownNames (*root), 0) << c.what;

        // Instance preferences may keep a few foreign keys, because their first keys are read
        // whatever their names. They must still stay under maxPreferences, while every other
        // element must hold nothing foreign.
        for (auto* e : root->getChildIterator())
        {
            if (e->getTagName() == "INSTANCEPREFS")
            {
                EXPECT_LT (ownNames (*e), corvel::PreferencesStateManager::maxPreferences) << c.what;
            }
            else
            {
                EXPECT_FALSE (holdsOwnNames (*e)) << c.what;
            }
        }

        // The three values are scrambled first, so each check below shows that the restore itself
        // set them back.
        world.set ("dry", 0.0f);
        p.getMacroNames().set (0, "x");
        p.getInstancePrefs().prefs.clear();
        p.setStateInformation (changed.getData(), (int) changed.getSize());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        EXPECT_FLOAT_EQ (world.value ("dry"), -10.0f) << c.what;
        EXPECT_EQ (p.getMacroNames()[0], "wobble") << c.what;
        EXPECT_EQ (p.getInstancePrefs().prefs["theme"], "dark") << c.what;

        // The preferences case is left out of the round trip, since the foreign keys it keeps may
        // be saved back with the state.
        if (juce::String (c.what) != "the instance preferences")
        {
            juce::MemoryBlock again;
            p.getStateInformation (again);
            // Saving right after the restore must give the original text exactly, so nothing
            // foreign survives a load and save.
            EXPECT_TRUE (juce::AudioProcessor::getXmlFromBinary (again.getData(), (int) again.getSize())->toString() == asSaved) << c.what;
        }
    }
}
