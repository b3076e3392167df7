/*
 * Checks the popup menus for choosing a connection's source and destination. Destination menus
 * list ungrouped parameters first, then one submenu per group matched by name prefix, with nested
 * groups as sub-submenus. Items show their display names and carry their index plus one as ID.
 * They take their group's colour and are disabled when the current source already feeds them, and
 * the group holding the current destination is ticked. Later tests check the same menus as a real
 * connection row builds them, in several interface languages.
 */
#include "unit/support/ConnectionRowSupport.h"

#include "modulation_ui/ConnectionMenus.h"

#include <gtest/gtest.h>

using namespace shardex::test;
namespace ids = qz::ModulationIds;

namespace
{
/** The menu's structure, one entry per item in order: its text, "#id" for items, "+" for a
    tick, "-" when disabled, and its submenu in brackets. */
juce::String describe (const juce::PopupMenu& menu)
{
    juce::StringArray entries;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // Group headers carry ID 0 and so show no "#". For example, a disabled item with ID 5
        // reads "Bitcrush > Drive#5-".
        auto entry = item.text + (item.itemID != 0 ? "#" + juce::String (item.itemID) : juce::String())
                   + (item.isTicked ? "+" : "") + (item.isEnabled ? "" : "-");

        if (item.subMenu != nullptr)
            entry << " [" << describe (*item.subMenu) << "]";

        entries.add (entry);
    }

    return entries.joinIntoString (", ");
}

// Searches every depth and returns the first item with matching text, or nullptr. The pointer
// points into the menu, so it is usable only while that menu lives.
const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == text)
            return &it.getItem();

    return nullptr;
}

/** A matrix tree with one connection. */
juce::ValueTree treeWith (const juce::String& source, const juce::String& destination)
{
    // The menus read taken source/destination pairs from connection children of a tree shaped like
    // this.
    juce::ValueTree tree (ids::matrix), connection (ids::connection);
    connection.setProperty (ids::source, source, nullptr);
    connection.setProperty (ids::destination, destination, nullptr);
    tree.appendChild (connection, nullptr);
    return tree;
}
}

TEST (ConnectionMenus, DestinationsSortIntoGroupsWithNestedGroupsPlacedByName)
{
    const juce::StringArray ids { "p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7" };
    const juce::StringArray names { "Loose", "SEQs > SEQ 1 - Rate", "SEQs > SEQ 1 - Steps > Step 2", "SEQs > SEQ 2 - Gain",
                                    "Bitcrush > Drive", "SEQs > SEQ 1 - Steps > Step 1", "Bitcrush > Crush", "SEQs > SEQ 1 - Gain" };
    qz::DestinationGroups groups;
    // Group order sets submenu order; "Empty" and the nested "SEQ 2 - Steps" have no items and are
    // left out. "SEQ 1 - Rate" sorts before "SEQ 1 - Steps" and "SEQ 2 - Gain" sorts after it, so
    // the nested group lands between them. The other items keep their input order, which leaves
    // "SEQ 1 - Gain" last.
    groups.names = { "Bitcrush", "Empty", "SEQs" };
    groups.nestedGroups = { "SEQs > SEQ 1 - Steps", "SEQs > SEQ 2 - Steps" };
    groups.colours.set ("bitcrush", "ffff3636");

    const auto taken = treeWith ("lfo", "p4");
    // The arguments are: IDs, names used for grouping, names shown, groups, taken pairs, current
    // source, current destination's name, and default group colour. "lfo" already feeds p4, so
    // item #5 is disabled.
    const auto menu = qz::makeDestinationMenu (ids, names, names, groups, taken, "lfo", "SEQs > SEQ 2 - Gain", juce::Colours::white);

    // Ungrouped first; then groups in their order, empty ones left out; the nested group
    // before the first item that sorts after its name; the taken pair disabled.
    EXPECT_EQ (describe (menu), "Loose#1, Bitcrush [Bitcrush > Drive#5-, Bitcrush > Crush#7], "
                                "SEQs+ [SEQs > SEQ 1 - Rate#2, SEQs > SEQ 1 - Steps [SEQs > SEQ 1 - Steps > Step 2#3, "
                                "SEQs > SEQ 1 - Steps > Step 1#6], SEQs > SEQ 2 - Gain#4, SEQs > SEQ 1 - Gain#8]");

    EXPECT_EQ (findItem (menu, "Bitcrush")->colour, juce::Colour (0xffff3636)) << "colour keys ignore case";
    EXPECT_EQ (findItem (menu, "Bitcrush > Crush")->colour, juce::Colour (0xffff3636));
    // Step 1 sits in the nested group under "SEQs", which has no colour, so it takes the white
    // passed in.
    EXPECT_EQ (findItem (menu, "SEQs > SEQ 1 - Steps > Step 1")->colour, juce::Colours::white) << "no colour: the default";
    EXPECT_EQ (findItem (menu, "Loose")->colour, juce::Colour()) << "ungrouped items keep the look's";

    // No source chosen: everything enabled; no group lists: every destination at the top.
    // The iterator keeps a reference to the menu: the menu must outlive it.
    const auto withoutSource = qz::makeDestinationMenu (ids, names, names, groups, taken, {}, {}, juce::Colours::white);

    for (juce::PopupMenu::MenuItemIterator it (withoutSource, true); it.next();)
        EXPECT_TRUE (it.getItem().isEnabled) << it.getItem().text;

    // With default DestinationGroups nothing is grouped, so every item stays at the top level in
    // input order.
    EXPECT_EQ (describe (qz::makeDestinationMenu (ids, names, names, {}, taken, {}, {}, juce::Colours::white)),
               "Loose#1, SEQs > SEQ 1 - Rate#2, SEQs > SEQ 1 - Steps > Step 2#3, SEQs > SEQ 2 - Gain#4, Bitcrush > Drive#5, "
               "SEQs > SEQ 1 - Steps > Step 1#6, Bitcrush > Crush#7, SEQs > SEQ 1 - Gain#8");
}

TEST (ConnectionMenus, ItemsShowTheirShownNamesWhileGroupsAreFoundOnTheNames)
{
    const juce::StringArray ids { "p0", "p1", "p2" };
    const juce::StringArray names { "Bitcrush > Drive", "Loose", "Bitcrush > Crush" };
    const juce::StringArray shown { "Bitcrush > Saturation", "Libre", "Bitcrush > Bits" };
    qz::DestinationGroups groups;
    groups.names = { "Bitcrush" };
    groups.colours.set ("Bitcrush", "ffff3636");

    // Grouping and the tick follow the names, since "Bitcrush > Drive" is current, while the text
    // comes from shown. "lfo" already feeds p2, so "Bits" is disabled.
    const auto menu = qz::makeDestinationMenu (ids, names, shown, groups, treeWith ("lfo", "p2"), "lfo", "Bitcrush > Drive",
                                               juce::Colours::white);

    EXPECT_EQ (describe (menu), "Libre#2, Bitcrush+ [Bitcrush > Saturation#1, Bitcrush > Bits#3-]");
    EXPECT_EQ (findItem (menu, "Bitcrush > Bits")->colour, juce::Colour (0xffff3636));
}

TEST (ConnectionMenus, SourcesAreAFlatListWithTakenPairsDisabled)
{
    const juce::StringArray names { "a", "b", "c" }, displayNames { "A 1", "B 1", "C 1" };
    const auto taken = treeWith ("b", "p");
    // A source already connected to the given destination is disabled: b feeds p, so "B 1" (#2) is
    // off. With no destination, nothing is disabled.
    EXPECT_EQ (describe (qz::makeSourceMenu (names, displayNames, taken, "p")), "A 1#1, B 1#2-, C 1#3");
    EXPECT_EQ (describe (qz::makeSourceMenu (names, displayNames, taken, {})), "A 1#1, B 1#2, C 1#3");
}

TEST (ConnectionMenus, TheProductsDestinationMenuInARow)
{
    ConnectionRowRig r;
    // The row's own connection makes the pair StepSequencerProcessor0 to stepSequencer1StepGain3L
    // taken for the row's source.
    auto& row = r.rowOf (addConnection (r.matrix, "StepSequencerProcessor0", "stepSequencer1StepGain3L", 0.5, 0.0));
    auto& box = row.getDestinationBox();
    const auto& menu = *box.getRootMenu();

    juce::StringArray topLevel;
    int items = 0;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        topLevel.add (it.getItem().text + (it.getItem().isTicked ? "+" : ""));
        EXPECT_EQ (it.getItem().itemID, 0) << "every destination of the product sits in a group";
    }

    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        items += it.getItem().itemID != 0 ? 1 : 0;

    EXPECT_EQ (topLevel.joinIntoString (", "), "Input Filter, Bitcrush, Wavecrush, Freq Processor, Output Filter, MainOutput, "
                                               "MACROs, LFOs, SEQs+, ENVs");
    // Items with an ID, counted at every depth, must equal the number of destinations.
    EXPECT_EQ (items, r.matrix.getDestinationIDs().size());
    EXPECT_EQ (box.getText(), r.matrix.getDestinationNames()[r.matrix.getDestinationIDs().indexOf ("stepSequencer1StepGain3L")]);

    // The steps of each sequencer are only in their nested group, inside "SEQs".
    const auto* seqs = findItem (menu, "SEQs");
    ASSERT_TRUE (seqs != nullptr && seqs->subMenu != nullptr);
    juce::StringArray nested;

    for (juce::PopupMenu::MenuItemIterator it (*seqs->subMenu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.subMenu != nullptr)
            nested.add (item.text);
        else
            EXPECT_FALSE (item.text.contains ("Steps")) << item.text;
    }

    EXPECT_EQ (nested, juce::StringArray ({ "SEQs > SEQ 1 - Steps", "SEQs > SEQ 2 - Steps" }));

    // Its own destination is disabled; a parameter of a module in the module's colour.
    const int own = r.matrix.getDestinationIDs().indexOf ("stepSequencer1StepGain3L") + 1;
    bool ownEnabled = true;

    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID == own)
            ownEnabled = it.getItem().isEnabled;

    // The row's own pair is taken for its source, so its item is disabled.
    EXPECT_FALSE (ownEnabled);
    EXPECT_EQ (findItem (menu, "Freq Processor")->colour, juce::Colour (moduleColours::freqProcessor));
    EXPECT_EQ (findItem (menu, "Output Filter > Freq")->colour, juce::Colour (moduleColours::filters));
}

TEST (ConnectionMenus, ARowShowsItsDestinationInTheInterfaceLanguageAndStoresItsID)
{
    // The box's text, what its label draws of it, and the entry of its group at the menu's top.
    struct Case { const char* code; const char* id; const char* text; const char* label; const char* group; };

    for (auto c : { Case { "fr", "InputFilterFreq", "Filtre d'entr\u00e9e > Fr\u00e9q", "Filt. ent. Fr\u00e9q", "Filtre d'entr\u00e9e" },
                    Case { "fr", "stepSequencer1StepGain5L", "SEQs > SEQ 2 - Pas > Pas 6", "SEQ2 Pas6", "SEQs" },
                    Case { "es", "bitCrusherDrive", "Bitcrush > Saturaci\u00f3n", "Saturaci\u00f3n", "Bitcrush" },
                    Case { "es", "dry", "Salida > Seco", "Seco", "Salida" },
                    Case { "pt", "OutputFilterRes", "Filtro de sa\u00edda > Resson", "Filt. sa\u00ed. Resson", "Filtro de sa\u00edda" },
                    Case { "pt", "lfo0FreeRate", "LFOs > LFO 1 - Taxa livre", "LFO1 Taxa livre", "LFOs" },
                    Case { "en", "stepSequencer1StepGain5L", "SEQs > SEQ 2 - Steps > Step 6", "SEQ2 Step6", "SEQs" },
                    Case { "en", "InputFilterFreq", "Input Filter > Freq", "In Filt Freq", "Input Filter" } })
    {
        ConnectionRowRig r;
        ASSERT_TRUE (r.rig.processor->getLocalisation().setLanguage (c.code));
        ASSERT_TRUE (r.matrix.getDestinationIDs().contains (c.id)) << c.id;

        // Rows made in this language, as an editor opened in it makes them.
        r.rows = std::make_unique<ConnectionRows> (*r.rig.processor, r.matrix, r.holder);
        auto connection = addConnection (r.matrix, "MacroProcessor0", c.id, 0.5, 0.0);
        auto& box = r.rowOf (connection).getDestinationBox();

        EXPECT_EQ (box.getText(), juce::String::fromUTF8 (c.text)) << c.code;
        // The label draws the box text shortened, for example "Input Filter > Freq" becomes "In
        // Filt Freq".
        EXPECT_EQ (ShardexLookAndFeel::shortenComboBoxText (box.getText()), juce::String::fromUTF8 (c.label)) << c.code;
        const auto* group = findItem (*box.getRootMenu(), juce::String::fromUTF8 (c.group));
        ASSERT_NE (group, nullptr) << c.code << " " << c.group;
        // The group holding the current destination is ticked and is found by its translated name.
        EXPECT_TRUE (group->isTicked);

        // A choice from the translated menu stores the parameter's ID, as in every language.
        const auto other = r.matrix.getDestinationIDs().indexOf ("waveCrusherMorph");
        // IDs are index + 1. The synchronous notification makes the row write to the tree before
        // the checks below.
        box.setSelectedId (other + 1, juce::sendNotificationSync);
        EXPECT_EQ (connection[ids::destination].toString(), "waveCrusherMorph") << c.code;
        // The saved XML holds the parameter's ID, not the translated text.
        EXPECT_TRUE (r.matrix.getTree().createXml()->toString().contains ("destination=\"waveCrusherMorph\"")) << c.code;

        // The rows go before the language is set back, so that change reaches none of this case's
        // rows.
        r.rows.reset();
        r.rig.processor->getLocalisation().setLanguage ("en");
    }
}
