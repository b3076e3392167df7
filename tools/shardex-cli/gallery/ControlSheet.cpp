/*
 * Draws the parameter controls as a grid of cells, one row per kind of control and one column per
 * state, and writes it as "controls.png". The constructor sets the processor's parameters, builds
 * four controls for each column, drives each cell into its column's state, and only then takes
 * each cell's reading. paint draws the headings, row captions, cell backgrounds and readings; the
 * controls are child components and paint over them. The destructor ends every press and drag it
 * began. The registration builds the sheet inside its own block, so those gestures are ended
 * before it returns.
 */
#include "gallery/SheetSupport.h"
#include "controls/ModulatableMultiSliderControl.h"
#include "controls/ModulatableSliderControl.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/ColourIds.h"

namespace gallery
{
namespace
{
/** The parameter controls, bound to a processor's real parameters, in each state: at rest,
    under the mouse, pressed, disabled, frozen and under a hovering modulator's drag. States
    are driven by hand (mouse events, frozen notices, drag callbacks); a reading under each
    cell says what the control holds, since the base look draws some states alike. */
class ControlSheet : public juce::Component
{
public:
    // Each value is a column's index, and headings in paint follow this order; numColumns is the
    // count, six.
    enum Column { rest, hover, press, disabled, frozen, dragOver, numColumns };

    // The parameters are set before any control is built, so every column binds to controls over
    // the same values.
    explicit ControlSheet (ShardexProcessor& p) : processor (p)
    {
        // The controls are opaque and fill with the background they find among their parents.
        setColour (juce::Slider::backgroundColourId, cellBackground);
        setUpValues();

        // Every column gets its own four controls, all bound to the same parameters, so the 24
        // cells share four sets of values.
        for (int column = 0; column < numColumns; ++column)
        {
            auto& freq = processor.getFreqProcessor();
            auto& matrix = processor.getModulationMatrix();
            auto& tree = processor.getParameterTree();

            addCell (0, column, std::make_unique<qz::ModulatableSliderControl> (
                                    processor, matrix, processor.getOutputStage().getParameters().wetLevel,
                                    juce::Slider::RotaryVerticalDrag, "Wet"), { 80, 90 });
            addCell (1, column, std::make_unique<qz::ModulatableSliderControl> (
                                    processor, matrix, freq.getParameters().dryWet, juce::Slider::LinearVertical, "Mix"),
                     { 60, 150 });
            // One slider bound to two parameters at once, the input and the output filter
            // frequency.
            addCell (2, column, std::make_unique<qz::PluginSliderControl> (
                                    processor, juce::Array<juce::RangedAudioParameter*> { tree.getParameter ("InputFilterFreq"),
                                                                                          tree.getParameter ("OutputFilterFreq") },
                                    juce::Slider::TwoValueHorizontal, "Band"), { 140, 56 });
            // Its bars are the first step sequencer's left step gains, in the order stepLevels
            // gives them.
            addCell (3, column, std::make_unique<qz::ModulatableMultiSliderControl> (processor, matrix, stepLevels()),
                     { 140, 70 });
        }

        // With the constants below this comes to 220 + 6 × 170 = 1240 wide and 36 + 130 + 190 +
        // 110 + 110 = 576 high.
        setSize (labelWidth + numColumns * cellWidth, cellArea (numRows - 1, 0).getBottom());

        for (auto& cell : cells)
            putInState (cell);

        // Read once every state is in place: a press may move a value that other cells share.
        for (auto& cell : cells)
            cell.reading = describe (cell);
    }

    // The cells are still alive here, since members are destroyed only after the destructor's body
    // has run.
    ~ControlSheet() override
    {
        // Ends the presses and drags, so no gesture is left open.
        for (auto& cell : cells)
            releaseState (cell);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (sheetBackground);
        // Headings follow the Column order, and captions follow the rows given to addCell.
        const char* headings[] = { "rest", "hover", "press", "disabled", "frozen", "modulator over" };
        const char* captions[] = { "knob (modulatable)", "linear slider (modulatable)", "two-value slider",
                                   "multi-slider (modulatable)" };

        g.setColour (sheetText);
        g.setFont (fonts->regular.withHeight (14.0f));

        for (int column = 0; column < numColumns; ++column)
            g.drawText (headings[column], cellArea (0, column).withY (8).withHeight (20), juce::Justification::centred);

        for (int row = 0; row < numRows; ++row)
        {
            g.setColour (sheetText);
            g.setFont (fonts->regular.withHeight (13.0f));
            // Trimmed like the control's area, so each caption is centred beside the control and
            // not beside the reading.
            g.drawText (captions[row], cellArea (row, 0).withX (10).withWidth (labelWidth - 20).withTrimmedBottom (readingHeight),
                        juce::Justification::centredLeft);
        }

        for (auto& cell : cells)
        {
            auto area = cellArea (cell.row, cell.column);
            g.setColour (cellBackground);
            // Reduced by 4 so neighbouring cells show a gap of sheet background between them.
            g.fillRect (area.withTrimmedBottom (readingHeight).reduced (4));
            g.setColour (sheetDimText);
            g.setFont (fonts->mono.withHeight (11.0f));
            g.drawText (cell.reading, area.removeFromBottom (readingHeight), juce::Justification::centred);
        }
    }

private:
    struct Cell
    {
        int row, column;
        std::unique_ptr<juce::Component> control;
        juce::String reading;
    };

    // Rows differ in height, so the top is summed row by row; row 2, column 1 gives x 390, y 36 +
    // 130 + 190 = 356, height 110.
    juce::Rectangle<int> cellArea (int row, int column) const
    {
        int top = headerHeight;

        for (int r = 0; r < row; ++r)
            top += rowHeights[r];

        return { labelWidth + column * cellWidth, top, cellWidth, rowHeights[row] };
    }

    void setUpValues()
    {
        auto set = [this] (const juce::String& id, float value)
        {
            auto* p = processor.getParameterTree().getParameter (id);
            // Values are given in each parameter's own units and converted to the 0 to 1 range
            // that setValueNotifyingHost takes.
            p->setValueNotifyingHost (p->convertTo0to1 (value));
        };

        set ("wet", -6.0f);
        set ("freqProcessorDryWet", 60.0f);
        set ("InputFilterFreq", 200.0f);
        set ("OutputFilterFreq", 4000.0f);

        // The levels spread over 0 to 99: i = 1 gives 37, i = 2 gives 74, and i = 3 gives 111 %
        // 100 = 11.
        for (int i = 0; i < 16; ++i)
            set ("stepSequencer0StepGain" + juce::String (i) + "L", (float) ((i * 37) % 100));
    }

    juce::Array<qz::ExtendedParamWithIDModulatable*> stepLevels()
    {
        juce::Array<qz::ExtendedParamWithIDModulatable*> levels;

        for (auto& level : processor.getStepSequencer (0).stepGainsL)
            levels.add (level.get());

        return levels;
    }

    void addCell (int row, int column, std::unique_ptr<juce::Component> control, juce::Point<int> size)
    {
        const auto area = cellArea (row, column).withTrimmedBottom (readingHeight);
        // Centred in the part of the cell above the reading strip; the knob in row 0, column 0 has
        // the area 220 to 390 by 36 to 148, so its centre is (305, 92).
        control->setBounds (juce::Rectangle<int> (size.x, size.y).withCentre (area.getCentre()));
        addAndMakeVisible (*control);
        cells.push_back ({ row, column, std::move (control), {} });
    }

    // The position and the mouse-down position are the same point, with one click and the same
    // component as both event component and originator, so a handler sees a press that has not
    // moved.
    juce::MouseEvent eventAt (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods) const
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 &c, &c, now, at, now, 1, false };
    }

    /** The point a press at the cell's chosen spot goes to: the knob's centre, the maximum
        thumb of a two-value slider, a bar of a row. */
    juce::Point<float> pressPoint (Cell& cell, juce::Component& target) const
    {
        // For these controls the target is the inner slider, so the points below are in the
        // slider's coordinates.
        if (auto* control = dynamic_cast<qz::PluginSliderControl*> (cell.control.get()))
        {
            auto& slider = control->getSlider();

            // On the thumb, so that the press leaves the value where it is.
            if (slider.getSliderStyle() == juce::Slider::TwoValueHorizontal)
                return { slider.getPositionOfValue (slider.getMaxValue()), (float) slider.getHeight() * 0.5f };

            if (slider.getSliderStyle() == juce::Slider::LinearVertical)
                return { (float) slider.getWidth() * 0.5f, slider.getPositionOfValue (slider.getValue()) };
        }

        // The press column uses bar 9 and the hover and drag columns bar 5; the point is in the
        // row's coordinates, which is also the component pressed.
        if (auto* row = dynamic_cast<qz::PluginMultiSliderControl*> (cell.control.get()))
        {
            // At the bar's own level, so that pressing it leaves its value where it is.
            auto* bar = row->getSlider (cell.column == press ? 9 : 5);
            const auto level = bar->valueToProportionOfLength (bar->getValue());
            // A bar at level 0.85 in a 70-high row gives y = 0.15 × 70 = 10.5.
            return { (float) bar->getBounds().getCentreX(), (float) ((1.0 - level) * row->getHeight()) };
        }

        // The knob takes this path, as does any other control.
        return target.getLocalBounds().getCentre().toFloat();
    }

    void putInState (Cell& cell)
    {
        auto* slider = dynamic_cast<qz::PluginSliderControl*> (cell.control.get());
        auto* target = dynamic_cast<juce::DragAndDropTarget*> (cell.control.get());
        // Slider controls take mouse events on their inner slider; the other controls take them
        // themselves.
        auto& pressed = slider != nullptr ? static_cast<juce::Component&> (slider->getSlider()) : *cell.control;
        auto* freezable = dynamic_cast<corvel::FreezableParamWidget*> (cell.control.get());

        switch (cell.column)
        {
            case hover:
                // Enter then move, both at the press point, so the control sees the pointer arrive
                // and then rest over that spot.
                pressed.mouseEnter (eventAt (pressed, pressPoint (cell, pressed), {}));
                pressed.mouseMove (eventAt (pressed, pressPoint (cell, pressed), {}));
                break;
            case press:
                // No mouseUp follows here: the press stays held until releaseState sends it from
                // the destructor.
                pressed.mouseDown (eventAt (pressed, pressPoint (cell, pressed), juce::ModifierKeys::leftButtonModifier));
                break;
            case disabled:
                cell.control->setEnabled (false);
                break;
            case frozen:
                // Each of the control's parameter IDs is reported as frozen in the processor's
                // frozen set.
                for (auto& id : freezable->getParameterIDs())
                    freezable->frozenStateChanged (*processor.getFrozenParams(), id, true);
                break;
            case dragOver:
                // The drag names "LfoProcessor0" as its source and has no source component;
                // controls that take no drops are left at rest.
                if (target != nullptr)
                    target->itemDragEnter ({ "LfoProcessor0", nullptr, pressPoint (cell, *cell.control).roundToInt() });
                break;
            default:
                break;
        }
    }

    /** What the control holds: its value (a single-value slider), the row's indexes, and the
        states the base look does not draw. */
    juce::String describe (Cell& cell) const
    {
        auto* slider = dynamic_cast<qz::PluginSliderControl*> (cell.control.get());
        auto* row = dynamic_cast<qz::PluginMultiSliderControl*> (cell.control.get());
        auto* freezable = dynamic_cast<corvel::FreezableParamWidget*> (cell.control.get());
        juce::StringArray reading;

        // A single-value slider reports its value as its own text; a two-value slider reports
        // which thumb its tooltip follows instead.
        if (slider != nullptr && ! slider->getSlider().isTwoValue())
            reading.add (slider->getSlider().getTextFromValue (slider->getSlider().getValue()));

        if (slider != nullptr && slider->getSlider().isTwoValue())
            reading.add ("thumb " + juce::String (slider->getSlider().tooltipThumb));

        // A negative index means no bar, so nothing is added for that.
        if (row != nullptr && row->getHoveredIndex() >= 0)
            reading.add ("hover bar " + juce::String (row->getHoveredIndex()));

        if (row != nullptr && row->getDraggedIndex() >= 0)
            reading.add ("press bar " + juce::String (row->getDraggedIndex()));

        if (! cell.control->isEnabled())
            reading.add ("disabled");

        if (freezable->isFrozen())
            reading.add ("frozen");

        if (auto* knob = dynamic_cast<qz::ModulatableSliderControl*> (cell.control.get()); knob != nullptr && knob->isDragHovering())
            reading.add ("drag");

        // The bar under the drag is found by comparing each slider with the drag target, which
        // gives its index.
        if (auto* bars = dynamic_cast<qz::ModulatableMultiSliderControl*> (cell.control.get()); bars != nullptr && bars->isDragHovering())
            for (int i = 0; i < bars->getNumSliders(); ++i)
                if (bars->getSlider (i) == bars->getDragTargetSlider())
                    reading.add ("drag on bar " + juce::String (i));

        // Without this, a cell in the drag column that cannot take drops would show an empty
        // reading.
        if (cell.column == dragOver && dynamic_cast<juce::DragAndDropTarget*> (cell.control.get()) == nullptr)
            reading.add ("takes no drops");

        // Empty when nothing applies, as for the knob's two-value neighbour at rest.
        return reading.joinIntoString ("  ");
    }

    void releaseState (Cell& cell)
    {
        auto* slider = dynamic_cast<qz::PluginSliderControl*> (cell.control.get());
        auto& pressed = slider != nullptr ? static_cast<juce::Component&> (slider->getSlider()) : *cell.control;

        // The release comes at the same point as the press, so the press ends without moving the
        // value.
        if (cell.column == press)
            pressed.mouseUp (eventAt (pressed, pressPoint (cell, pressed), {}));

        if (auto* target = dynamic_cast<juce::DragAndDropTarget*> (cell.control.get()); target != nullptr && cell.column == dragOver)
            target->itemDragExit ({ "LfoProcessor0", nullptr, {} });
    }

    static constexpr int numRows = 4, labelWidth = 220, cellWidth = 170, headerHeight = 36, readingHeight = 18;
    // Row 0 holds the knob, 1 the linear slider, 2 the two-value slider and 3 the multi-slider.
    static constexpr int rowHeights[numRows] = { 130, 190, 110, 110 };
    // Used both as the sliders' background colour and as the cell fill in paint, so the opaque
    // controls blend with their cells.
    inline static const juce::Colour cellBackground { 0xff2c2d31 };

    ShardexProcessor& processor;
    Fonts fonts;
    std::vector<Cell> cells;
};

const SheetRegistration controlSheetRegistration ("controls", [] (SheetContext& context)
{
    auto processor = makeSheetProcessor (context);
    bool written = false;

    {
        // The sheet's own block ends it, and with it every held press and drag, before the result
        // is returned.
        ControlSheet sheet (*processor);
        written = writePng (sheet, context.folder.getChildFile ("controls.png"));
    }

    return written;
});
}
}
