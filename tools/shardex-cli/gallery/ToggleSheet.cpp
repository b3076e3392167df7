/*
 * Builds a grid of controls bound to a processor's parameters and writes it to toggles.png. There
 * is one row per widget kind, one column per state, and five tab grids underneath. The constructor
 * sets parameter values first and then creates every cell. It forces each cell into its column's
 * state and only afterwards reads each cell's text, so the readings show the forced states.
 * Step-switch rows use a separate parameter set per column, and the destructor releases the row
 * that was pressed. paint draws headings, row captions, cell backgrounds and readings, while the
 * controls paint themselves as children.
 */
#include "gallery/SheetSupport.h"
#include "controls/ButtonsDropDownList.h"
#include "controls/DraggableComponentsSlot.h"
#include "controls/PluginMultiToggleControl.h"
#include "controls/PluginTabControl.h"
#include "controls/PluginTextControl.h"
#include "controls/PluginToggleControl.h"
#include "engine/ShardexProcessor.h"

namespace gallery
{
namespace
{
/** The switches, step switches, tab rows, number field, drop-down list and drag-grid item,
    bound to a processor's real parameters, at rest, under the mouse, pressed and disabled,
    and a tab grid of 1, 2 and 3 rows. States are driven by hand (button states, mouse
    events); a reading under each cell says what the widget holds. The number field's
    outline and digit colours and the grid item's handle follow the real pointer only, so
    those cells say so (gui.xvfb's screenshots show them). */
class ToggleSheet : public juce::Component
{
public:
    // Column indexes the headings array in paint and Row indexes the captions array, so their
    // orders must match. The num entries give the counts.
    enum Column { rest, hover, press, disabled, numColumns };
    enum Row { toggle, steps, tabs, number, dropDown, gridItem, numRows };

    // The processor must outlive the sheet, because every control and every parameter lookup goes
    // through it.
    explicit ToggleSheet (ShardexProcessor& p) : processor (p)
    {
        setColour (juce::Slider::backgroundColourId, cellBackground);
        // Runs before any control is built, so each control starts from these values.
        setUpValues();

        for (int column = 0; column < numColumns; ++column)
        {
            // Every column gets its own control of each kind. The row and column decide placement
            // and forced state.
            addCell (toggle, column, std::make_unique<qz::PluginToggleControl> (processor, parameter ("bitCrusherActive"), "Bitcrush",
                                                                                "Switch on", "Switch off"), { 120, 26 });
            // The step-switch row binds sixteen parameters chosen per column, while the other rows
            // share one parameter across columns.
            addCell (steps, column, std::make_unique<qz::PluginMultiToggleControl> (processor, stepSwitches (column)), { 160, 24 });
            addCell (tabs, column, std::make_unique<qz::PluginTabControl> (processor, parameter ("stepSequencer0Direction")),
                     { 156, 24 });
            addCell (number, column, makeNumberField(), { 90, 30 });
            addCell (dropDown, column, makeDropDown(), { 64, 24 });
            addCell (gridItem, column, makeGrid(), { 150, 60 });
        }

        // All states are applied before any reading is taken.
        for (auto& cell : cells)
            putInState (cell);

        // Each reading is taken once and stored, so paint shows the state as it was after
        // putInState.
        for (auto& cell : cells)
            cell.reading = describe (cell);

        addTabGrids();
        // The height reaches the bottom of the tab grids, whose top is computed by tabGridTop.
        setSize (labelWidth + numColumns * cellWidth, tabGridTop() + tabGridHeight);
    }

    ~ToggleSheet() override
    {
        // Only the pressed step row received a mouseDown in putInState. A mouseUp on the same cell
        // 3 ends that stroke before the control is destroyed.
        for (auto& cell : cells)
            if (auto* row = dynamic_cast<qz::PluginMultiToggleControl*> (cell.control.get()); row != nullptr && cell.column == press)
                row->mouseUp (eventAt (*row, row->getCell (3)->getBounds().getCentre().toFloat(), {}));
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (sheetBackground);
        const char* headings[] = { "rest", "hover", "press", "disabled" };
        // Six captions, one per Row value. The counts in them match the sixteen step parameters,
        // the 33 drop-down items and the 6 steps described.
        const char* captions[] = { "switch (toggle control)", "step switches (16)", "tab row (6 steps)", "number field",
                                   "drop-down list (33 rates)", "drag-grid item" };

        g.setColour (sheetText);
        g.setFont (fonts->regular.withHeight (14.0f));

        for (int column = 0; column < numColumns; ++column)
            g.drawText (headings[column], cellArea (0, column).withY (8).withHeight (20), juce::Justification::centred);

        for (int row = 0; row < numRows; ++row)
        {
            g.setColour (sheetText);
            g.setFont (fonts->regular.withHeight (13.0f));
            // Row captions sit in the label column, above the reading strip, 10 pixels in from the
            // left.
            g.drawText (captions[row], cellArea (row, 0).withX (10).withWidth (labelWidth - 20).withTrimmedBottom (readingHeight),
                        juce::Justification::centredLeft);
        }

        for (auto& cell : cells)
            paintCell (g, cellArea (cell.row, cell.column), cell.reading);

        g.setColour (sheetText);
        g.setFont (fonts->regular.withHeight (14.0f));
        // Describes the five grids built in addTabGrids. The text sits 28 pixels above the grids'
        // top.
        g.drawText ("Tab grids: 6 tabs in 1, 2 and 3 rows; 5 visible tabs in 2 rows; 1 visible tab in 2 rows",
                    juce::Rectangle<int> (10, tabGridTop() - 28, getWidth() - 20, 20), juce::Justification::centredLeft);

        // tabGrids and tabGridReadings are filled together, so the same index addresses a grid and
        // its text.
        for (int i = 0; i < (int) tabGrids.size(); ++i)
            paintCell (g, tabGridArea (i), tabGridReadings[(size_t) i]);
    }

private:
    struct Cell
    {
        int row, column;
        std::unique_ptr<juce::Component> control;
        juce::String reading;
    };

    // Fills the cell above its reading strip, inset by 4 pixels. It fits the reading into the
    // 18-pixel strip on one line, squeezing the text to as little as 80 % of its width before it
    // is cut.
    void paintCell (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& reading) const
    {
        g.setColour (cellBackground);
        g.fillRect (area.withTrimmedBottom (readingHeight).reduced (4));
        g.setColour (sheetDimText);
        g.setFont (fonts->mono.withHeight (11.0f));
        g.drawFittedText (reading, area.removeFromBottom (readingHeight).reduced (4, 0), juce::Justification::centred, 1, 0.8f);
    }

    juce::Rectangle<int> cellArea (int row, int column) const
    {
        // For example, row 2, column 1 gives a 230 x 96 cell at (430, 228).
        return { labelWidth + column * cellWidth, headerHeight + row * rowHeight, cellWidth, rowHeight };
    }

    // The grids start 40 pixels below the last row: 36 + 6 × 96 + 40 = 652.
    int tabGridTop() const { return headerHeight + numRows * rowHeight + 40; }
    // Five grids at 182-pixel steps from x 10 fill 910 pixels, less than the sheet's 1120.
    juce::Rectangle<int> tabGridArea (int index) const { return { 10 + index * 182, tabGridTop(), 182, tabGridHeight }; }

    // Dereferences the lookup directly, so the id must exist in the processor's parameter tree.
    juce::RangedAudioParameter& parameter (const juce::String& id) const { return *processor.getParameterTree().getParameter (id); }

    void setUpValues()
    {
        // Each value is given in the parameter's own range and converted to 0..1, because
        // setValueNotifyingHost takes a normalised value.
        auto set = [this] (const juce::String& id, float value) { parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (value)); };

        // The tab rows read sequencer 0's direction and the tab grids read sequencer 1's, and the
        // two are set to different values.
        set ("stepSequencer0Direction", 2.0f);
        set ("stepSequencer1Direction", 3.0f);
        set ("stepSequencer0NumSteps", 12.0f);

        // A step is on when (step × 5 + sequencer) mod 7 is below 4. For sequencer 0, step 1 gives
        // 5 and is off, while step 2 gives 10 mod 7 = 3 and is on.
        for (int sequencer = 0; sequencer < 2; ++sequencer)
            for (auto side : { "L", "R" })
                for (int step = 0; step < 16; ++step)
                    set ("stepSequencer" + juce::String (sequencer) + "StepActive" + juce::String (step) + side,
                         (step * 5 + sequencer) % 7 < 4 ? 1.0f : 0.0f);
    }

    /** Each column switches steps of its own, so a press in one leaves the others as they are. */
    juce::Array<juce::RangedAudioParameter*> stepSwitches (int column) const
    {
        juce::Array<juce::RangedAudioParameter*> list;
        // Columns 0 and 1 use sequencer 0, and columns 2 and 3 use sequencer 1. Even columns take
        // the L steps and odd columns the R steps, so column 3 gets stepSequencer1StepActive0R to
        // 15R.
        const auto prefix = "stepSequencer" + juce::String (column / 2) + "StepActive";

        for (int step = 0; step < 16; ++step)
            list.add (&parameter (prefix + juce::String (step) + (column % 2 == 0 ? "L" : "R")));

        return list;
    }

    std::unique_ptr<qz::PluginTextControl> makeNumberField() const
    {
        // This is the same parameter setUpValues set to 12, so the field's reading starts from it.
        auto& numberOfSteps = *processor.getParameterTree().getParameter ("stepSequencer0NumSteps");
        auto field = std::make_unique<qz::PluginTextControl> (processor, numberOfSteps);
        // The colours a theme gives the field: its face and the outline under the pointer.
        field->setColour (juce::Slider::backgroundColourId, juce::Colour (0xff3c3e44));
        field->setColour (juce::ComboBox::outlineColourId, juce::Colour (0xffb0b4bc));
        field->setTooltip ("Number of steps");
        return field;
    }

    static std::unique_ptr<corvel::ButtonsDropDownList> makeDropDown()
    {
        juce::Array<juce::Button*> rates;

        // Thirty-three text buttons labelled 1/1 to 1/33 are passed to the list as raw pointers.
        for (int i = 0; i < 33; ++i)
            rates.add (new juce::TextButton ("1/" + juce::String (i + 1)));

        auto list = std::make_unique<corvel::ButtonsDropDownList> (rates, nullptr, 3);
        list->popupWidthFactor = 3.5f;
        // Index 15 is the button labelled 1/16. It is set with false as the second argument.
        list->setSelectedItemIndex (15, false);
        return list;
    }

    static std::unique_ptr<corvel::DraggableComponentsSlot> makeGrid()
    {
        auto grid = std::make_unique<corvel::DraggableComponentsSlot> (nullptr, 1, 1);
        auto* content = new juce::Label ({}, "Bit-crusher");
        content->setJustificationType (juce::Justification::centred);
        content->setColour (juce::Label::textColourId, juce::Colours::lightgrey);
        // A single item in cell (0, 0) of a one-by-one slot; the label is handed to the item with
        // new.
        grid->addItem (new corvel::DraggableComponent ("bitCrusher", content), 0, 0);
        return grid;
    }

    void addCell (int row, int column, std::unique_ptr<juce::Component> control, juce::Point<int> size)
    {
        // The control is centred in the cell above its reading strip at the requested size, so a
        // size larger than the cell overflows it.
        const auto area = cellArea (row, column).withTrimmedBottom (readingHeight);
        control->setBounds (juce::Rectangle<int> (size.x, size.y).withCentre (area.getCentre()));
        addAndMakeVisible (*control);
        // The cell takes ownership of the control. Its reading stays empty until describe fills
        // it.
        cells.push_back ({ row, column, std::move (control), {} });
    }

    juce::MouseEvent eventAt (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods) const
    {
        const auto now = juce::Time::getCurrentTime();
        // Builds a synthetic event on the main mouse source at a local position on c, with
        // pressure 1, one click, and the same time and position given for the down point.
        return { juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 &c, &c, now, at, now, 1, false };
    }

    /** The button a press or hover of the cell goes to, and its animator when it has one. */
    std::pair<juce::Button*, corvel::ComponentMouseAnimator*> buttonOf (Cell& cell) const
    {
        // Only buttons that also derive from GenericComponentAnimator yield an animator; for any
        // other button the second member is null.
        auto animatorOf = [] (juce::Button* b) { return dynamic_cast<corvel::GenericComponentAnimator*> (b); };
        juce::Button* button = nullptr;

        if (auto* t = dynamic_cast<qz::PluginToggleControl*> (cell.control.get()))
            button = &t->getButton();
        else if (auto* tabRow = dynamic_cast<qz::PluginTabControl*> (cell.control.get()))
            button = tabRow->getTab (cell.column == press ? 4 : 1);
        else if (auto* field = dynamic_cast<qz::PluginTextControl*> (cell.control.get()))
            button = field->getArrowButton();
        else if (auto* list = dynamic_cast<corvel::ButtonsDropDownList*> (cell.control.get()))
            button = &list->getDisplayButton();

        // When no branch matched, button stays null and the cast also gives null, so the pair is
        // two nulls.
        auto* holder = animatorOf (button);
        return { button, holder != nullptr ? &holder->animator : nullptr };
    }

    void putInState (Cell& cell)
    {
        // The disabled column only calls setEnabled (false). No interaction is forced.
        if (cell.column == disabled)
        {
            cell.control->setEnabled (false);
            return;
        }

        // A step row has no single button to drive, so it gets raw mouse events instead.
        if (auto* row = dynamic_cast<qz::PluginMultiToggleControl*> (cell.control.get()))
        {
            // Hover goes to cell 9 and press to cell 3. In the rest column no event is sent, and
            // the position is computed but unused.
            const auto at = row->getCell (cell.column == press ? 3 : 9)->getBounds().getCentre().toFloat();

            if (cell.column == hover)
                row->mouseMove (eventAt (*row, at, {}));
            else if (cell.column == press)
                row->mouseDown (eventAt (*row, at, juce::ModifierKeys::leftButtonModifier));

            return;
        }

        // Cells without a button, such as the drag-grid item, get no forced state at rest, hover
        // or press.
        if (auto [button, animator] = buttonOf (cell); button != nullptr)
            showInteraction (*button, animator, cell.column == hover ? Interaction::hover
                                                                      : (cell.column == press ? Interaction::press : Interaction::rest));
    }

    juce::String describe (Cell& cell) const
    {
        // Each type check adds its own part. A control matches at most one of the widget checks,
        // and any control can also add "disabled".
        juce::StringArray reading;

        if (auto* t = dynamic_cast<qz::PluginToggleControl*> (cell.control.get()))
            reading.add ((t->getButton().getToggleState() ? "on, tip: " : "off, tip: ") + t->getButton().getTooltip());

        if (auto* row = dynamic_cast<qz::PluginMultiToggleControl*> (cell.control.get()))
        {
            if (row->getHoveredIndex() >= 0)
                reading.add ("hover cell " + juce::String (row->getHoveredIndex()));

            if (row->getDraggedIndex() >= 0)
                reading.add ("stroke from cell " + juce::String (row->getDraggedIndex()) + ": "
                             + (row->getCell (row->getDraggedIndex())->getToggleState() ? "on" : "off"));
        }

        if (auto* tabRow = dynamic_cast<qz::PluginTabControl*> (cell.control.get()))
            for (int i = 0; i < tabRow->getNumTabs(); ++i)
                if (tabRow->getTab (i)->getToggleState())
                    reading.add ("selected " + juce::String (i));

        if (auto* field = dynamic_cast<qz::PluginTextControl*> (cell.control.get()))
        {
            // The text is the slider's own formatting of its current value.
            reading.add (field->getSliderControl().getSlider().getTextFromValue (field->getSliderControl().getSlider().getValue()));

            // The arrow's state comes from showInteraction, but the outline follows the real
            // pointer, so the reading says so.
            if (cell.column == hover || cell.column == press)
                reading.add ("arrow " + juce::String (cell.column == hover ? "hovered" : "pressed") + "; outline: real pointer");
        }

        if (auto* list = dynamic_cast<corvel::ButtonsDropDownList*> (cell.control.get()))
            reading.add ("item " + juce::String (list->getSelectedItemIndex()) + " of " + juce::String (list->getNumItems()));

        if (dynamic_cast<corvel::DraggableComponentsSlot*> (cell.control.get()) != nullptr && (cell.column == hover || cell.column == press))
            reading.add ("real pointer only: gui.xvfb");

        if (! cell.control->isEnabled())
            reading.add ("disabled");

        return reading.joinIntoString ("  ");
    }

    void addTabGrids()
    {
        struct Grid
        {
            int rows, visible;
        };

        // Five grids: 6 tabs in 1, 2 and 3 rows, then 5 visible and 1 visible in 2 rows, in the
        // same order as the heading in paint.
        const Grid grids[] = { { 1, 6 }, { 2, 6 }, { 3, 6 }, { 2, 5 }, { 2, 1 } };

        for (int i = 0; i < (int) std::size (grids); ++i)
        {
            auto grid = std::make_unique<qz::PluginTabControl> (processor, parameter ("stepSequencer1Direction"));

            // Tabs from index visible onward are hidden. With visible 6, the loop hides nothing if
            // the control has six tabs.
            for (int tab = grids[i].visible; tab < grid->getNumTabs(); ++tab)
                grid->getTab (tab)->setVisible (false);

            const auto area = tabGridArea (i).withTrimmedBottom (readingHeight).reduced (12);
            // The grid is 150 wide and 24 pixels per row, centred in its area. For example, 3 rows
            // gives a 150 x 72 grid.
            grid->setBounds (area.withSizeKeepingCentre (150, 24 * grids[i].rows));
            grid->setNumRows (grids[i].rows);
            // Called after setNumRows because the setBounds above laid the tabs out before the row
            // count changed.
            grid->resized();
            addAndMakeVisible (*grid);
            // The reading is built from the same numbers, with "row" singular only when rows is 1.
            tabGridReadings.push_back (juce::String (grids[i].visible) + " visible, " + juce::String (grids[i].rows)
                                       + (grids[i].rows == 1 ? " row" : " rows"));
            tabGrids.push_back (std::move (grid));
        }
    }

    // Column headings occupy the first headerHeight pixels. Each row's last readingHeight pixels
    // hold its reading.
    static constexpr int labelWidth = 200, cellWidth = 230, headerHeight = 36, rowHeight = 96, readingHeight = 18;
    static constexpr int tabGridHeight = 110;
    // Also set as the sheet's Slider background colour in the constructor, so cells and the fields
    // share it.
    inline static const juce::Colour cellBackground { 0xff2c2d31 };

    ShardexProcessor& processor;
    Fonts fonts;
    std::vector<Cell> cells;
    std::vector<std::unique_ptr<qz::PluginTabControl>> tabGrids;
    std::vector<juce::String> tabGridReadings;
};

// Registered as "toggles". It builds its own processor for the sheet's controls.
const SheetRegistration toggleSheetRegistration ("toggles", [] (SheetContext& context)
{
    auto processor = makeSheetProcessor (context);
    bool written = false;

    {
        // The sheet lives only inside this block, so its destructor, which releases the pressed
        // step row, runs before the function returns.
        ToggleSheet sheet (*processor);
        written = writePng (sheet, context.folder.getChildFile ("toggles.png"));
    }

    return written;
});
}
}
