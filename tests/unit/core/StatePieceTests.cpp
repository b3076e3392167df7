/*
 * Tests the state pieces that each write one element under a preset's parent and read it back:
 * string and integer lists kept as numbered item attributes under an uppercased tag, and instance
 * preferences kept as named attributes. Small helpers parse literal XML and render a piece's
 * element on one line, so each expectation is an exact string. The tests cover how a piece finds
 * its element, what a restore does when no element matches, how the load hook and list loads
 * change values, and that every piece reads the same whether or not unread names are replaced
 * before parsing. A counting listener checks that each successful restore notifies once.
 */
#include "core/state/IntArrayStateManager.h"
#include "core/state/PreferencesStateManager.h"
#include "core/state/StringArrayStateManager.h"
#include "core/state/XmlNamesRead.h"

#include <gtest/gtest.h>

namespace
{
// Counts change notifications, so a test can check that a restore notified exactly once, or not at
// all when nothing was read.
struct CountingListener : corvel::PresetStateManager::Listener
{
    void presetStateChanged (corvel::PresetStateManager*) override { ++calls; }
    int calls = 0;
};

// juce::parseXML returns null on text it can't parse; every literal here is well formed, so
// callers dereference the result directly.
std::unique_ptr<juce::XmlElement> xml (const char* text) { return juce::parseXML (juce::String (text)); }

// Appends the piece's element under a throwaway parent and renders only that child, on one line
// with no XML header; the first child is dereferenced unchecked, so the piece must append an
// element.
juce::String written (corvel::PresetStateManager& piece)
{
    juce::XmlElement parent ("P");
    piece.appendStateTo (parent);
    return parent.getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}
}

TEST (StatePieces, UpperCaseTagWithTypeAsLastAttribute)
{
    juce::StringArray names { "Alpha", "Beta", "Gamma" };
    // The id and type are given in mixed case but come back uppercased, and the type is written
    // after all the items as the last attribute.
    corvel::StringArrayStateManager piece ("macroNames", "StringArray", names);
    EXPECT_EQ (piece.getId(), "MACRONAMES");
    EXPECT_EQ (piece.getType(), "STRINGARRAY");
    EXPECT_EQ (written (piece), R"(<MACRONAMES item0="Alpha" item1="Beta" item2="Gamma" type="STRINGARRAY"/>)");

    juce::Array<int> order { 0, 2 };
    corvel::IntArrayStateManager ints ("processBlocks", "IntArray", order);
    EXPECT_EQ (written (ints), R"(<PROCESSBLOCKS item0="0" item1="2" type="INTARRAY"/>)");

    order = { -3 };
    // With an empty type no type attribute is written at all.
    corvel::IntArrayStateManager untyped ("list", {}, order);
    EXPECT_EQ (written (untyped), R"(<LIST item0="-3"/>)");
}

TEST (StatePieces, FindsItsElementIgnoringCaseAndTellsListeners)
{
    juce::StringArray names;
    corvel::StringArrayStateManager piece ("macroNames", "StringArray", names);
    CountingListener listener;
    piece.addListener (&listener);

    // The tag here is lowercase, yet it still matches the id MACRONAMES.
    auto parent = xml (R"(<preset><macronames item0="A" item1="B" type="STRINGARRAY"/></preset>)");
    EXPECT_TRUE (piece.isStateFor (*parent));
    EXPECT_TRUE (piece.restoreStateFrom (*parent));
    EXPECT_EQ (names, juce::StringArray ("A", "B"));
    EXPECT_EQ (listener.calls, 1);
    piece.removeListener (&listener);
}

TEST (StatePieces, ParentOfTheSameTypeHoldsTheElementAsFirstChild)
{
    juce::StringArray names;
    corvel::StringArrayStateManager piece ("macroNames", "StringArray", names);

    // The parent's type matches, so its first child is read whatever its tag, and the second child
    // is ignored, which leaves names as {"X"}.
    auto typed = xml (R"(<whatever type="STRINGARRAY"><anything item0="X"/><other item0="Y"/></whatever>)");
    EXPECT_TRUE (piece.restoreStateFrom (*typed));
    EXPECT_EQ (names, juce::StringArray ("X"));

    // The type compares exactly; a typed parent with no child reads nothing but counts.
    auto otherCase = xml (R"(<whatever type="stringarray"><anything item0="Z"/></whatever>)");
    EXPECT_FALSE (piece.isStateFor (*otherCase));
    auto empty = xml (R"(<whatever type="STRINGARRAY"/>)");
    // This returns true even though there is no child, and names keeps the "X" from the previous
    // restore.
    EXPECT_TRUE (piece.restoreStateFrom (*empty));
    EXPECT_EQ (names, juce::StringArray ("X"));
}

TEST (StatePieces, MissingElementFallsBackToDefaultsOrKeepsState)
{
    juce::StringArray names { "Kept" };
    corvel::StringArrayStateManager piece ("macroNames", "StringArray", names);
    CountingListener listener;
    piece.addListener (&listener);
    auto unrelated = xml (R"(<preset><PARAMS a="1"/></preset>)");

    // No element matches and the defaults are empty, so the restore returns false, names keeps
    // {"Kept"} and no listener runs.
    EXPECT_FALSE (piece.restoreStateFrom (*unrelated));
    EXPECT_EQ (names, juce::StringArray ("Kept"));
    EXPECT_EQ (listener.calls, 0);

    // With defaults set, the same unmatched parent loads them instead, returns true and notifies
    // once.
    piece.defaults = { "M1", "M2", "M3" };
    EXPECT_TRUE (piece.restoreStateFrom (*unrelated));
    EXPECT_EQ (names, juce::StringArray ("M1", "M2", "M3"));
    EXPECT_EQ (listener.calls, 1);
    piece.removeListener (&listener);
}

TEST (StatePieces, LoadHookConvertsACopyBeforeLoading)
{
    juce::Array<int> order { 0, 1, 2 };
    corvel::IntArrayStateManager piece ("processBlocks", "IntArray", order);
    // The hook changes item0 from 2 to 1 before loading. The element has two attributes, so
    // indices 0 and 1 are read; item1 is absent and keeps its value, giving {1, 1, 2}.
    piece.loadHook = [] (juce::XmlElement& e) { e.setAttribute ("item0", 1); };

    auto parent = xml (R"(<p><PROCESSBLOCKS item0="2" type="INTARRAY"/></p>)");
    piece.restoreStateFrom (*parent);
    EXPECT_EQ (order, juce::Array<int> ({ 1, 1, 2 }));
    EXPECT_EQ (parent->getFirstChildElement()->getStringAttribute ("item0"), "2"); // the original is untouched
}

TEST (StatePieces, WholeNumberListLoadsOverTheExistingEntries)
{
    // Each case gives the list before loading, the element text, and the expected list after.
    struct Case { std::vector<int> before; const char* element; std::vector<int> after; };
    const Case cases[] = {
        { { 0, 1, 2 }, R"(<L item0="2" item1="0"/>)", { 2, 0, 2 } },
        { { 0, 2 }, R"(<L item0="0" item1="1" item2="2"/>)", { 0, 1, 2 } },
        // Three attributes: index 3 is past the count and is not read.
        { { 5, 6, 7, 8 }, R"(<L item0="1" item3="9" type="INTARRAY"/>)", { 1, 6, 7, 8 } },
        { { 4, 4 }, R"(<L/>)", { 4, 4 } },
        { { 4, 4 }, R"(<L item0="x" item1=" -3 units"/>)", { 0, -3 } },
        { {}, R"(<L item1="7" item0="3"/>)", { 3, 7 } },
    };

    for (auto& c : cases)
    {
        juce::Array<int> values;
        for (auto v : c.before)
            values.add (v);

        corvel::IntArrayStateManager piece ("l", {}, values);
        // loadState reads the given element itself, without the search that restoreStateFrom
        // makes. Absent items keep their value, so the list never shrinks; values that don't parse
        // read as 0; attribute order doesn't matter; and the list grows to hold new indices.
        piece.loadState (*xml (c.element));

        std::vector<int> result (values.begin(), values.end());
        EXPECT_EQ (result, c.after) << c.element;
    }
}

TEST (StatePieces, TextListRoundTripsAndIgnoresOtherAttributes)
{
    // The third name holds quote and markup characters, to check that escaping survives the round
    // trip.
    juce::StringArray names { "One", "Two words", "<&\">" };
    corvel::StringArrayStateManager piece ("macroNames", "StringArray", names);
    juce::XmlElement parent ("P");
    piece.appendStateTo (parent);

    juce::StringArray loaded { "stale" };
    corvel::StringArrayStateManager reader ("macroNames", "StringArray", loaded);
    // The state goes through text and is parsed again, as a saved preset would be.
    reader.restoreStateFrom (*juce::parseXML (parent.toString()));
    EXPECT_EQ (loaded, names);

    // Unlike the integer list, the string list is replaced as a whole: an element with no items
    // leaves it empty.
    reader.loadState (*xml (R"(<M/>)"));
    EXPECT_TRUE (loaded.isEmpty());
}

TEST (StatePieces, PreferencesKeysIgnoreCaseAndUnnamedOnesStay)
{
    corvel::PreferencesStateManager prefs;
    prefs.prefs.set ("theme", "dark");
    prefs.prefs.set ("showingModulations", "1");
    // Keys are written in the case they were set with, under the tag INSTANCEPREFS.
    EXPECT_EQ (written (prefs), R"(<INSTANCEPREFS theme="dark" showingModulations="1"/>)");

    // "Theme" overwrites the existing key "theme" ignoring case, "extra" is added as a new key,
    // and showingModulations, absent from the element, keeps its value.
    auto parent = xml (R"(<s><InstancePrefs Theme="light" extra="x"/></s>)");
    EXPECT_TRUE (prefs.restoreStateFrom (*parent));
    EXPECT_EQ (prefs.prefs["theme"], "light");
    EXPECT_EQ (prefs.prefs["showingModulations"], "1");
    EXPECT_EQ (prefs.prefs["extra"], "x");
    // Three keys, not four: the case-insensitive match didn't add a separate "Theme".
    EXPECT_EQ (prefs.prefs.size(), 3);
}

TEST (StatePieces, ListsAndPreferencesReadTheSameWhenTheParserMeetsOnlyTheNamesTheyRead)
{
    // Each piece reads a damaged element alike, parsed as it stands or with the names no
    // reader reads replaced (see XmlNamesRead), which the pieces say.
    auto readBack = [] (const juce::String& text, bool onlyNamesRead)
    {
        juce::Array<int> order { 5, 6 };
        juce::StringArray texts;
        corvel::IntArrayStateManager ints ("processBlocks", "IntArray", order, 4);
        corvel::StringArrayStateManager strings ("macroNames", "StringArray", texts, 3);
        corvel::PreferencesStateManager prefs;
        // The pieces read and write in this order, so the written text lists their elements in it.
        const std::initializer_list<corvel::PresetStateManager*> pieces { &ints, &strings, &prefs };

        // Collects the root tag S, each piece's id and the attribute names each piece says it
        // reads; withUnreadNamesReplaced uses this to replace every other name before parsing.
        corvel::XmlNamesRead names;
        names.addTag ("S");

        for (auto* piece : pieces)
        {
            names.addTag (piece->getId());
            piece->addNamesRead (names);
        }

        juce::XmlElement written ("S");
        auto root = juce::parseXML (onlyNamesRead ? names.withUnreadNamesReplaced (text) : text);

        for (auto* piece : pieces)
        {
            // Every piece searches the same parsed root for its own element.
            piece->restoreStateFrom (*root);
            piece->appendStateTo (written);
        }

        return written.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    };

    juce::String keys;

    // A hundred pairs of attributes: key0 to key29 appear twice, and KEY0 to KEY2 repeat key0 to
    // key2 in another case, so many names clash once case is ignored.
    for (int i = 0; i < 100; ++i)
        keys << " key" << i % 70 << "=\"" << i << "\" KEY" << i % 3 << "=\"" << i << "\"";

    struct Case { const char* what; juce::String text; const char* read; };
    const Case cases[] = {
        { "as written", R"(<S><PROCESSBLOCKS item0="2" item1="0" type="INTARRAY"/><MACRONAMES item0="a" item1="b" type="STRINGARRAY"/>)"
                        R"(<INSTANCEPREFS theme="dark"/></S>)",
          R"(<S><PROCESSBLOCKS item0="2" item1="0" type="INTARRAY"/><MACRONAMES item0="a" item1="b" type="STRINGARRAY"/>)"
          R"(<INSTANCEPREFS theme="dark"/></S>)" },
        // Indices as written only, below the list's size and the element's count of attributes.
        { "list items", R"(<S><PROCESSBLOCKS item0="1" item03="9" item2="2" item1="3" item5="4" item2="7" a="" type="INTARRAY"/>)"
                        R"(<MACRONAMES item0="a" item5="b" item01="c" item2="d" x="" y="" type="STRINGARRAY"/></S>)",
          R"(<S><PROCESSBLOCKS item0="1" item1="3" item2="2" type="INTARRAY"/><MACRONAMES item0="a" item1="d" type="STRINGARRAY"/>)"
          R"(<INSTANCEPREFS/></S>)" },
        // The first keys, letter case aside, up to the cap; no data, no placeholder.
        { "preferences", R"(<S><instancePrefs base64:AAAA="x" _="y")" + keys + R"(/></S>)", nullptr },
    };

    for (auto& c : cases)
    {
        const auto asItStands = readBack (c.text, false);
        EXPECT_EQ (readBack (c.text, true), asItStands) << c.what;

        // The preferences case has no expected text, so only the agreement between the two parses
        // is checked there.
        if (c.read != nullptr)
        {
            EXPECT_EQ (asItStands, c.read) << c.what;
        }
    }

    // The preferences case is read again through the replaced names: key0 keeps its first spelling
    // and first place, while KEY0 at i = 99 leaves it the value "99".
    const auto read = juce::parseXML (readBack (cases[2].text, true));
    const auto* preferences = read->getChildByName ("INSTANCEPREFS");
    EXPECT_EQ (preferences->getNumAttributes(), corvel::PreferencesStateManager::maxPreferences);
    EXPECT_EQ (preferences->getAttributeName (0), "key0");
    EXPECT_EQ (preferences->getStringAttribute ("key0"), "99");
}

TEST (StatePieces, WeakReferencesClearWhenThePieceGoes)
{
    // The weak reference clears when the preferences piece goes out of scope, so nothing may rely
    // on it outliving the piece.
    juce::WeakReference<corvel::PresetStateManager> ref;
    {
        corvel::PreferencesStateManager prefs;
        ref = &prefs;
        EXPECT_NE (ref.get(), nullptr);
    }
    EXPECT_EQ (ref.get(), nullptr);
}
