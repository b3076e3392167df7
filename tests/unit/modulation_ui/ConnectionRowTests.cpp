/*
 * Tests for the modulation connection rows and the row that creates connections, driven through a
 * ConnectionRowRig that holds a processor, its modulation matrix, the rows and their parent
 * component. Each test edits through a row's controls or the matrix's tree and checks both sides:
 * the tree's values, what the row displays, how edits group into undo steps and what the host is
 * told. Removal from a row is deferred to the message loop, so tests that remove pump messages
 * before checking. Child 0 of the matrix tree is the empty placeholder connection a new instance
 * holds, so the first added connection is child 1.
 */
#include "unit/support/ConnectionRowSupport.h"
#include "unit/support/ControlTestSupport.h"

#include "editor/PresetClipboard.h"
#include "lookandfeel/ShardexLookAndFeel.h"
#include "modulation_ui/ModConnectionCreationComp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace shardex::test;
namespace ids = qz::ModulationIds;

namespace
{
// Formats the slider's current value as the slider would display it, so tests compare the visible
// figure rather than the raw number.
juce::String shownDepth (qz::ModConnectionComp& row)
{
    auto& slider = row.getDepthSlider();
    return slider.getTextFromValue (slider.getValue());
}

juce::String shownBalance (qz::ModConnectionComp& row)
{
    auto& slider = row.getBalanceSlider();
    return slider.getTextFromValue (slider.getValue());
}

/** A press and release of the left button in the middle of the component, with the modifiers
    the system reports while it happens. */
void click (juce::Component& c, juce::ModifierKeys extra = {})
{
    // The press carries the left-button flag on top of any extra keys, while the release carries
    // only the extra keys because the button is no longer held.
    const auto mods = extra.withFlags (juce::ModifierKeys::leftButtonModifier);
    // Code that reads the global modifier state instead of the event's modifiers sees the same
    // keys during the click; the previous state comes back when the setter goes out of scope.
    const juce::ScopedValueSetter<juce::ModifierKeys> held (juce::ModifierKeys::currentModifiers, mods);
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    c.mouseDown (mouseEventAt (c, centre, mods, centre));
    c.mouseUp (mouseEventAt (c, centre, extra, centre));
}

// Walks the box's root menu including submenus and returns the item with that id, or nullptr. The
// pointer refers into the menu the box owns, so it is only good until that menu is rebuilt.
juce::PopupMenu::Item* findItem (juce::ComboBox& box, int id)
{
    for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu(), true); it.next();)
        if (it.getItem().itemID == id)
            return &it.getItem();

    return nullptr;
}

// An id missing from the menu counts as disabled.
bool isEnabled (juce::ComboBox& box, int id)
{
    auto* item = findItem (box, id);
    return item != nullptr && item->isEnabled;
}

// Combo box ids are one-based, so a source's id is its index in the source names plus one; a name
// that is not found gives an index of -1 and so id 0, the "nothing selected" id.
int sourceId (qz::ModulationMatrix& matrix, const juce::String& name) { return matrix.getSourceNames().indexOf (name) + 1; }
}

// The fixture connection is LFO 1 into the bitcrusher drive at depth 0.5, balance 25% left and
// with no "active" property.
TEST (ConnectionRow, ShowsItsConnectionWithTheGroupColour)
{
    ConnectionRowRig r;
    auto& row = r.rowOf (r.addFixtureConnection());

    EXPECT_EQ (row.getSourceBox().getText(), "LFO 1");
    EXPECT_EQ (row.getDestinationBox().getText(), "Bitcrush > Drive");
    EXPECT_EQ (row.getDestinationBox().findColour (juce::ComboBox::textColourId), juce::Colour (moduleColours::bitCrusher));
    EXPECT_EQ (shownDepth (row), "50%");
    EXPECT_EQ (shownBalance (row), "25% left");
    EXPECT_TRUE (row.getActiveButton().getToggleState()) << "no \"active\" counts as on";
    EXPECT_FALSE (row.getDeleteButton().isVisible());

    // The empty row a new instance holds shows what is to be chosen.
    auto& placeholder = (*r.rows)[0];
    // Id 0 means nothing is selected, so the boxes fall back to their nothing-selected texts.
    EXPECT_EQ (placeholder.getSourceBox().getSelectedId(), 0);
    EXPECT_EQ (placeholder.getDestinationBox().getSelectedId(), 0);
    EXPECT_EQ (placeholder.getSourceBox().getTextWhenNothingSelected(), "source");
    EXPECT_EQ (placeholder.getDestinationBox().getTextWhenNothingSelected(), "target");
}

TEST (ConnectionRow, ADepthDragIsOneUndoStepOfTheSinglePrecisionValueAndTellsTheHost)
{
    ConnectionRowRig r;
    auto connection = r.addFixtureConnection();
    auto& row = r.rowOf (connection);
    GestureLog log (*r.rig.processor);
    const auto before = r.internalValue();

    {
        auto& slider = row.getDepthSlider();
        // The drag notification brackets both value changes as one drag, which the row records as
        // a single undo transaction.
        const juce::Slider::ScopedDragNotification drag (slider);
        slider.setValue (40.0, juce::sendNotificationSync);
        slider.setValue (55.0, juce::sendNotificationSync);
    }

    // The depth is stored at single precision: 55 * 0.01f widened to double is written as
    // "0.550000011920929" in the XML.
    EXPECT_EQ (r.matrix.getTree().createXml()->getChildElement (1)->getStringAttribute ("depth"), "0.550000011920929");
    EXPECT_EQ ((double) connection[ids::depth], (double) (55.0f * 0.01f));
    EXPECT_EQ (shownDepth (row), "55%");
    // Each of the two value changes inside the drag is reported to the host as its own begin,
    // value, end gesture.
    EXPECT_EQ (log.joined(), "begin internalParam, value internalParam, end internalParam, "
                             "begin internalParam, value internalParam, end internalParam");
    EXPECT_FLOAT_EQ (r.internalValue(), before + 0.2f);

    // One undo returns the depth from 0.55 to 0.5, which shows the two changes formed a single
    // step.
    r.rig.undo().undo();
    EXPECT_EQ ((double) connection[ids::depth], 0.5);
    EXPECT_EQ (shownDepth (row), "50%") << "the row follows the tree";
}

TEST (ConnectionRow, UndoAfterAReloadReachesTheReloadedConnectionAndItsRow)
{
    ConnectionRowRig r;
    r.addFixtureConnection();
    {
        auto& slider = r.rowOf (r.matrix.getTree().getChild (1)).getDepthSlider();
        const juce::Slider::ScopedDragNotification drag (slider);
        slider.setValue (55.0, juce::sendNotificationSync);
    }

    // The whole state pasted over itself and the paste undone: the tree is replaced twice,
    // and its connection with it. (A host's restore empties the history instead.)
    auto& presets = *r.rig.processor->getPresetManager();
    // Pastes the current state's text over itself through the undo manager, which replaces the
    // whole tree and the connection with it.
    ASSERT_TRUE (corvel::presetclipboard::pasteStateText (presets.getChecker(), presets.getCurrentPreset(), r.rig.undo(),
                                                          corvel::presetclipboard::getStateText (presets.getCurrentPreset())));
    ASSERT_TRUE (r.rig.processor->getUndoHistory().undo());

    // The connection is fetched again because the paste's undo put a new tree in place of the one
    // the drag edited.
    const auto reloaded = r.matrix.getTree().getChild (1);
    ASSERT_EQ ((double) reloaded[ids::depth], (double) 0.55f);
    ASSERT_EQ (r.rows->getNumRows(), 2);

    // The second undo reaches the drag made before the paste and must apply to the reloaded
    // connection and its newly built row.
    ASSERT_TRUE (r.rig.processor->getUndoHistory().undo());
    EXPECT_EQ ((double) reloaded[ids::depth], 0.5);
    EXPECT_EQ (shownDepth (r.rowOf (reloaded)), "50%");
}

TEST (ConnectionRow, SwitchingOffDisablesTheEditorsAndShowsTheDeleteButton)
{
    ConnectionRowRig r;
    auto connection = r.addFixtureConnection();
    auto& row = r.rowOf (connection);
    // The depth slider's width while on, to compare against once the delete button takes room.
    const auto depthWidth = row.getDepthSlider().getWidth();

    click (row.getActiveButton());
    EXPECT_FALSE ((bool) connection[ids::active]);

    for (juce::Component* c : { (juce::Component*) &row.getSourceBox(), (juce::Component*) &row.getDestinationBox(),
                                (juce::Component*) &row.getDepthSlider(), (juce::Component*) &row.getBalanceSlider() })
        EXPECT_FALSE (c->isEnabled());

    EXPECT_TRUE (row.getActiveButton().isEnabled());
    EXPECT_TRUE (row.getDeleteButton().isVisible() && row.getDeleteButton().isEnabled());
    // While off, the delete button sits at the row's right edge and the depth slider shrinks to
    // end before it.
    EXPECT_LT (row.getDepthSlider().getWidth(), depthWidth) << "the delete button takes its share";
    EXPECT_LE (row.getDepthSlider().getRight(), row.getDeleteButton().getX());
    EXPECT_EQ (row.getDeleteButton().getRight(), row.getWidth());
    EXPECT_EQ (row.getDepthSlider().getTextBoxPosition(), juce::Slider::NoTextBox) << "no figure while off";

    // A second click switches the connection back on, restoring the editors, the width and the
    // text box.
    click (row.getActiveButton());
    EXPECT_TRUE ((bool) connection[ids::active]);
    EXPECT_TRUE (row.getSourceBox().isEnabled() && row.getDepthSlider().isEnabled());
    EXPECT_FALSE (row.getDeleteButton().isVisible());
    EXPECT_EQ (row.getDepthSlider().getWidth(), depthWidth);
    EXPECT_EQ (row.getDepthSlider().getTextBoxPosition(), juce::Slider::TextBoxRight);

    // One undo reverts only the second click, leaving the connection off with its delete button
    // shown.
    r.rig.undo().undo();
    EXPECT_FALSE ((bool) connection[ids::active]) << "each click its own step";
    EXPECT_TRUE (row.getDeleteButton().isVisible());
}

TEST (ConnectionRow, DeleteAndAltClickRemoveOnceTheMessageLoopRunsAndUndoRestores)
{
    struct Case
    {
        const char* how;
        bool switchedOff;
    };

    // The delete button case starts switched off because the button is only shown while the row is
    // off; Alt-click on the active button is tried both on and off.
    for (auto c : { Case { "delete button", true }, Case { "Alt-click on", false }, Case { "Alt-click off", true } })
    {
        ConnectionRowRig r;
        auto connection = r.addFixtureConnection();
        auto& row = r.rowOf (connection);

        if (c.switchedOff)
            click (row.getActiveButton());

        if (juce::String (c.how) == "delete button")
            click (row.getDeleteButton());
        else
            click (row.getActiveButton(), juce::ModifierKeys::altModifier);

        // Removal is deferred: the connection is still at index 1 when the click returns.
        EXPECT_EQ (r.matrix.getTree().indexOf (connection), 1) << c.how << ": not before the click has returned";
        // The default of true matches the rule that a missing "active" counts as on, and Alt-click
        // must not have written it.
        EXPECT_EQ ((bool) connection.getProperty (ids::active, true), ! c.switchedOff) << c.how << ": \"active\" untouched";
        EXPECT_EQ (row.getActiveButton().getToggleState(), ! c.switchedOff) << c.how;

        // Running the message loop carries out the queued removal, which takes the connection out
        // of the tree and its row with it, leaving only the placeholder row.
        pumpMessages (20);
        EXPECT_FALSE (connection.getParent().isValid()) << c.how;
        EXPECT_EQ (r.rows->getNumRows(), 1) << c.how;

        r.rig.undo().undo();
        ASSERT_EQ (r.matrix.getTree().getNumChildren(), 2) << c.how;
        // Undo puts back a connection equal to the removed one, so it is looked up again and
        // identified by its source.
        const auto restored = r.matrix.getTree().getChild (1);
        EXPECT_EQ (restored[ids::source].toString(), "LfoProcessor0") << c.how;
        EXPECT_EQ (shownDepth (r.rowOf (restored)), "50%") << c.how;
    }
}

TEST (ConnectionRow, ARowDeletedBeforeItsRemovalRunsLeavesTheConnection)
{
    ConnectionRowRig r;
    auto connection = r.addFixtureConnection();
    // Queues the removal, then destroys the rows before the message loop runs; the queued removal
    // must then do nothing.
    r.rowOf (connection).removeThisModulation();
    r.rows.reset();
    pumpMessages (20);
    EXPECT_TRUE (connection.getParent().isValid());
}

TEST (ConnectionRow, ValueTexts)
{
    struct Case
    {
        double value;
        const char* depth;
        const char* balance;
    };

    // Worked cases: depth 9.99 shows "10.0%" and -3.14 shows "-3.1%", while 10.0004 shows "10%"
    // and 99.5 rounds to "100%". The balance rounds to whole percent with a side, and only exactly
    // 0 gives "center": 0.25 gives "0% right" and -0.5 gives "0% left".
    const Case cases[] = {
        { 0.0, "0%", "center" },          { 50.0, "50%", "50% right" },    { -100.0, "-100%", "100% left" },
        { 0.25, "0.25%", "0% right" },    { -0.5, "-0.5%", "0% left" },    { 9.99, "10.0%", "10% right" },
        { -3.14, "-3.1%", "3% left" },    { 10.0004, "10%", "10% right" },  { 0.004, "0%", "0% right" },
        { -25.0, "-25%", "25% left" },    { 30.0, "30%", "30% right" },    { 99.5, "100%", "100% right" },
    };

    for (auto& c : cases)
    {
        EXPECT_EQ (qz::ModConnectionComp::getDepthText (c.value), c.depth) << c.value;
        EXPECT_EQ (qz::ModConnectionComp::getBalanceText (c.value), c.balance) << c.value;
    }
}

TEST (ConnectionRow, ResetsAndTypedValuesAreStepsOfTheirOwn)
{
    struct Case
    {
        const char* how;
        std::function<void (juce::Slider&)> edit;
        double expected;
    };

    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    // Double-click and Alt-click reset the depth to 0; typing "30%" into the text box and setting
    // the value directly both give 30.
    const Case cases[] = {
        { "double-click", [] (juce::Slider& s) { s.mouseDoubleClick (mouseEventAt (s, { 5.0f, 5.0f })); }, 0.0 },
        { "Alt-click", [left] (juce::Slider& s)
          {
              const auto mods = left.withFlags (juce::ModifierKeys::altModifier);
              s.mouseDown (mouseEventAt (s, { 5.0f, 5.0f }, mods, { 5.0f, 5.0f }));
              s.mouseUp (mouseEventAt (s, { 5.0f, 5.0f }, {}, { 5.0f, 5.0f }));
          }, 0.0 },
        { "typed", [] (juce::Slider& s)
          {
              // The slider's text box is its Label child, and setting that label's text with a
              // synchronous notification enters the value as if it had been typed.
              for (auto* child : s.getChildren())
                  if (auto* box = dynamic_cast<juce::Label*> (child))
                      box->setText ("30%", juce::sendNotificationSync);
          }, 30.0 },
        { "set from elsewhere", [] (juce::Slider& s) { s.setValue (30.0, juce::sendNotificationSync); }, 30.0 },
    };

    for (auto& c : cases)
    {
        ConnectionRowRig r;
        auto connection = r.addFixtureConnection();
        auto other = addConnection (r.matrix, "LfoProcessor1", "bitCrusherCrush", 0.2, 0.0);
        auto& row = r.rowOf (connection);

        // An unrelated edit whose transaction is still open.
        r.rig.undo().beginNewTransaction();
        // Edits the other connection's depth inside the transaction that was just opened and is
        // still open.
        r.matrix.setConnectionProperty (other, ids::depth, 0.7, &r.rig.undo());

        c.edit (row.getDepthSlider());
        // The stored depth is the single-precision percentage times 0.01f; for example, 30 gives
        // (float) 30 * 0.01f.
        ASSERT_EQ ((double) connection[ids::depth], (double) ((float) c.expected * 0.01f)) << c.how;

        // One undo reverts only the row's edit while the other connection keeps 0.7, which shows
        // the row's edit started a transaction of its own instead of joining the open one.
        r.rig.undo().undo();
        EXPECT_EQ ((double) connection[ids::depth], 0.5) << c.how;
        EXPECT_EQ ((double) other[ids::depth], 0.7) << c.how << ": the earlier edit stays";
    }
}

TEST (ConnectionRow, MenusDisableTakenPairsAndTheRowRefusesThem)
{
    ConnectionRowRig r;
    auto first = addConnection (r.matrix, "LfoProcessor0", "bitCrusherDrive", 1.0, 0.0);
    auto second = addConnection (r.matrix, "LfoProcessor1", "bitCrusherDrive", 1.0, 0.0);
    auto& rowA = r.rowOf (first);
    auto& rowB = r.rowOf (second);
    // Menu ids are one-based indices into the source names and destination ids.
    const int lfo1 = sourceId (r.matrix, "LfoProcessor0"), lfo2 = sourceId (r.matrix, "LfoProcessor1"),
              lfo3 = sourceId (r.matrix, "LfoProcessor2");
    const int drive = r.matrix.getDestinationIDs().indexOf ("bitCrusherDrive") + 1;
    const int crush = r.matrix.getDestinationIDs().indexOf ("bitCrusherCrush") + 1;

    // The second row's source menu disables LFO 1, because LFO 1 into the drive is taken by the
    // first row, and LFO 2, because that is its own current pair.
    EXPECT_FALSE (isEnabled (rowB.getSourceBox(), lfo1)) << "another row's pair";
    EXPECT_FALSE (isEnabled (rowB.getSourceBox(), lfo2)) << "its own pair";
    EXPECT_TRUE (isEnabled (rowB.getSourceBox(), lfo3));
    EXPECT_FALSE (isEnabled (rowA.getDestinationBox(), drive));
    EXPECT_TRUE (isEnabled (rowA.getDestinationBox(), crush));

    // A third connection comes: both rows' menus hear it.
    r.matrix.addModulation ("LfoProcessor2", "bitCrusherDrive");
    // The matrix appends the new connection as the tree's last child.
    const auto third = r.matrix.getTree().getChild (r.matrix.getTree().getNumChildren() - 1);
    EXPECT_FALSE (isEnabled (rowA.getSourceBox(), lfo3));
    EXPECT_FALSE (isEnabled (rowB.getSourceBox(), lfo3));

    // It moves to another destination: free again in the others' source menus.
    r.matrix.setConnectionProperty (third, ids::destination, "bitCrusherCrush", nullptr);
    EXPECT_TRUE (isEnabled (rowA.getSourceBox(), lfo3));
    EXPECT_FALSE (isEnabled (r.rowOf (third).getSourceBox(), lfo3)) << "its own pair";

    // A choice from a menu opened before the pair was taken is refused, nothing written.
    const auto undoSteps = r.rig.undo().getNumActionsInCurrentTransaction();
    // Selecting LFO 1 stands in for a choice from a menu opened before the pair was taken; the row
    // refuses it, and its box goes back to showing "LFO 2".
    rowB.getSourceBox().setSelectedId (lfo1, juce::sendNotificationSync);
    EXPECT_EQ (second[ids::source].toString(), "LfoProcessor1");
    EXPECT_EQ (rowB.getSourceBox().getText(), "LFO 2");
    EXPECT_EQ (r.rig.undo().getNumActionsInCurrentTransaction(), undoSteps);

    // Taking LFO 1 into the crush makes the crush a taken destination for the first row, whose
    // source is LFO 1.
    addConnection (r.matrix, "LfoProcessor0", "bitCrusherCrush", 1.0, 0.0);
    rowA.getDestinationBox().setSelectedId (crush, juce::sendNotificationSync);
    EXPECT_EQ (first[ids::destination].toString(), "bitCrusherDrive") << "LFO 1 into the crush is taken";
    EXPECT_EQ (rowA.getDestinationBox().getText(), "Bitcrush > Drive");

    // The first goes: LFO 1 is free for the second row again.
    r.matrix.removeConnection (first);
    // Removing the first connection frees LFO 1 into the drive, so the second row's menu enables
    // it and the choice is now written.
    EXPECT_TRUE (isEnabled (rowB.getSourceBox(), lfo1));
    rowB.getSourceBox().setSelectedId (lfo1, juce::sendNotificationSync);
    EXPECT_EQ (second[ids::source].toString(), "LfoProcessor0");
}

TEST (ConnectionRow, ChoosingASourceAndADestinationWritesThemAsStepsOfTheirOwn)
{
    ConnectionRowRig r;
    auto& placeholder = (*r.rows)[0];
    // The tree node the placeholder row edits; a ValueTree is a shared handle, so this copy sees
    // the row's writes.
    const auto connection = placeholder.state;

    placeholder.getSourceBox().setSelectedId (sourceId (r.matrix, "EnvProcessor0"), juce::sendNotificationSync);
    placeholder.getDestinationBox().setSelectedId (r.matrix.getDestinationIDs().indexOf ("waveCrusherMorph") + 1,
                                                   juce::sendNotificationSync);
    EXPECT_EQ (connection[ids::source].toString(), "EnvProcessor0");
    EXPECT_EQ (connection[ids::destination].toString(), "waveCrusherMorph");
    EXPECT_EQ (placeholder.getDestinationBox().findColour (juce::ComboBox::textColourId), juce::Colour (moduleColours::waveCrusher));

    // One undo reverts only the destination, so the source and the destination choices were
    // separate steps.
    r.rig.undo().undo();
    EXPECT_EQ (connection[ids::destination].toString(), "");
    EXPECT_EQ (connection[ids::source].toString(), "EnvProcessor0");
    // Without a destination the box loses the group colour.
    EXPECT_NE (placeholder.getDestinationBox().findColour (juce::ComboBox::textColourId), juce::Colour (moduleColours::waveCrusher))
        << "no destination, no group colour";
}

TEST (ConnectionRow, ARestoreOnTheHostsThreadChangesTheRowsOnlyOnTheMessageThread)
{
    ConnectionRowRig r;
    r.addFixtureConnection();
    juce::MemoryBlock state;
    // Saves the state while the depth is 0.5; it is then set to 0.9 without undo, so the restore
    // has a change to make.
    r.rig.processor->getStateInformation (state);
    r.matrix.setConnectionProperty (r.matrix.getTree().getChild (1), ids::depth, 0.9, nullptr);

    struct ThreadCheck : juce::ValueTree::Listener
    {
        // Counts each tree callback by the thread it arrives on.
        void heard() { ++(juce::MessageManager::existsAndIsCurrentThread() ? onMessageThread : elsewhere); }
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { heard(); }
        void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { heard(); }
        void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { heard(); }
        // The counters are atomic because the listener could be called from the host's thread as
        // well as the message thread.
        std::atomic<int> onMessageThread { 0 }, elsewhere { 0 };
    } check;

    auto tree = r.matrix.getTree();
    tree.addListener (&check);
    std::atomic<bool> restored { false };
    // Restores the saved state from a thread of its own, as a host would.
    std::thread host ([&]
    {
        r.rig.processor->setStateInformation (state.getData(), (int) state.getSize());
        restored = true;
    });

    // Keeps the message loop running while the restore is in progress, so that work posted to the
    // message thread can run; it fails if the restore never finishes.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return restored.load(); }));
    host.join();
    // Further pumping lets any changes still posted after the restore reach the tree and the rows.
    pumpMessages (20);
    tree.removeListener (&check);

    // No tree callback may run off the message thread, and the row must show the restored 50%.
    EXPECT_EQ (check.elsewhere.load(), 0);
    EXPECT_EQ (shownDepth (r.rowOf (r.matrix.getTree().getChild (1))), "50%");
}

TEST (ConnectionCreationRow, AClickInItsButtonBandAddsAnEmptyConnectionAsOneStep)
{
    struct Case
    {
        float x;
        bool rightButton;
        bool adds;
    };

    // 300 wide: the band is x < 180.
    const Case cases[] = { { 10.0f, false, true }, { 179.0f, false, true }, { 180.0f, false, false },
                           { 290.0f, false, false }, { 10.0f, true, false } };

    for (auto& c : cases)
    {
        ConnectionRowRig r;
        qz::ModConnectionCreationComp creation (r.matrix);
        r.holder.addAndMakeVisible (creation);
        // The creation row is 300 wide, which puts its button band at x < 180; for example, x 179
        // adds and x 180 does not.
        creation.setBounds (0, 500, 300, 29);
        const int before = r.matrix.getTree().getNumChildren();

        const auto mods = juce::ModifierKeys (c.rightButton ? juce::ModifierKeys::rightButtonModifier
                                                            : juce::ModifierKeys::leftButtonModifier);
        // A press alone adds the connection; only a left press inside the band adds, and a right
        // press never does.
        creation.mouseDown (mouseEventAt (creation, { c.x, 14.0f }, mods, { c.x, 14.0f }));

        ASSERT_EQ (r.matrix.getTree().getNumChildren(), before + (c.adds ? 1 : 0)) << c.x;

        if (! c.adds)
            continue;

        const auto added = r.matrix.getTree().getChild (before);
        // A new connection starts at depth 1 and panning 0, with no source or destination, so its
        // row shows the placeholder texts.
        EXPECT_EQ ((double) added[ids::depth], 1.0);
        EXPECT_EQ ((double) added[ids::panning], 0.0);
        EXPECT_FALSE (added.hasProperty (ids::source) || added.hasProperty (ids::destination));
        // The rows count the placeholder too, so they equal the tree's child count after the add.
        EXPECT_EQ (r.rows->getNumRows(), before + 1);

        r.rig.undo().undo();
        EXPECT_EQ (r.matrix.getTree().getNumChildren(), before) << "one undo takes it back";
        r.holder.removeChildComponent (&creation);
    }
}

TEST (ConnectionCreationRow, DoesNothingWhileItOrAParentIsDisabled)
{
    ConnectionRowRig r;
    qz::ModConnectionCreationComp creation (r.matrix);
    r.holder.addAndMakeVisible (creation);
    creation.setBounds (0, 500, 300, 29);
    // Disabling the parent must stop the creation row, even though the press is in the band that
    // adds when enabled.
    r.holder.setEnabled (false);
    creation.mouseDown (mouseEventAt (creation, { 10.0f, 14.0f }, juce::ModifierKeys::leftButtonModifier, { 10.0f, 14.0f }));
    // Only the placeholder connection remains, so nothing was added.
    EXPECT_EQ (r.matrix.getTree().getNumChildren(), 1);
    r.holder.removeChildComponent (&creation);
}
