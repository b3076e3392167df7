// Connection rows that come while the editor is open (the creation row, a modulator dropped on
// a knob, the right-click "Modulations" menu, an undone removal, a preset load) look exactly as
// the rows made as the editor opened, in both themes: the same look in every part, the same
// colours given to every part, the same colours in the destination menu.

#include "unit/support/ConnectionRowSupport.h"
#include "unit/support/ControlTestSupport.h"
#include "unit/support/EditorTestSupport.h"
#include "unit/support/ProductWithEditor.h"

#include "editor/ShardexEditor.h"
#include "modulation_ui/ModulationsComponent.h"
#include "panels/BitCrusherComponent.h"
#include "panels/ModulationMenu.h"
#include "panels/ShardexMainComponent.h"

#include <gtest/gtest.h>

#include <typeinfo>

using namespace shardex::test;
namespace ids = qz::ModulationIds;

namespace
{
/** Calls the function on the component and on every part below it, with its path ("row/3/0"
    for the first child of the row's fourth). */
void forEachPart (juce::Component& c, const std::function<void (juce::Component&, const juce::String&)>& f,
                  const juce::String& path = "row")
{
    f (c, path);

    for (int i = 0; i < c.getNumChildComponents(); ++i)
        forEachPart (*c.getChildComponent (i), f, path + "/" + juce::String (i));
}

/** The colours any part of the rows was given (JUCE keeps them as "jcclr_" properties), and
    those the row's widgets draw with. */
juce::Array<int> colourIdsOf (const juce::Array<qz::ModConnectionComp*>& rows)
{
    juce::Array<int> colourIds { juce::Slider::backgroundColourId, juce::Slider::thumbColourId, juce::Slider::trackColourId,
                                 juce::Slider::rotarySliderFillColourId, juce::Slider::textBoxTextColourId,
                                 juce::ComboBox::backgroundColourId, juce::ComboBox::textColourId, juce::ComboBox::arrowColourId,
                                 juce::Label::textColourId, juce::Label::backgroundColourId, juce::PopupMenu::textColourId };

    for (auto* row : rows)
        forEachPart (*row, [&] (juce::Component& c, const juce::String&)
        {
            const auto& properties = c.getProperties();

            for (int i = 0; i < properties.size(); ++i)
                if (const auto name = properties.getName (i).toString(); name.startsWith ("jcclr_"))
                    colourIds.addIfNotAlreadyThere (name.fromFirstOccurrenceOf ("_", false, false).getHexValue32());
        });

    return colourIds;
}

/** How a row draws, part by part in child order: the look each part takes, the colour it finds
    for each of the ids, then the colour of each entry of the destination menu. */
juce::String appearanceOf (qz::ModConnectionComp& row, const juce::LookAndFeel& columnLook, const juce::Array<int>& colourIds)
{
    juce::StringArray lines;

    forEachPart (row, [&] (juce::Component& c, const juce::String& path)
    {
        juce::String line = path + " " + typeid (c).name() + (&c.getLookAndFeel() == &columnLook ? "" : " OTHER LOOK");

        for (auto id : colourIds)
            line << " " << juce::String::toHexString (id) << "=" << c.findColour (id).toDisplayString (true);

        lines.add (line);
    });

    juce::StringArray menuColours;

    for (juce::PopupMenu::MenuItemIterator it (*row.getDestinationBox().getRootMenu()); it.next();)
        menuColours.add (it.getItem().colour.toDisplayString (true));

    lines.add ("destination menu " + menuColours.joinIntoString (" "));
    return lines.joinIntoString ("\n");
}

/** The product editor opened in a theme on four connections: two still empty, then LFO 1 and
    LFO 2 into the bit-crusher's drive (the rows' tints alternate, so there is one row of each
    tint with and without a destination). */
struct OpenArea : EditorControlRig
{
    explicit OpenArea (bool dark)
    {
        processor->getInstancePrefs().prefs.set (ShardexEditor::themeKey, dark ? "0" : "1");
        auto& tree = matrix.getTree();
        tree.removeAllChildren (nullptr);
        matrix.addEmptyConnection();
        matrix.addEmptyConnection();

        for (auto* source : { "LfoProcessor0", "LfoProcessor1" })
        {
            auto connection = matrix.addEmptyConnection();
            connection.setProperty (ids::source, source, nullptr);
            connection.setProperty (ids::destination, "bitCrusherDrive", nullptr);
            connection.setProperty (ids::depth, 1.0, nullptr);
        }

        // The same four again, for a load while the editor is open.
        processor->getPresetManager()->getFileOperations().savePreset (preset);
        undo().clearUndoHistory();
        open = std::make_unique<OpenEditor> (*processor);
        editor().setSize (1100, 579);
    }

    ~OpenArea()
    {
        for (auto* column : { &columns().getLeftColumn(), &columns().getRightColumn() })
            for (auto* child : column->getChildren())
                juce::Desktop::getInstance().getAnimator().cancelAnimation (child, false);
    }

    ShardexEditor& editor() const { return dynamic_cast<ShardexEditor&> (**open); }
    qz::ConnectionColumns& columns() const { return editor().getMainPanel().getModulationsPanel().getConnections(); }

    qz::ModConnectionComp* rowOf (int index) const { return columns().getRowOf (matrix.getTree().getChild (index)); }

    /** How the row of that index in the tree draws. */
    juce::String appearanceOfRow (int index, const juce::Array<int>& colourIds) const
    {
        auto* row = rowOf (index);
        return row != nullptr ? appearanceOf (*row, editor().getProductLookAndFeel(), colourIds) : juce::String ("no row");
    }

    qz::ModulationMatrix& matrix = processor->getModulationMatrix();
    const juce::File preset = processor->getPresetManager()->getRoots().getUserPresetFile ({}, "four rows");
    std::unique_ptr<OpenEditor> open;
};
}

TEST (ConnectionRowLook, RowsAddedWhileTheEditorIsOpenLookAsTheRowsMadeAsItOpened)
{
    for (const bool dark : { true, false })
    {
        SCOPED_TRACE (dark ? "dark theme" : "light theme");
        OpenArea a (dark);
        auto& tree = a.matrix.getTree();
        ASSERT_TRUE (a.preset.existsAsFile());

        // The rows made as the editor opened: one per tint, empty or into the drive.
        const auto colourIds = colourIdsOf ({ a.rowOf (0), a.rowOf (1), a.rowOf (2), a.rowOf (3) });
        juce::StringArray opening;

        for (int i = 0; i < 4; ++i)
            opening.add (a.appearanceOfRow (i, colourIds));

        ASSERT_NE (opening[0], opening[1]) << "the tints differ";
        ASSERT_EQ (opening[0].indexOf ("OTHER LOOK"), -1) << opening[0];

        // What a new row must look like: an opening row of its tint and kind.
        auto expectedFor = [&] (int index)
        {
            const auto connection = tree.getChild (index);
            const bool empty = connection[ids::destination].toString().isEmpty();
            const bool firstTint = a.columns().getRowOf (connection)->getTint() == 0.1f;
            return opening[(empty ? 0 : 2) + (firstTint ? 0 : 1)];
        };

        auto& knob = a.editor().getMainPanel().getBitCrusherPanel().getCrushKnob();
        const auto knobParameter = knob.getDestination().paramID;
        auto& handle = a.editor().getMainPanel().getModulationsPanel().getGallery().getModulator (2)->getDragHandle();

        struct Way
        {
            const char* name;
            std::function<void()> add;
            bool putsBackRow3 = false;
        };

        const Way ways[] = {
            { "a modulator's handle dropped on a knob",
              [&] { knob.itemDropped ({ juce::var ("LfoProcessor2"), &handle, {} }); } },
            { "the right-click menu",
              [&] { a.editor().getMainPanel().getModulationMenu().applyChoice (a.matrix.getSourceNames().indexOf ("MacroProcessor0") + 1,
                                                                                knobParameter); } },
            { "the creation row",
              [&]
              {
                  auto& creation = a.columns().getCreationRow();
                  const juce::Point<float> at (2.0f, 2.0f);
                  creation.mouseDown (mouseEventAt (creation, at, juce::ModifierKeys::leftButtonModifier, at));
              } },
            { "an undone removal",
              [&]
              {
                  a.undo().beginNewTransaction();
                  a.matrix.removeConnection (tree.getChild (3));
                  a.undo().beginNewTransaction();
                  a.undo().undo();
              },
              true },
        };

        for (auto& way : ways)
        {
            SCOPED_TRACE (way.name);
            const int before = tree.getNumChildren();
            way.add();
            ASSERT_EQ (tree.getNumChildren(), before + (way.putsBackRow3 ? 0 : 1));
            ASSERT_EQ (a.columns().getNumRows(), tree.getNumChildren());

            // The newest row: the last child, or the one the undo put back in its place.
            const int index = way.putsBackRow3 ? 3 : tree.getNumChildren() - 1;
            EXPECT_EQ (a.appearanceOfRow (index, colourIds), expectedFor (index));
        }

        // A preset load makes every row anew: each looks as the opening row it repeats.
        a.processor->getPresetManager()->getCurrentPreset().loadPresetFile (a.preset, &a.undo());
        ASSERT_EQ (tree.getNumChildren(), 4);

        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (a.appearanceOfRow (i, colourIds), opening[i]) << "after the preset load, row " << i;
    }
}

TEST (ConnectionRowLook, ARowHoldsNoLookItWasMadeUnder)
{
    // A row made while an editor's look is JUCE's default may outlive that look (the editor
    // closes, another list keeps its rows): the look goes without JUCE's complaint.
    ControlRig rig;
    auto& matrix = rig.processor->getModulationMatrix();
    auto& previousDefault = juce::LookAndFeel::getDefaultLookAndFeel();
    auto look = std::make_unique<ShardexLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel (look.get());
    qz::ModConnectionComp row (*rig.processor, matrix, matrix.getTree().getChild (0));
    juce::Component column;
    column.addAndMakeVisible (row);
    juce::LookAndFeel::setDefaultLookAndFeel (&previousDefault);

    // JUCE's complaint would fail the test here.
    look.reset();
}

TEST (ConnectionRowLook, ARowBuiltInItsColumnLooksAsAFreshChangeOfLookWouldMakeIt)
{
    // Rows are built only once a column shows them, long after they joined it: their parts
    // are made then, before they join the row, under JUCE's default look.
    for (const bool dark : { true, false })
    {
        SCOPED_TRACE (dark ? "dark theme" : "light theme");
        OpenArea a (dark);

        // Reopened over a list longer than the columns show: the right column's last rows stay
        // bare until it scrolls down to them.
        a.open.reset();

        for (int i = 0; i < 16; ++i)
            addConnection (a.matrix, a.matrix.getSourceNames()[i % 9], a.matrix.getDestinationIDs()[i + 1], 0.5, 0.0);

        a.open = std::make_unique<OpenEditor> (*a.processor);
        a.editor().setSize (1100, 579);
        auto* last = a.rowOf (a.matrix.getTree().getNumChildren() - 1);
        ASSERT_FALSE (last->isBuilt());
        auto& viewport = a.columns().getRightViewport();
        viewport.setViewPosition (0, a.columns().getRightColumn().getHeight());
        ASSERT_TRUE (last->isBuilt());

        for (auto* row : { a.rowOf (0), a.rowOf (3), last })
        {
            ASSERT_TRUE (row->isBuilt());
            const auto colourIds = colourIdsOf ({ row });
            const auto built = appearanceOf (*row, a.editor().getProductLookAndFeel(), colourIds);
            row->sendLookAndFeelChange();
            EXPECT_EQ (built, appearanceOf (*row, a.editor().getProductLookAndFeel(), colourIds))
                << "row " << a.matrix.getTree().indexOf (row->state);
        }
    }
}

TEST (ConnectionRowLook, ARowBuiltUnderALookWithoutARowColourKeepsNothingOfTheDefaultLook)
{
    // The product's default look gives the rows a colour, whose setting also refreshes the
    // parts' colours; a column's look without one must reach the parts all the same.
    ControlRig rig;
    auto& matrix = rig.processor->getModulationMatrix();
    auto& previousDefault = juce::LookAndFeel::getDefaultLookAndFeel();
    ShardexLookAndFeel productDefault;
    juce::LookAndFeel_V4 plain;
    juce::LookAndFeel::setDefaultLookAndFeel (&productDefault);

    {
        juce::Component column;
        column.setLookAndFeel (&plain);
        qz::ModConnectionComp row (*rig.processor, matrix, matrix.getTree().getChild (0));
        column.addAndMakeVisible (row);
        row.setBounds (0, 0, 360, 29);
        row.build();

        const auto colourIds = colourIdsOf ({ &row });
        const auto built = appearanceOf (row, plain, colourIds);
        row.sendLookAndFeelChange();
        EXPECT_EQ (built, appearanceOf (row, plain, colourIds));
        column.setLookAndFeel (nullptr);
    }

    juce::LookAndFeel::setDefaultLookAndFeel (&previousDefault);
}
