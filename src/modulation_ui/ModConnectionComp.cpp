#include "modulation_ui/ModConnectionComp.h"
#include "core/PluginProcessor.h"
#include "lookandfeel/BuiltInPaths.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/ControlStyle.h"
#include "modulation/ModulationMatrix.h"
#include "modulation_ui/ConnectionMenus.h"
#include "modulation_ui/DestinationNameTranslation.h"

namespace qz
{
namespace
{
// Both sliders sweep 226 to 494 degrees, as every knob of the product.
constexpr float rotaryStart = 3.944444f, rotaryEnd = 8.621926f;
constexpr int dragSensitivity = 125;
constexpr int valuePopupHoverMs = 2000;
constexpr float destinationTextSquash = 0.85f;

void setUpRowSlider (corvel::AnimatedSlider& slider)
{
    slider.setRange (-100.0, 100.0, 0.0);
    slider.animator.attachTo (&slider, 120, true);
    slider.animator.setEnterDuration (0);
    slider.setRotaryParameters (rotaryStart, rotaryEnd, true);
    slider.setMouseDragSensitivity (dragSensitivity);
    slider.setScrollWheelEnabled (false);
    corvel::ControlStyle style;
    style.valueFill = corvel::ControlStyle::ValueFill::fromDefault;
    corvel::ControlStyle::set (slider, style);
    slider.setDoubleClickReturnValue (true, 0.0);
    slider.setNumDecimalPlacesToDisplay (0);
}
}

ModConnectionComp::ModConnectionComp (corvel::PluginProcessor& p, ModulationMatrix& m, const juce::ValueTree& connection,
                                      const DestinationGroups& initialGroups,
                                      std::shared_ptr<const juce::StringArray> shownNames)
    : state (connection),
      processor (p),
      undoManager (p.getUndoManager()),
      matrix (m),
      matrixTree (m.getTree()),
      groups (initialGroups),
      sourceNames (m.getSourceNames()),
      destinationIds (m.getDestinationIDs()),
      shownDestinationNames (std::move (shownNames))
{
}

ModConnectionComp::Controls& ModConnectionComp::built()
{
    build();
    return *controls;
}

void ModConnectionComp::build()
{
    if (controls != nullptr)
        return;

    controls = std::make_unique<Controls>();

    if (shownDestinationNames == nullptr)
        shownDestinationNames = std::make_shared<const juce::StringArray> (
            DestinationNameTranslation::translate (matrix.getDestinationNames()));

    auto& [activeButton, sourceCombo, destinationCombo, deleteButton, depthSlider, balanceSlider] = *controls;

    activeButton.addListener (this);
    activeButton.setToggleState (true, juce::dontSendNotification);
    activeButton.setTriggeredOnMouseDown (true);
    activeButton.animator.attachTo (&activeButton, 120, true);
    addAndMakeVisible (activeButton);

    deleteButton = corvel::makeAnimatedFilledPathButton (corvel::loadBuiltInPath (corvel::BuiltInPath::wasteBin),
                                                         corvel::IconInset {}, 140);
    deleteButton->addListener (this);
    deleteButton->setEnabled (false);
    addAndMakeVisible (*deleteButton);

    sourceCombo.addListener (this);
    sourceCombo.setName ("ModConnectionSourceCB");
    corvel::ControlStyle sourceStyle;
    sourceStyle.menuColumns = 3;
    corvel::ControlStyle::set (sourceCombo, sourceStyle);
    addAndMakeVisible (sourceCombo);

    // Narrowed as far as the panels' captions before the end of a long name is cut.
    corvel::ControlStyle destinationStyle;
    destinationStyle.minimumTextScale = destinationTextSquash;
    corvel::ControlStyle::set (destinationCombo, destinationStyle);
    destinationCombo.addListener (this);
    destinationCombo.setName ("ModConnectionDestinationCB");
    addAndMakeVisible (destinationCombo);

    // The depth: a horizontal slider whose text box the product look sizes inside a row.
    setUpRowSlider (depthSlider);
    auto depthStyle = corvel::ControlStyle::of (depthSlider);
    depthStyle.sideTextBox = corvel::ControlStyle::SideTextBox::ownStrip;
    depthStyle.textBoxWidth = 0.3f;
    corvel::ControlStyle::set (depthSlider, depthStyle);
    depthSlider.setSkewFactor (0.5, true);
    depthSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 0, 0);
    depthSlider.textFromValueFunction = getDepthText;
    depthSlider.updateText();
    depthSlider.addListener (this);
    addAndMakeVisible (depthSlider);
    depthSlider.addComponentListener (this);

    // The balance: a small knob whose value shows in a popup.
    setUpRowSlider (balanceSlider);
    balanceSlider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    balanceSlider.setPopupDisplayEnabled (true, true, getParentComponent(), valuePopupHoverMs);
    balanceSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    auto balanceStyle = corvel::ControlStyle::of (balanceSlider);
    balanceStyle.filled = true;
    corvel::ControlStyle::set (balanceSlider, balanceStyle);
    balanceSlider.textFromValueFunction = getBalanceText;
    balanceSlider.addListener (this);
    addAndMakeVisible (balanceSlider);
    setTooltips();

    // Its parts were made before they joined it, under JUCE's default look (see
    // parentHierarchyChanged).
    shownLook = &juce::LookAndFeel::getDefaultLookAndFeel();

    // The matrix tree's listeners hear its children's changes too: this row's own, the other
    // connections' (for the menus) and connections coming and going.
    matrixTree.addListener (this);
    applyRowColours();
    updateFromTree();

    // A row is mostly built in its column, long after it joined it: its parts take the
    // column's look now, as a row joining a parent does.
    if (&getLookAndFeel() != shownLook)
        sendLookAndFeelChange();
}

ModConnectionComp::~ModConnectionComp()
{
    if (controls == nullptr)
        return;

    matrixTree.removeListener (this);
    controls->depthSlider.removeComponentListener (this);
}

void ModConnectionComp::setTooltips()
{
    auto& c = *controls;
    c.activeButton.setTooltip (TRANS ("Activate/bypass this modulation slot"));
    c.deleteButton->setTooltip (TRANS ("Delete this modulation slot"));
    c.sourceCombo.setTextWhenNothingSelected (TRANS ("source"));
    c.destinationCombo.setTextWhenNothingSelected (TRANS ("target"));
    c.depthSlider.setTooltip (TRANS ("Modulation depth"));
    c.balanceSlider.setTooltip (TRANS ("Modulation balance"));
}

void ModConnectionComp::retranslate (std::shared_ptr<const juce::StringArray> names)
{
    shownDestinationNames = std::move (names);

    // A bare row translates nothing until it is built.
    if (controls == nullptr)
        return;

    setTooltips();
    updateSourceMenu();
    updateDestinationMenu();
    updateFromTree();
}

//==============================================================================
void ModConnectionComp::setDestinationGroups (const DestinationGroups& newGroups)
{
    // Every row hears the groups the panel hands down, mostly the ones it already has: a list
    // of hundreds of rows would build its menus again for nothing.
    if (newGroups == groups)
        return;

    groups = newGroups;

    if (controls == nullptr)
        return;

    updateDestinationMenu();
    updateDestinationColour();
}

void ModConnectionComp::setTint (float newTint)
{
    if (newTint == tint)
        return;

    tint = newTint;

    if (controls != nullptr)
        applyRowColours();

    repaint();
}

bool ModConnectionComp::isConnectionActive() const
{
    return (bool) state.getProperty (ModulationIds::active, true);
}

void ModConnectionComp::updateFromTree()
{
    auto& [activeButton, sourceCombo, destinationCombo, deleteButton, depthSlider, balanceSlider] = built();
    const auto source = state[ModulationIds::source].toString();
    const auto destination = state[ModulationIds::destination].toString();

    // The menus depend on the pair only: a depth or balance change leaves them as they are.
    if (! menusBuilt || source != currentSource || destination != currentDestination)
    {
        currentSource = source;
        currentDestination = destination;
        updateSourceMenu();
        updateDestinationMenu();
        updateDestinationColour();
        menusBuilt = true;
    }

    // Also after a refused choice, which the box shows until now.
    sourceCombo.setSelectedId (sourceNames.indexOf (currentSource, true) + 1, juce::dontSendNotification);
    destinationCombo.setSelectedId (destinationIds.indexOf (currentDestination, true) + 1, juce::dontSendNotification);

    depthSlider.setValue ((double) state.getProperty (ModulationIds::depth, 0.0) * 100.0, juce::dontSendNotification);
    balanceSlider.setValue ((double) state.getProperty (ModulationIds::panning, 0.0) * 100.0, juce::dontSendNotification);

    const bool active = isConnectionActive();
    activeButton.setToggleState (active, juce::dontSendNotification);

    for (auto* child : getChildren())
        child->setEnabled (active);

    activeButton.setEnabled (true);
    deleteButton->setEnabled (true);
    deleteButton->setVisible (! active);
    resized();
}

void ModConnectionComp::removeThisModulation()
{
    juce::MessageManager::callAsync ([row = juce::Component::SafePointer<ModConnectionComp> (this)]
    {
        // The matrix leaves a connection that is no longer in its tree alone.
        if (row != nullptr)
            row->matrix.removeConnection (row->state);
    });
}

juce::String ModConnectionComp::getDepthText (double percent)
{
    const auto size = std::abs (percent);

    // Whole percents from ten on (and for zero), one decimal below, two for small positives.
    if (percent == 0.0 || size >= 10.0 || std::abs (size - 10.0) <= 0.001 || size < 0.01)
        return juce::String (juce::roundToInt (percent)) + "%";

    return juce::String (percent, size >= 1.0 || percent < 0.0 ? 1 : 2) + "%";
}

juce::String ModConnectionComp::getBalanceText (double percent)
{
    if (percent == 0.0)
        return TRANS ("center");

    return juce::String (juce::roundToInt (std::abs (percent))) + "% " + (percent < 0.0 ? TRANS ("left") : TRANS ("right"));
}

//==============================================================================
void ModConnectionComp::updateTakenPairs()
{
    auto& c = built();
    enableItemsExcept (*c.sourceCombo.getRootMenu(), sourceNames, findSourcesConnectedTo (matrixTree, currentDestination));
    enableItemsExcept (*c.destinationCombo.getRootMenu(), destinationIds,
                       findDestinationsConnectedFrom (matrixTree, currentSource));
}

void ModConnectionComp::updateSourceMenu()
{
    *built().sourceCombo.getRootMenu() = makeSourceMenu (sourceNames, matrix.getSourceDisplayNames(), matrixTree, currentDestination);
}

void ModConnectionComp::updateDestinationMenu()
{
    destinationMenuTextColour = findColour (juce::PopupMenu::textColourId);
    *built().destinationCombo.getRootMenu() = makeDestinationMenu (destinationIds, matrix.getDestinationNames(), *shownDestinationNames,
                                                                   groups, matrixTree, currentSource, getDestinationText(),
                                                                   destinationMenuTextColour);
}

juce::String ModConnectionComp::getDestinationText() const
{
    return matrix.getDestinationNames()[destinationIds.indexOf (currentDestination, true)];
}

void ModConnectionComp::updateDestinationColour()
{
    auto& destinationCombo = built().destinationCombo;
    const auto group = groups.findGroup (getDestinationText());

    // Without a group (nothing chosen yet) the text takes the look's colour again, rather than
    // keeping the colour of a destination it no longer shows.
    if (group.isEmpty())
        destinationCombo.removeColour (juce::ComboBox::textColourId);
    else
        destinationCombo.setColour (juce::ComboBox::textColourId,
                                    groups.getColour (group, findColour (juce::PopupMenu::textColourId)));
}

//==============================================================================
bool ModConnectionComp::wouldRepeatAPair (const juce::String& source, const juce::String& destination) const
{
    return source.isNotEmpty() && destination.isNotEmpty() && ModulationMatrix::findModulation (matrixTree, source, destination);
}

void ModConnectionComp::write (const juce::Identifier& property, const juce::var& value)
{
    matrix.setConnectionProperty (state, property, value, &undoManager);
}

void ModConnectionComp::nudgeHost()
{
    processor.notifyHostOfStateChange();
}

void ModConnectionComp::comboBoxChanged (juce::ComboBox* box)
{
    const bool isSource = box == &controls->sourceCombo;
    const auto chosen = isSource ? sourceNames[box->getSelectedId() - 1] : destinationIds[box->getSelectedId() - 1];

    // The menu disables repeated pairs, but it may have been opened before another connection
    // took this one: refuse, and show the tree again.
    if (isSource ? wouldRepeatAPair (chosen, currentDestination) : wouldRepeatAPair (currentSource, chosen))
    {
        updateFromTree();
        return;
    }

    // The tree tells the row, which then shows the new pair with its menus and colour.
    const auto& property = isSource ? ModulationIds::source : ModulationIds::destination;
    undoManager.beginNewTransaction();
    write (property, chosen);

    if (state[property].toString() == chosen)
        nudgeHost();
    else
        updateFromTree();  // the connection has gone meanwhile
}

void ModConnectionComp::buttonClicked (juce::Button* button)
{
    undoManager.beginNewTransaction();
    nudgeHost();

    auto& activeButton = controls->activeButton;

    if (button == &activeButton && ! juce::ModifierKeys::currentModifiers.isAltDown())
    {
        write (ModulationIds::active, activeButton.getToggleState());
        return;
    }

    // Alt-click on the switch, or the delete button: the switch keeps showing the tree.
    activeButton.setToggleState (isConnectionActive(), juce::dontSendNotification);
    removeThisModulation();
}

void ModConnectionComp::sliderDragStarted (juce::Slider*)
{
    undoManager.beginNewTransaction();
    gestureInProgress = true;
}

void ModConnectionComp::sliderDragEnded (juce::Slider*)
{
    gestureInProgress = false;
}

void ModConnectionComp::sliderValueChanged (juce::Slider* slider)
{
    // A change outside a gesture (a value set from elsewhere) is a step of its own, never part
    // of whatever transaction was open.
    if (! gestureInProgress)
        undoManager.beginNewTransaction();

    // Stored as the single-precision product, as the engine reads it.
    const auto value = (double) ((float) slider->getValue() * 0.01f);
    write (slider == &controls->depthSlider ? ModulationIds::depth : ModulationIds::panning, value);
    nudgeHost();
}

//==============================================================================
void ModConnectionComp::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (tree == state)
        updateFromTree();
    else if (tree.getParent() == matrixTree && (property == ModulationIds::source || property == ModulationIds::destination))
        updateTakenPairs();
}

void ModConnectionComp::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree&)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (parent == matrixTree)
        updateTakenPairs();
}

void ModConnectionComp::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (parent == matrixTree && child != state)
        updateTakenPairs();
}

//==============================================================================
void ModConnectionComp::componentEnablementChanged (juce::Component& component)
{
    // A switched-off connection shows no depth figure.
    auto& depthSlider = controls->depthSlider;

    if (&component == &depthSlider)
        depthSlider.setTextBoxStyle (depthSlider.isEnabled() ? juce::Slider::TextBoxRight : juce::Slider::NoTextBox, false, 100, 20);
}

void ModConnectionComp::parentHierarchyChanged()
{
    // A bare row takes its parent's look when it is built.
    if (controls == nullptr)
        return;

    controls->balanceSlider.setPopupDisplayEnabled (true, true, getParentComponent(), valuePopupHoverMs);

    // JUCE tells no look change to a component that joins a parent. A row is made before it
    // has one, under JUCE's default look: its parts (the sliders' text boxes, the boxes' labels,
    // the menus' colours) take the look of the column it joins now.
    if (getParentComponent() != nullptr && &getLookAndFeel() != shownLook)
        sendLookAndFeelChange();
}

void ModConnectionComp::applyRowColours()
{
    // The row's colour only where the look has one; otherwise the parts take the look's own,
    // not what an earlier look gave them.
    const bool lookHasRowColour = getLookAndFeel().isColourSpecified (corvel::colourIds::connectionRow);
    const auto rowColour = lookHasRowColour ? findColour (corvel::colourIds::connectionRow) : juce::Colour();

    for (auto* slider : { &controls->depthSlider, &controls->balanceSlider })
    {
        if (lookHasRowColour)
            slider->setColour (juce::Slider::backgroundColourId, rowColour);
        else
            slider->removeColour (juce::Slider::backgroundColourId);
    }

    for (auto* box : { &controls->sourceCombo, &controls->destinationCombo })
    {
        if (lookHasRowColour)
            box->setColour (juce::ComboBox::backgroundColourId, rowColour.brighter (tint));
        else
            box->removeColour (juce::ComboBox::backgroundColourId);
    }
}

void ModConnectionComp::lookAndFeelChanged()
{
    // A bare row takes the look when it is built.
    if (controls == nullptr)
        return;

    shownLook = &getLookAndFeel();
    applyRowColours();

    // Only the colour of the items without a group's depends on the look: every row hears
    // every change of look, and most leave that colour as it was.
    if (findColour (juce::PopupMenu::textColourId) != destinationMenuTextColour)
        updateDestinationMenu();

    updateDestinationColour();
}

void ModConnectionComp::paint (juce::Graphics& g)
{
    if (getLookAndFeel().isColourSpecified (corvel::colourIds::connectionRow))
        g.fillAll (findColour (corvel::colourIds::connectionRow));
}

void ModConnectionComp::resized()
{
    if (controls == nullptr)
        return;

    auto& [activeButton, sourceCombo, destinationCombo, deleteButton, depthSlider, balanceSlider] = *controls;
    const int W = juce::jmax (0, getWidth()), H = getHeight();
    const int m = juce::roundToInt (0.14f * (float) H);
    const int h = juce::jmax (0, H - 2 * m);

    // Left to right: the switch (a square), the two boxes, a gap, the knob, half the gap, and
    // the depth slider in what is left, less the delete button's share while switched off.
    const int a = juce::jmin (W, h);
    activeButton.setBounds (0, m, a, h);
    const int rest = W - a;
    const int s = juce::jmin ((int) (0.19f * (float) rest), rest);
    sourceCombo.setBounds (a, m, s, h);
    const int d = juce::jmin ((int) (0.34f * (float) rest), rest - s);
    destinationCombo.setBounds (a + s, m, d, h);

    int u = rest - s - d;
    const int gap = (int) (0.02f * (float) u);
    const int gapBeforeKnob = juce::jmin (gap, u);
    u -= gapBeforeKnob;
    int x = a + s + d + gapBeforeKnob;

    const int b = juce::jmin (juce::roundToInt (0.95f * (float) h), u);
    balanceSlider.setBounds (x, m, b, h);
    u -= b;
    const int gapAfterKnob = juce::jmin (gap / 2, u);
    u -= gapAfterKnob;
    x += b + gapAfterKnob;

    if (isConnectionActive())
    {
        depthSlider.setBounds (x, m, u, h);
        return;
    }

    const int share = juce::jmin ((int) (0.3f * (float) u), u);
    depthSlider.setBounds (x, m, u - share, h);
    const int k = juce::jmin ((int) (0.95f * (float) h), juce::jmax (0, share));
    const int c = (int) (0.04f * (float) h);
    deleteButton->setBounds (W - k, m + c - (int) (0.95f * (float) h) / 8, k, juce::jmax (0, h - 2 * c));
}
}
