/*
 * Builds the panel of one chain filter: a two-row tab control bound to the filter's type
 * parameter, one icon button per type, and the cutoff and resonance knobs. The header title
 * depends on the place given at construction. resized lays everything out in one row of squares
 * sized from the width.
 */
#include "panels/FilterComp.h"
#include "controls/AnimatedFilledPathButton.h"
#include "engine/FiltersProcessor.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/BuiltInPaths.h"

namespace
{
struct FilterLayout
{
    static constexpr float insetPerHeight = 0.08f;
    static constexpr float headerHeightPerHeight = 0.18f;
    static constexpr float headerWidthPerWidth = 0.7f;
    static constexpr float squarePerAreaWidth = 0.33333334f;  // the row's squares: a third of the width
    static constexpr float typeButtonsPerSquare = 0.9f;
    static constexpr float gapPerSquare = 0.05f;               // between the type buttons and the knobs
};

// One type button's picture: the built-in icon and the inset it is drawn with, which the button
// factory receives as an IconInset.
struct TypeButton
{
    corvel::BuiltInPath icon;
    int inset;
};

// In the order of the type's steps: low-pass, band-pass, high-pass, comb.
const TypeButton typeButtons[FilterComp::numTypes] = {
    { corvel::BuiltInPath::lowPass, 2 },
    { corvel::BuiltInPath::bandPass, 2 },
    { corvel::BuiltInPath::highPass, 2 },
    { corvel::BuiltInPath::comb, 1 },
};

// Length in milliseconds of each type button's animation, passed to every button made in
// addTypeButtons.
constexpr int typeButtonAnimationMs = 120;
}

FilterComp::FilterComp (ShardexProcessor& p, FiltersProcessor& filter, Place where)
    : ModulePanel (p, filter.getParameters().active, FiltersProcessor::isSwitchedOn, SwitchWatch::WhileHidden::wait),
      place (where)
{
    const auto parameters = filter.getParameters();
    typeTabs = std::make_unique<qz::PluginTabControl> (p, parameters.type);
    addAndMakeVisible (*typeTabs);
    // Two rows, so the four type tabs sit two above two.
    typeTabs->setNumRows (2);
    addTypeButtons();

    frequency = &addKnob (parameters.frequency);
    resonance = &addKnob (parameters.resonance);
    retranslate();
    getSwitchWatch().updateIfDue();
}

FilterComp::~FilterComp() = default;

void FilterComp::retranslate()
{
    setHeaderTexts ({ place == Place::input ? TRANS ("I n p u t   F i l t e r") : TRANS ("O u t p u t   F i l t e r"),
                      TRANS ("Turn on the filter"), TRANS ("Bypass the filter") });
    frequency->setTexts (TRANS ("freq"), TRANS ("Adjust the filter's cutoff frequency"));
    resonance->setTexts (TRANS ("res"), TRANS ("Adjust the filter's resonance"));

    const juce::StringArray tooltips { TRANS ("Set the filter type to **low-pass**"),
                                       TRANS ("Set the filter type to **band-pass**"),
                                       TRANS ("Set the filter type to **high-pass**"),
                                       TRANS ("Set the filter type to **comb**") };

    for (int i = 0; i < numTypes; ++i)
        typeTabs->setTabTooltip (i, tooltips[i]);
}

void FilterComp::addTypeButtons()
{
    for (int i = 0; i < numTypes; ++i)
    {
        auto button = corvel::makeAnimatedFilledPathButton (corvel::loadBuiltInPath (typeButtons[i].icon),
                                                            corvel::IconInset { typeButtons[i].inset }, typeButtonAnimationMs);
        // release hands the raw button to the tab control, so the unique_ptr no longer deletes it.
        typeTabs->addTabButton (i, button.release());
    }

    // Only the four types have a picture.
    for (int i = numTypes; i < typeTabs->getNumTabs(); ++i)
        typeTabs->getTab (i)->setVisible (false);

    // Lays out the tabs again now that they hold the buttons.
    typeTabs->resized();
}

void FilterComp::resized()
{
    const int w = getWidth(), h = getHeight();
    const int inset = (int) ((float) h * FilterLayout::insetPerHeight);
    const int headerHeight = juce::jmin ((int) ((float) h * FilterLayout::headerHeightPerHeight), h);
    getHeader().setBounds (0, 0, juce::jmin ((int) ((float) w * FilterLayout::headerWidthPerWidth), w), headerHeight);

    // Below the header, inside the inset: the type buttons, a small gap, then the two knobs,
    // all in one row of squares a third of the width.
    const int areaWidth = juce::jmax (0, w - 2 * inset);
    const int areaHeight = juce::jmax (0, h - headerHeight - 2 * inset);
    const int side = (int) ((float) areaWidth * FilterLayout::squarePerAreaWidth);
    // Worked through for a 300 by 150 panel: inset 12, header 27 high and 210 wide, area 276 by
    // 99, side 92, and top 39 + 3 = 42.
    const int top = headerHeight + inset + (areaHeight - side) / 2;

    int x = inset, left = areaWidth;
    const int tabsWidth = juce::jmin (juce::roundToInt ((float) side * FilterLayout::typeButtonsPerSquare), left);
    typeTabs->setBounds (x, top, tabsWidth, side);
    x += tabsWidth;
    left -= tabsWidth;

    const int gap = juce::jmin (juce::roundToInt ((float) side * FilterLayout::gapPerSquare), left);
    x += gap;
    // Two gaps come off the space left, but x moves by only one, so a gap's width stays free after
    // the knobs too. In the example the tabs are 83 wide and the gap is 5, so the knobs start at x
    // 100 with 183 left.
    left = juce::jmax (0, left - 2 * gap);

    for (auto* knob : { frequency, resonance })
    {
        // Each knob is clipped to the space left, so the last one can be narrower than the square:
        // 92 and then 91 in the example.
        const int width = juce::jmin (side, left);
        knob->setBounds (x, top, width, side);
        x += width;
        left -= width;
    }
}
