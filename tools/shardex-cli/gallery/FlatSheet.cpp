/*
 * Renders every widget and parameter control under the flat look as a grid: one row per control
 * and five columns for rest, hover, press, frozen and disabled, each cell a FreezableCell that
 * owns its own instance of the control. The constructor applies the theme's colours to the look,
 * sets sample parameter values, builds the rows, resends the look change, and only then puts each
 * cell into its column's state. putInState drives that state by hand through findTarget, the
 * button state and the attached animator. The registered "flat" sheet builds a processor, lays out
 * the grid and writes it to flat.png.
 */
#include "gallery/SheetSupport.h"
#include "controls/AnimatedFilledPathButton.h"
#include "controls/ButtonsDropDownList.h"
#include "controls/ModulatableMultiSliderControl.h"
#include "controls/ModulatableSliderControl.h"
#include "controls/PluginTabControl.h"
#include "controls/PluginTextControl.h"
#include "controls/PluginToggleControl.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/AnimatedTextButton.h"
#include "lookandfeel/AnimatedToggleButton.h"
#include "lookandfeel/BuiltInPaths.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/CorvelFlatLookAndFeel.h"
#include "lookandfeel/ShardexThemeColours.h"

namespace gallery
{
namespace
{
/** A cell's frame: a freezable control of its own, so that plain widgets inside it can be
    shown frozen (the looks read the nearest freezable ancestor). */
struct FreezableCell : juce::Component, corvel::FreezableParamWidget
{
    // Ties the cell to the "wet" parameter of the shared frozen-state manager, so the frozen
    // column can mark the cell itself frozen; the cell takes ownership of the content.
    FreezableCell (corvel::FrozenPresetStateManager& manager, std::unique_ptr<juce::Component> c, int columnOfCell)
        : FreezableParamWidget (manager, *this, "wet"), content (std::move (c)), column (columnOfCell)
    {
        addAndMakeVisible (*content);
    }

    // The content fills the cell, so the size given to addRow is the content's size.
    void resized() override { content->setBounds (getLocalBounds()); }

    std::unique_ptr<juce::Component> content;
    // The column index, read after construction by putInState to choose the state.
    int column;
};

/** A scroll bar drawn with the look's flags, since the pointer cannot be over it offscreen. */
struct ScrollBarPreview : juce::Component
{
    // Added but never shown, so it only serves as the scroll bar argument the look draws with.
    ScrollBarPreview() { addChildComponent (bar); }  // a child, so its colours come from the sheet's look

    void paint (juce::Graphics& g) override
    {
        bar.setSize (getWidth(), getHeight());
        // The thumb starts a quarter of the way in and spans a third: at a width of 150 it starts
        // at 37 and is 50 long.
        getLookAndFeel().drawScrollbar (g, bar, 0, 0, getWidth(), getHeight(), false, getWidth() / 4, getWidth() / 3, over,
                                        down);
    }

    juce::ScrollBar bar { false };
    // Set by putInState: over in the hover and press columns, down only in press.
    bool over = false, down = false;
};


/** Every widget and control of the framework and the parameter controls under the flat look,
    in the product theme's colours, at rest, under the mouse, pressed, frozen and disabled.
    States are driven by hand: button states, animators run to the end of their transitions
    (a text button's highlight 2/3 into its fade, as its look draws nothing once a fade is over
    without a real pointer; a tick box one 40 ms tick into its press, so the check is seen
    growing), and frozen marks set on the cell or the control. */
class FlatSheet : public juce::Component
{
public:
    // The order matches the headings drawn in paint and the column index each cell stores;
    // numColumns is the count.
    enum Column { rest, hover, press, frozen, disabled, numColumns };

    FlatSheet (ShardexProcessor& p, int theme) : processor (p), cellBackground (getShardexThemeBaseColour (theme))
    {
        // Theme colours go into the sheet's own look before any widget is made, so widgets that
        // read the look at construction see them.
        for (auto& [id, colour] : getShardexThemeColours (theme))
            look.setColour (id, colour);

        setLookAndFeel (&look);
        // Values are set before the rows, so the controls made in addRows find the parameters
        // already set.
        setValues();
        addRows();

        // Widgets added after the sheet took its look still hold what the default look made
        // for them (slider text boxes); they are remade before the states are set.
        sendLookAndFeelChange();

        for (auto& cell : cells)
            putInState (*cell, cell->column);

        // The width is 210 + 5 × 200 = 1210; the extra 40 below the last row leaves room for the
        // note drawn in paint.
        setSize (labelWidth + numColumns * cellWidth, rowTop ((int) rows.size()) + 40);
    }

    ~FlatSheet() override
    {
        // The cells go while the sheet still holds the look; the look must then be detached, as it
        // is a member destroyed with the sheet.
        cells.clear();
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (sheetBackground);
        const char* headings[] = { "rest", "hover", "press", "frozen", "disabled" };

        g.setFont (fonts->regular.withHeight (14.0f));
        g.setColour (sheetText);

        for (int column = 0; column < numColumns; ++column)
            g.drawText (headings[column], labelWidth + column * cellWidth, 8, cellWidth, 20, juce::Justification::centred);

        for (int row = 0; row < (int) rows.size(); ++row)
        {
            g.setColour (sheetText);
            g.setFont (fonts->regular.withHeight (13.0f));
            g.drawText (rows[(size_t) row].caption, 10, rowTop (row), labelWidth - 20, rows[(size_t) row].height,
                        juce::Justification::centredLeft);

            g.setColour (cellBackground);

            for (int column = 0; column < numColumns; ++column)
                g.fillRect (cellArea (row, column).reduced (4));
        }

        g.setColour (sheetDimText);
        g.setFont (fonts->regular.withHeight (12.0f));
        // The note sits 32 pixels above the bottom, inside the 40 added below the rows in the
        // constructor.
        g.drawText ("Hover: fades run to the end (text button 2/3 into its fade: with no real pointer the look draws nothing "
                    "after it). Press: tick box 1 tick into its press. Frozen: the cell or control shows a frozen parameter.",
                    10, getHeight() - 32, getWidth() - 20, 24, juce::Justification::centredLeft);
    }

private:
    struct Row
    {
        juce::String caption;
        int height;
    };

    // Sums the heights of the rows above: with the first two rows at 46 and 50 (content plus 20),
    // rowTop (2) is 36 + 46 + 50 = 132.
    int rowTop (int row) const
    {
        int top = headerHeight;

        for (int r = 0; r < row; ++r)
            top += rows[(size_t) r].height;

        return top;
    }

    juce::Rectangle<int> cellArea (int row, int column) const
    {
        return { labelWidth + column * cellWidth, rowTop (row), cellWidth, rows[(size_t) row].height };
    }

    // Dereferences the lookup, so every id passed in must exist in the processor's tree.
    juce::RangedAudioParameter& parameter (const juce::String& id) const { return *processor.getParameterTree().getParameter (id); }

    void setValues()
    {
        // Values are given in the parameter's own units and converted to 0–1 for the host call;
        // "wet" at -6 is a plain value, not normalised.
        auto set = [this] (const juce::String& id, float value) { parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (value)); };
        set ("wet", -6.0f);
        set ("freqProcessorDryWet", 60.0f);
        set ("stepSequencer0NumSteps", 12.0f);
        set ("bitCrusherActive", 1.0f);

        for (int i = 0; i < 16; ++i)
            set ("stepSequencer0StepGain" + juce::String (i) + "L", (float) ((i * 37) % 100));
    }

    using Factory = std::function<std::unique_ptr<juce::Component>()>;

    // Each factory runs once per column, so it must build a fresh component on every call; the
    // lambdas capturing this read the look and processor at that time.
    void addRows()
    {
        auto& matrix = processor.getModulationMatrix();

        addRow ("text button (coloured)", 26, { 110, 26 }, [this]
        {
            // The flat and themed tables leave text buttons transparent: this one has a colour.
            auto b = std::make_unique<corvel::AnimatedTextButton> ("Text button");
            b->animator.attachTo (b.get(), 120, true);
            // The track colour, so the coloured button differs from the transparent ones the
            // tables give.
            b->setColour (juce::TextButton::buttonColourId, look.findColour (corvel::colourIds::trackColour));
            return b;
        });
        addRow ("tick box (toggle button)", 30, { 140, 26 }, []
        {
            auto b = std::make_unique<corvel::AnimatedToggleButton> ("Tick box");
            b->animator.attachTo (b.get(), 120, true);
            b->setToggleState (true, juce::dontSendNotification);
            return b;
        });
        addRow ("label (bold, scaled)", 30, { 150, 26 }, []
        {
            auto l = std::make_unique<juce::Label> ("", "Label text");
            corvel::ControlStyle style;
            style.bold = true;
            style.fontScale = 0.9f;
            corvel::ControlStyle::set (*l, style);
            return l;
        });
        addRow ("scroll bar", 30, { 150, 10 }, [] { return std::make_unique<ScrollBarPreview>(); });
        addRow ("tabs", 34, { 170, 26 }, [this]
        {
            auto bar = std::make_unique<juce::TabbedButtonBar> (juce::TabbedButtonBar::TabsAtTop);

            for (auto name : { "LFO 1", "LFO 2", "LFO 3" })
                bar->addTab (name, cellBackground.contrasting (0.1f), -1);

            // Tab 0 is current, so findTarget's tab 1 shows the hover and press looks on a tab
            // that is not in front.
            bar->setCurrentTabIndex (0);
            bar->setColour (juce::TabbedButtonBar::frontTextColourId, look.findColour (juce::Label::textColourId));
            bar->setColour (juce::TabbedButtonBar::tabTextColourId, look.findColour (juce::Label::textColourId));
            return bar;
        });
        addRow ("icon button (turns 1/8)", 44, { 36, 36 }, []
        {
            auto b = corvel::makeAnimatedFilledPathButton (corvel::loadBuiltInPath (corvel::BuiltInPath::gear), 120);
            corvel::ControlStyle style;
            style.iconTurns = 0.125f;
            corvel::ControlStyle::set (*b, style);
            return b;
        });
        addRow ("slider", 30, { 160, 20 }, [] { return makeSlider (juce::Slider::LinearHorizontal, 0.6); });
        addRow ("slider \"centered\"", 30, { 160, 20 }, [] { return makeSlider (juce::Slider::LinearHorizontal, 0.3, Fill::fromDefault); });
        addRow ("slider \"reversed\"", 30, { 160, 20 }, [] { return makeSlider (juce::Slider::LinearHorizontal, 0.6, Fill::fromEnd); });
        addRow ("slider \"thumbOnly\"", 30, { 160, 20 }, [] { return makeSlider (juce::Slider::LinearHorizontal, 0.6, Fill::none); });
        addRow ("two-value slider", 30, { 160, 20 }, [] { return makeSlider (juce::Slider::TwoValueHorizontal, 0.0); });
        addRow ("vertical slider", 110, { 30, 100 }, [] { return makeSlider (juce::Slider::LinearVertical, 0.4); });
        addRow ("knob with value text", 90, { 70, 80 }, [] { return makeSlider (juce::Slider::RotaryVerticalDrag, 0.7); });
        addRow ("knob (modulatable)", 110, { 80, 100 }, [this, &matrix]
        {
            return std::make_unique<qz::ModulatableSliderControl> (processor, matrix, processor.getOutputStage().getParameters().wetLevel,
                                                                   juce::Slider::RotaryVerticalDrag, "Wet");
        });
        addRow ("linear slider (modulatable)", 160, { 60, 150 }, [this, &matrix]
        {
            return std::make_unique<qz::ModulatableSliderControl> (processor, matrix, processor.getFreqProcessor().getParameters().dryWet,
                                                                   juce::Slider::LinearVertical, "Mix");
        });
        addRow ("multi-slider", 80, { 160, 66 }, [this, &matrix]
        {
            juce::Array<qz::ExtendedParamWithIDModulatable*> levels;

            for (auto& level : processor.getStepSequencer (0).stepGainsL)
                levels.add (level.get());

            return std::make_unique<qz::ModulatableMultiSliderControl> (processor, matrix, levels);
        });
        addRow ("switch", 34, { 130, 26 }, [this]
        {
            return std::make_unique<qz::PluginToggleControl> (processor, parameter ("bitCrusherActive"), "Bitcrush", "Switch on", "Switch off");
        });
        addRow ("tab row", 34, { 170, 24 }, [this]
        {
            return std::make_unique<qz::PluginTabControl> (processor, parameter ("stepSequencer0Direction"));
        });
        addRow ("number field", 40, { 90, 30 }, [this]
                {
                    auto& steps = *processor.getParameterTree().getParameter ("stepSequencer0NumSteps");
                    return std::make_unique<qz::PluginTextControl> (processor, steps);
                });
        addRow ("drop-down list", 34, { 70, 24 }, []
        {
            juce::Array<juce::Button*> rates;

            for (int i = 0; i < 8; ++i)
                rates.add (new juce::TextButton ("1/" + juce::String (1 << i)));

            auto list = std::make_unique<corvel::ButtonsDropDownList> (rates, nullptr, 3);
            // Preselects the third button, "1/4".
            list->setSelectedItemIndex (2, false);
            return list;
        });
    }

    using Fill = corvel::ControlStyle::ValueFill;

    static std::unique_ptr<juce::Component> makeSlider (juce::Slider::SliderStyle style, double value, Fill fill = Fill::fromStart)
    {
        const bool rotary = style == juce::Slider::RotaryVerticalDrag;
        // Only the rotary style gets a text box below; every linear slider has none.
        return makeSampleSlider (style, rotary ? juce::Slider::TextBoxBelow : juce::Slider::NoTextBox, value, withValueFill (fill));
    }

    void addRow (const juce::String& caption, int contentHeight, juce::Point<int> size, Factory make)
    {
        // The stored height adds 20 to the content's height as padding; the row index is taken
        // after the push so cellArea can read it.
        rows.push_back ({ caption, contentHeight + 20 });
        const int row = (int) rows.size() - 1;

        for (int column = 0; column < numColumns; ++column)
        {
            auto cell = std::make_unique<FreezableCell> (*processor.getFrozenParams(), make(), column);
            addAndMakeVisible (*cell);
            // Centres the content in its cell: row 0, column 1 has the area (410, 36, 200, 46)
            // with centre (510, 59), so a 110 × 26 button lands at (455, 46).
            cell->setBounds (juce::Rectangle<int> (size.x, size.y).withCentre (cellArea (row, column).getCentre()));
            cells.push_back (std::move (cell));
        }
    }

    /** The button or slider a pointer would act on: the content itself or its first such child. */
    static juce::Component* findTarget (juce::Component& c)
    {
        // Depth first: the content itself, then the tab bar's second tab, then the first matching
        // child at any depth.
        if (dynamic_cast<juce::Button*> (&c) != nullptr || dynamic_cast<juce::Slider*> (&c) != nullptr)
            return &c;

        if (auto* bar = dynamic_cast<juce::TabbedButtonBar*> (&c))
            return bar->getTabButton (1);

        for (auto* child : c.getChildren())
            if (auto* target = findTarget (*child))
                return target;

        return nullptr;
    }

    void putInState (FreezableCell& cell, int column)
    {
        auto& content = *cell.content;

        // Disabled and frozen return before any pointer state is applied, so those columns show
        // the control at rest otherwise.
        if (column == disabled)
        {
            content.setEnabled (false);
            return;
        }

        if (column == frozen)
        {
            // The cell is always marked; a control that is itself freezable is also marked for
            // every parameter it reports.
            cell.frozenStateChanged (*processor.getFrozenParams(), "wet", true);

            if (auto* control = dynamic_cast<corvel::FreezableParamWidget*> (&content))
                for (auto& id : control->getParameterIDs())
                    control->frozenStateChanged (*processor.getFrozenParams(), id, true);

            return;
        }

        if (auto* preview = dynamic_cast<ScrollBarPreview*> (&content))
        {
            preview->over = column != rest;
            preview->down = column == press;
            return;
        }

        auto* target = findTarget (content);

        // The rest column and contents with no button or slider keep the state they were built
        // with.
        if (target == nullptr || column == rest)
            return;

        auto* holder = dynamic_cast<corvel::GenericComponentAnimator*> (target);
        auto* animator = holder != nullptr ? &holder->animator : nullptr;
        auto* button = dynamic_cast<juce::Button*> (target);

        if (dynamic_cast<juce::TextButton*> (target) != nullptr && animator != nullptr)
        {
            // The text button's highlight shows only while its fade runs (see the note).
            animator->mouseEnter (makeMouseEvent (*target, {}));
            // Two ticks leave the highlight partway into its fade, while the look still draws it.
            animator->timerCallback();
            animator->timerCallback();

            if (column == press)
                animator->mouseDown (makeMouseEvent (*target, juce::ModifierKeys::leftButtonModifier));

            // The button state is set last, after the animator's events.
            button->setState (column == hover ? juce::Button::buttonOver : juce::Button::buttonDown);
            return;
        }

        if (dynamic_cast<juce::ToggleButton*> (target) != nullptr && animator != nullptr && column == press)
        {
            // The press starts from a hover, then one tick into the press so the check is seen
            // growing.
            showInteraction (*button, animator, Interaction::hover);
            animator->mouseDown (makeMouseEvent (*target, juce::ModifierKeys::leftButtonModifier));
            animator->timerCallback();
            button->setState (juce::Button::buttonDown);
            return;
        }

        if (button != nullptr)
        {
            showInteraction (*button, animator, column == hover ? Interaction::hover : Interaction::press);
            return;
        }

        if (animator != nullptr)
        {
            animator->mouseEnter (makeMouseEvent (*target, {}));

            if (column == press)
                animator->mouseDown (makeMouseEvent (*target, juce::ModifierKeys::leftButtonModifier));

            // Ten ticks run the animator's transitions to the end for controls that are not
            // buttons.
            for (int tick = 0; tick < 10; ++tick)
                animator->timerCallback();
        }
    }

    static constexpr int labelWidth = 210, cellWidth = 200, headerHeight = 36;

    ShardexProcessor& processor;
    corvel::CorvelFlatLookAndFeel look;
    juce::Colour cellBackground;
    Fonts fonts;
    std::vector<Row> rows;
    // Declared last, so the cells are destroyed before the look and the processor reference.
    std::vector<std::unique_ptr<FreezableCell>> cells;
};

const SheetRegistration flatSheetRegistration ("flat", [] (SheetContext& context)
{
    auto processor = makeSheetProcessor (context);
    bool written = false;

    {
        // The inner scope destroys the sheet, and with it its cells and look, before the result is
        // returned.
        FlatSheet sheet (*processor, context.theme);
        written = writePng (sheet, context.folder.getChildFile ("flat.png"));
    }

    return written;
});
}
}
