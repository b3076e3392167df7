/*
 * Renders the product's editor at three widths, with a panel of sample widgets and controls laid
 * out between its header and footer. Each widget sits under a short caption, and many are put into
 * hover, press, drag or disabled states. MenuCascade paints a three-level popup menu with the
 * look's own popup drawing calls. ProductPanel owns every widget as an Item holding its caption,
 * unscaled size, optional state function and optional cleanup. Its resized flows the items into
 * wrapped rows at the editor's scale, showStates applies the state functions after layout, and the
 * destructor runs the cleanups. ProductSheet snapshots each editor and records colour probes for
 * its header and footer bars.
 */
#include "gallery/CaptionedShotsSheet.h"
#include "gallery/SheetSupport.h"
#include "controls/AnimatedFilledPathButton.h"
#include "controls/ButtonsDropDownList.h"
#include "controls/DraggableComponent.h"
#include "controls/ModulatableMultiSliderControl.h"
#include "controls/ModulatableSliderControl.h"
#include "controls/PluginTabControl.h"
#include "controls/PluginTextControl.h"
#include "controls/PluginToggleControl.h"
#include "editor/PluginFooterComponent.h"
#include "editor/PluginHeaderComponent.h"
#include "editor/ShardexEditor.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/AnimatedTextButton.h"
#include "lookandfeel/AnimatedToggleButton.h"
#include "lookandfeel/BuiltInPaths.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/ShardexLookAndFeel.h"
#include "modulation_ui/LfoControlsComponent.h"
#include "modulation_ui/ModConnectionComp.h"
#include "panels/ShardexOutputComponent.h"

namespace gallery
{
namespace
{

/** A popup menu three levels deep, drawn item by item with the look's own operations (a real
    menu opens its submenus only under a pointer). */
struct MenuCascade : juce::Component
{
    // One menu column: its item strings and the index of the item drawn highlighted, which is also
    // the item the next column opens level with.
    struct Level
    {
        juce::StringArray items;  // "-" a separator, "+" prefix a submenu, "*" prefix ticked
        int highlighted;
    };

    void paint (juce::Graphics& g) override
    {
        auto& look = getLookAndFeel();
        // Item height scales with the editor width: 0.022 of 1000 gives 22 px, and 0.022 of 1400
        // gives 30.8, rounded to 31.
        const int standard = juce::roundToInt (0.022f * (float) editorWidth);
        int x = 0, y = 0;

        for (auto& level : levels)
        {
            int width = 0, height = 0;
            std::vector<int> heights;

            // Column width is the widest ideal item width plus 20, and column height is the sum of
            // the item heights. The "+" and "*" prefixes are trimmed before measuring, so they do
            // not count as text.
            for (auto& item : level.items)
            {
                int w = 0, h = 0;
                look.getIdealPopupMenuItemSize (item.trimCharactersAtStart ("+*"), item == "-", standard, w, h);
                width = juce::jmax (width, w + 20);
                heights.push_back (h);
                height += h;
            }

            // Origin and clip are restored when state leaves scope at the end of each level, so
            // every column draws in its own local coordinates.
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (x, y);
            g.reduceClipRegion (0, 0, width, height);
            look.drawPopupMenuBackground (g, width, height);
            int top = 0;

            for (int i = 0; i < level.items.size(); ++i)
            {
                const auto& item = level.items[i];
                // A "-" item is drawn as a separator, a "*" prefix as ticked, and a "+" prefix
                // with a submenu arrow. Every item is drawn active, and only the highlighted index
                // is drawn highlighted.
                look.drawPopupMenuItem (g, { 0, top, width, heights[(size_t) i] }, item == "-", true, i == level.highlighted,
                                        item.startsWith ("*"), item.startsWith ("+"), item.trimCharactersAtStart ("+*"), {},
                                        nullptr, nullptr);

                // The next column's top moves down to the highlighted item's top. With level 0's
                // highlight on item 1, the second column starts one item height lower; level 1's
                // highlight on item 0 keeps the third column level with the second.
                if (i == level.highlighted)
                    y += top;

                top += heights[(size_t) i];
            }

            // The next column overlaps this one by 4 px.
            x += width - 4;
        }
    }

    // The panel sets this to the editor's width; the default of 1000 gives the unscaled item
    // height.
    int editorWidth = 1000;
    std::vector<Level> levels {
        { { "Input Filter", "+Modulate", "-", "*Bypass", "Reset" }, 1 },
        { { "+LFOs", "+Macros", "MainOutput > Dry" }, 0 },
        { { "LFOs > LFO 1 > Rate", "*LFOs > LFO 1 > Depth", "LFOs > LFO 2 > Rate" }, 1 },
    };
};

/** Every widget and control of the program in the product look, with hover and drag states,
    laid out inside the real editor between its header and footer at the editor's scale. */
class ProductPanel : public juce::Component
{
public:
    // Scale is the editor width over 1000, so 1200 gives 1.2. Item sizes and caption heights are
    // multiplied by it, while margin stays at 7 px. The look is set before the widgets are added,
    // so they take it from this parent.
    ProductPanel (ShardexProcessor& p, ShardexLookAndFeel& l, int editorWidth)
        : processor (p), look (l), scale ((float) editorWidth / 1000.0f)
    {
        setLookAndFeel (&look);
        addWidgets();
    }

    // Cleanups run first, while every widget still exists, because the dragged multi-slider's
    // mouseUp needs its row. The widgets are then destroyed before the borrowed look is cleared.
    ~ProductPanel() override
    {
        for (auto& item : items)
            if (item.afterSnapshot)
                item.afterSnapshot();

        items.clear();
        setLookAndFeel (nullptr);
    }

    // Flow layout: items go left to right in the order added, each below its caption. An item that
    // would cross the right margin starts a new row, placed below the tallest item of the current
    // row plus one caption and one margin.
    void resized() override
    {
        int x = margin, y = margin, rowHeight = 0;

        for (auto& item : items)
        {
            // At 1200 wide, a 90 x 22 button becomes 108 x 26 (26.4 rounded).
            const int w = juce::roundToInt ((float) item.size.x * scale), h = juce::roundToInt ((float) item.size.y * scale);

            if (x + w > getWidth() - margin)
            {
                x = margin;
                y += rowHeight + captionHeight() + margin;
                rowHeight = 0;
            }

            item.component->setBounds (x, y + captionHeight(), w, h);
            // Advances by the cell width rather than the widget width, so a 40 px widget at scale
            // 1.0 still takes 76 px and its caption fits.
            x += cellWidth (w) + margin;
            rowHeight = juce::jmax (rowHeight, h);
        }
    }

    void paint (juce::Graphics& g) override
    {
        // Captions use the label text colour at 60 % alpha, in a font 0.8 times the caption
        // height.
        g.fillAll (look.findColour (corvel::colourIds::panelBackground));
        g.setColour (look.findColour (juce::Label::textColourId).withMultipliedAlpha (0.6f));
        g.setFont (fonts->regular.withHeight ((float) captionHeight() * 0.8f));

        for (auto& item : items)
        {
            const auto b = item.component->getBounds();
            // Each caption sits in the strip just above its widget, as wide as its cell, and is
            // cut with an ellipsis when too long.
            g.drawText (item.caption, b.getX(), b.getY() - captionHeight(), cellWidth (b.getWidth()), captionHeight(),
                        juce::Justification::bottomLeft, true);
        }
    }

    /** Puts the widgets in their hover and drag states, once they are laid out. */
    void showStates()
    {
        // Items without a state function stay as built. Some states send mouse events at a bar's
        // position, so this must run after the panel's bounds are set.
        for (auto& item : items)
            if (item.state)
                item.state (*item.component);
    }

private:
    // One sample widget: its caption (empty when it shares the previous item's caption), its size
    // at scale 1.0, the widget it owns, an optional function that sets its state after layout, and
    // an optional cleanup run by the destructor.
    struct Item
    {
        juce::String caption;
        juce::Point<int> size;
        std::unique_ptr<juce::Component> component;
        std::function<void (juce::Component&)> state;
        std::function<void()> afterSnapshot;
    };

    // 11 px at scale 1.0, 13 at 1.2 (13.2 rounded) and 15 at 1.4 (15.4 rounded).
    int captionHeight() const { return juce::roundToInt (11.0f * scale); }
    // Cells are at least 76 px at scale 1.0, so short widgets keep room for their captions.
    int cellWidth (int widgetWidth) const { return juce::jmax (widgetWidth, juce::roundToInt (76.0f * scale)); }

    // The returned reference points into items, so it stays valid only until the next add grows
    // the vector.
    Item& add (const juce::String& caption, juce::Point<int> size, std::unique_ptr<juce::Component> c,
               std::function<void (juce::Component&)> state = {})
    {
        addAndMakeVisible (*c);
        items.push_back ({ caption, size, std::move (c), std::move (state), {} });
        return items.back();
    }

    // Only components that are GenericComponentAnimators react. Their animator gets a mouse enter,
    // then ten timer ticks run at once, so the hover animation advances without a real timer. Any
    // other component is left unchanged.
    static void hover (juce::Component& c)
    {
        if (auto* holder = dynamic_cast<corvel::GenericComponentAnimator*> (&c))
        {
            holder->animator.mouseEnter (makeMouseEvent (c, {}));

            for (int tick = 0; tick < 10; ++tick)
                holder->animator.timerCallback();
        }
    }

    // A text button with its animator attached, and its button colour and text colour taken from
    // the panel's look.
    std::unique_ptr<corvel::AnimatedTextButton> textButton (const juce::String& text)
    {
        auto b = std::make_unique<corvel::AnimatedTextButton> (text);
        b->animator.attachTo (b.get(), 120, true);
        b->setColour (juce::TextButton::buttonColourId, look.findColour (corvel::colourIds::trackColour));
        b->setColour (juce::TextButton::textColourOffId, look.findColour (juce::Label::textColourId));
        return b;
    }

    /** A slider inside one of the panels, the panel built with the arguments given; the
        panel's own children stay out of sight. */
    template <class Panel, typename... Args>
    std::unique_ptr<juce::Component> inPanel (std::unique_ptr<juce::Slider> s, Args&&... args)
    {
        // Holder is a Panel built with the given arguments. Its resized only stretches the wrapped
        // slider over it, so the panel's own layout never places its other children.
        struct Holder : Panel
        {
            using Panel::Panel;

            void resized() override
            {
                // child is still null for any resize that happens before it is assigned below.
                if (child != nullptr)
                    child->setBounds (this->getLocalBounds());
            }

            std::unique_ptr<juce::Slider> child;
        };

        auto holder = std::make_unique<Holder> (std::forward<Args> (args)...);
        holder->child = std::move (s);
        holder->addAndMakeVisible (*holder->child);
        return holder;
    }

    /** A filled icon button, its style changed by `change`. */
    std::unique_ptr<corvel::AnimatedFilledPathButton> iconButton (corvel::BuiltInPath path,
                                                                  std::function<void (corvel::ControlStyle&)> change = {})
    {
        // Filled by default; change runs afterwards, so it can override filled as well as set
        // other fields.
        auto b = corvel::makeAnimatedFilledPathButton (corvel::loadBuiltInPath (path), 120);
        corvel::ControlStyle style;
        style.filled = true;

        if (change)
            change (style);

        corvel::ControlStyle::set (*b, style);
        return b;
    }

    void addWidgets()
    {
        auto& matrix = processor.getModulationMatrix();

        add ("text button", { 90, 22 }, textButton ("Text button"));
        // hover advances the animation, and setState puts the button in its over state without a
        // pointer.
        add ("hovered", { 90, 22 }, textButton ("Hovered"), [] (juce::Component& c)
        {
            hover (c);
            dynamic_cast<juce::Button&> (c).setState (juce::Button::buttonOver);
        });
        add ("pressed", { 90, 22 }, textButton ("Pressed"), [] (juce::Component& c)
        { dynamic_cast<juce::Button&> (c).setState (juce::Button::buttonDown); });
        {
            // Two items placed side by side, with their touching edges marked as connected. The
            // second has an empty caption, so the pair reads under one caption.
            auto left = textButton ("A"), right = textButton ("B");
            left->setConnectedEdges (juce::Button::ConnectedOnRight);
            right->setConnectedEdges (juce::Button::ConnectedOnLeft);
            add ("connected", { 40, 22 }, std::move (left));
            add ("", { 40, 22 }, std::move (right));
        }
        add ("disabled", { 90, 22 }, textButton ("Disabled"), [] (juce::Component& c) { c.setEnabled (false); });
        {
            auto opaque = textButton ("Opaque");
            corvel::ControlStyle style;
            style.opaqueWhenDisabled = true;
            corvel::ControlStyle::set (*opaque, style);
            add ("disabled \"alwaysOpaque\"", { 90, 22 }, std::move (opaque), [] (juce::Component& c) { c.setEnabled (false); });
        }
        {
            auto note = textButton ("1 / 4");
            corvel::ControlStyle style;
            style.noteValue = true;
            corvel::ControlStyle::set (*note, style);
            add ("note button", { 50, 22 }, std::move (note));
        }
        // Eight rate buttons from "1 / 1" to "1 / 128" (1 << i for i from 0 to 7). Index 2, "1 /
        // 4", is selected without notification.
        add ("drop-down list", { 60, 22 }, [] {
            juce::Array<juce::Button*> rates;

            for (int i = 0; i < 8; ++i)
                rates.add (new juce::TextButton ("1 / " + juce::String (1 << i)));

            auto list = std::make_unique<corvel::ButtonsDropDownList> (rates, nullptr, 3);
            list->setSelectedItemIndex (2, false);
            return list;
        }());

        auto toggle = [] (const juce::String& text, bool on)
        {
            auto t = std::make_unique<corvel::AnimatedToggleButton> (text);
            t->animator.attachTo (t.get(), 120, true);
            // Toggle state is set without notification, so no listener runs while the gallery is
            // built.
            t->setToggleState (on, juce::dontSendNotification);
            return t;
        };
        add ("tick box", { 90, 20 }, toggle ("Ticked", true));
        add ("hovered", { 90, 20 }, toggle ("Unticked", false), [] (juce::Component& c)
        {
            hover (c);
            dynamic_cast<juce::Button&> (c).setState (juce::Button::buttonOver);
        });
        add ("no text", { 24, 24 }, toggle ({}, true));
        add ("disabled", { 90, 20 }, toggle ("Disabled", true), [] (juce::Component& c) { c.setEnabled (false); });

        // The arrow flag in the control style decides the box's arrow. Item IDs start at 1, and
        // the first item is selected.
        auto combo = [] (bool arrow)
        {
            auto box = std::make_unique<juce::ComboBox>();
            box->addItemList ({ "Input Filter > Lowpass Cutoff", "SEQ 1 - Steps > Step 3", "Macro 2", "MainOutput > Dry" }, 1);
            box->setSelectedItemIndex (0, juce::dontSendNotification);
            corvel::ControlStyle style;
            style.arrow = arrow;
            corvel::ControlStyle::set (*box, style);
            return box;
        };
        add ("combo box (shortened)", { 130, 22 }, combo (true));
        // The state switches the style to centred text and selects "Macro 2". It then calls
        // lookAndFeelChanged so the box takes up a style changed after construction.
        add ("\"noArrow\"", { 90, 22 }, combo (false), [] (juce::Component& c)
        {
            auto& box = dynamic_cast<juce::ComboBox&> (c);
            auto style = corvel::ControlStyle::of (box);
            style.textAlignment = corvel::ControlStyle::TextAlignment::centred;
            corvel::ControlStyle::set (box, style);
            box.setSelectedItemIndex (2, juce::dontSendNotification);
            box.lookAndFeelChanged();
        });
        add ("disabled", { 130, 22 }, combo (true), [] (juce::Component& c) { c.setEnabled (false); });

        {
            auto label = std::make_unique<juce::Label> ("", "Rounded label");
            label->setColour (juce::Label::backgroundColourId, look.findColour (corvel::colourIds::trackColour));
            corvel::ControlStyle style;
            style.cornerSize = 6.0f;
            // Only the top two corners are marked rounded, with a corner size of 6.
            style.roundedCorners.topLeft = style.roundedCorners.topRight = true;
            corvel::ControlStyle::set (*label, style);
            add ("label \"cornerSize\"", { 120, 22 }, std::move (label));
        }
        {
            juce::ScrollBar* bar = nullptr;
            // A horizontal bar over 0 to 100 with a 30-wide thumb at 30; auto-hide is off, so the
            // bar is drawn whatever its range.
            auto holder = std::make_unique<juce::ScrollBar> (false);
            bar = holder.get();
            bar->setRangeLimits (0.0, 100.0);
            bar->setCurrentRange (30.0, 30.0);
            bar->setAutoHide (false);
            add ("scroll bar", { 120, 8 }, std::move (holder));
        }

        using Style = corvel::ControlStyle;
        // The icon buttons differ only in the style fields their change sets. hover is passed
        // directly as the state function for the two hovered ones.
        add ("icon \"filled\"", { 28, 28 }, iconButton (corvel::BuiltInPath::gear));
        add ("\"rounded\"", { 28, 28 }, iconButton (corvel::BuiltInPath::gear, [] (Style& s) { s.iconBody = Style::IconBody::disc; }));
        add ("\"tilt\"", { 28, 28 }, iconButton (corvel::BuiltInPath::dragHandle,
                                                 [] (Style& s) { s.iconMotion = Style::IconMotion::tiltWhenShown; }));
        add ("\"bump\" hovered", { 28, 28 }, iconButton (corvel::BuiltInPath::threeBars,
                                                         [] (Style& s) { s.iconMotion = Style::IconMotion::swellOnHover; }),
             hover);
        add ("\"rotate\" hovered", { 28, 28 }, iconButton (corvel::BuiltInPath::gear, [] (Style& s) { s.iconTurns = 0.125f; }), hover);
        add ("close", { 28, 28 }, iconButton (corvel::BuiltInPath::close, [] (Style& s) { s.iconBody = Style::IconBody::closeTab; }));
        add ("disabled", { 28, 28 }, iconButton (corvel::BuiltInPath::gear), [] (juce::Component& c) { c.setEnabled (false); });

        auto menu = std::make_unique<MenuCascade>();
        // Matches the menu's item height to the editor width the panel is scaled for.
        menu->editorWidth = juce::roundToInt (1000.0f * scale);
        add ("popup menu, three levels", { 380, 104 }, std::move (menu));

        add ("slider", { 150, 20 }, makeSampleSlider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox, 0.6));
        add ("hovered", { 150, 20 }, makeSampleSlider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox, 0.6), hover);
        // withValueFill gives a control style with the named value fill, passed as
        // makeSampleSlider's last argument.
        add ("\"centered\"", { 150, 20 }, makeSampleSlider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox, 0.3, withValueFill (Style::ValueFill::fromDefault)));
        add ("\"reversed\"", { 150, 20 }, makeSampleSlider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox, 0.6, withValueFill (Style::ValueFill::fromEnd)));
        add ("\"thumbOnly\"", { 150, 20 }, makeSampleSlider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox, 0.6, withValueFill (Style::ValueFill::none)));
        add ("two values", { 150, 20 }, makeSampleSlider (juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox, 0.0));
        add ("disabled", { 150, 20 }, makeSampleSlider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox, 0.6),
             [] (juce::Component& c) { c.setEnabled (false); });
        add ("text box right", { 200, 24 }, makeSampleSlider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight, 0.42));
        // The side text boxes as the LFO panel, the connection rows and the output stage's panel ask for them.
        auto sideTextBox = [] (Style::SideTextBox layout, float width)
        {
            Style style;
            style.sideTextBox = layout;
            style.textBoxWidth = width;
            return style;
        };
        // Each slider sits inside a real panel of that type. The connection row's panel gets a new
        // connection tree with no properties.
        add ("LFO panel", { 200, 24 }, inPanel<qz::LfoControlsComponent> (makeSampleSlider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight, 0.42,
                                                                                            sideTextBox (Style::SideTextBox::ownStrip, 0.35f)),
                                                                              processor, matrix, processor.getLfo (0)));
        add ("connection row", { 150, 24 }, inPanel<qz::ModConnectionComp> (makeSampleSlider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxLeft, 0.7,
                                                                                              sideTextBox (Style::SideTextBox::ownStrip, 0.3f)),
                                                                                   processor, matrix, juce::ValueTree (qz::ModulationIds::connection)));
        add ("output pane", { 200, 24 }, inPanel<ShardexOutputComponent> (makeSampleSlider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight, 0.8,
                                                                                            sideTextBox (Style::SideTextBox::trimmed, 0.4f)),
                                                                                        processor));
        add ("drag tile", { 180, 40 }, std::make_unique<corvel::DraggableComponent> (
                                            "bitCrusher", makeSampleSlider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox, 0.5).release()));
        add ("vertical", { 40, 70 }, makeSampleSlider (juce::Slider::LinearVertical, juce::Slider::TextBoxBelow, 0.4));
        Style filledKnob;
        filledKnob.filled = true;
        add ("knob", { 48, 48 }, makeSampleSlider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox, 0.7));
        add ("hovered", { 48, 48 }, makeSampleSlider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox, 0.7), hover);
        add ("\"centered\"", { 48, 48 }, makeSampleSlider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox, 0.3, withValueFill (Style::ValueFill::fromDefault)));
        add ("at start", { 48, 48 }, makeSampleSlider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox, 0.0));
        add ("\"filled\"", { 48, 48 }, makeSampleSlider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox, 0.6, filledKnob));
        add ("disabled", { 48, 48 }, makeSampleSlider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox, 0.6),
             [] (juce::Component& c) { c.setEnabled (false); });
        // These two controls are bound to the processor's own parameters, so they show its current
        // values.
        add ("knob control", { 64, 70 }, std::make_unique<qz::ModulatableSliderControl> (
                                              processor, matrix, processor.getOutputStage().getParameters().wetLevel,
                                              juce::Slider::RotaryVerticalDrag, "Wet"));
        add ("slider control", { 50, 76 }, std::make_unique<qz::ModulatableSliderControl> (
                                                processor, matrix, processor.getFreqProcessor().getParameters().dryWet,
                                                juce::Slider::LinearVertical, "Mix"));

        // Each call builds a new multi-slider on sequencer 0's left step gains, which the
        // registration fills with sample levels.
        auto multiSlider = [this, &matrix]
        {
            juce::Array<qz::ExtendedParamWithIDModulatable*> levels;

            for (auto& level : processor.getStepSequencer (0).stepGainsL)
                levels.add (level.get());

            return std::make_unique<qz::ModulatableMultiSliderControl> (processor, matrix, levels);
        };
        add ("multi-slider, bar 5 hovered", { 170, 60 }, multiSlider(), [] (juce::Component& c)
        {
            auto& row = dynamic_cast<qz::PluginMultiSliderControl&> (c);
            // The event is made on bar 5 and re-expressed in the row's coordinates, as if the
            // pointer had moved over that bar.
            row.mouseMove (makeMouseEvent (*row.getSlider (5), {}).getEventRelativeTo (&row));
        });
        auto& dragged = add ("bar 9 dragged", { 170, 60 }, multiSlider(), [] (juce::Component& c)
        {
            auto& row = dynamic_cast<qz::PluginMultiSliderControl&> (c);
            // A left-button press on bar 9 starts a drag that stays open for the snapshot.
            row.mouseDown (makeMouseEvent (*row.getSlider (9), juce::ModifierKeys::leftButtonModifier).getEventRelativeTo (&row));
        });
        // The matching mouseUp runs from the destructor. dragged is read before the next add,
        // while the reference is still valid. The lambda captures the control itself, which its
        // unique_ptr keeps at a fixed address.
        dragged.afterSnapshot = [&row = dynamic_cast<qz::PluginMultiSliderControl&> (*dragged.component)]
        { row.mouseUp (makeMouseEvent (*row.getSlider (9), {}).getEventRelativeTo (&row)); };

        // The switch, tab row and number field are bound to the bit-crusher's active parameter and
        // to sequencer 0's direction and step count.
        add ("switch", { 120, 24 }, std::make_unique<qz::PluginToggleControl> (processor, processor.getBitCrusher().getParameters().active, "Bitcrush",
                                                                              "Switch on", "Switch off"));
        add ("tab row", { 170, 24 }, std::make_unique<qz::PluginTabControl> (
                                         processor, *processor.getParameterTree().getParameter ("stepSequencer0Direction")));
        add ("number field", { 80, 28 },
             std::make_unique<qz::PluginTextControl> (processor, *processor.getParameterTree().getParameter ("stepSequencer0NumSteps")));

    }

    // Spacing between cells, between rows and around the edge; it is not scaled.
    static constexpr int margin = 7;

    ShardexProcessor& processor;
    ShardexLookAndFeel& look;
    const float scale;
    Fonts fonts;
    std::vector<Item> items;
};

/** The product's editor at 1000, 1200 and 1400 wide with every widget inside it, in the
    sheet's theme; each snapshot has its size as a caption. */
class ProductSheet : public CaptionedShotsSheet
{
public:
    // Each width gets a new editor and panel, both destroyed at the end of the iteration, the
    // panel first since it is declared later.
    ProductSheet (ShardexProcessor& processor, int theme) : CaptionedShotsSheet (false)
    {
        for (int width : { 1000, 1200, 1400 })
        {
            // The window in the sheet's theme, bars included; the panel in the window's look.
            ShardexEditor editor (processor);
            editor.setTheme (theme == 0);
            // Height follows the editor's fixed aspect ratio, rounded: 1000 divided by the ratio
            // gives the first shot's height.
            editor.setSize (width, juce::roundToInt ((double) width / editor.getFixedAspectRatio()));

            ProductPanel panel (processor, editor.getProductLookAndFeel(), width);
            const auto header = editor.getHeader().getBounds(), footer = editor.getFooter().getBounds();
            editor.addAndMakeVisible (panel);
            // The panel fills the gap between the header's bottom and the footer's top; setting
            // its bounds runs resized, which lays out the widgets.
            panel.setBounds (0, header.getBottom(), width, footer.getY() - header.getBottom());
            // Runs lookAndFeelChanged on the panel and on every widget now inside the editor,
            // before the states are set and the snapshot is taken.
            panel.sendLookAndFeelChange();
            panel.showStates();

            addShot (juce::String (width) + " x " + juce::String (editor.getHeight()),
                     editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f));

            // The bars are filled in the theme's panel colour: beside the maker's logo, and in
            // the footer between the tooltip line and the theme switch.
            const auto barFill = editor.getProductLookAndFeel().findColour (corvel::colourIds::panelBackground);
            // Each probe pairs a name with the expected bar colour and a point in the editor. The
            // header point is at 4, 4; the footer point is 3 px left of the theme switch, at the
            // footer's vertical centre.
            addProbe ("header bar", barFill, { 4, 4 });
            addProbe ("footer bar", barFill, { editor.getThemeSwitch().getX() - 3, footer.getCentreY() });
            editor.removeChildComponent (&panel);
        }

        fitToShots (1400);
    }
};

const SheetRegistration productSheetRegistration ("product", [] (SheetContext& context)
{
    auto processor = makeSheetProcessor (context);
    // Only sequencer 0 needs sample levels, because both multi-sliders and the tab row and number
    // field use it.
    setSampleStepLevels (*processor, 0);

    ProductSheet sheet (*processor, context.theme);
    // The probes are written only when the PNG was written, since && stops after a failed write.
    return writePng (sheet, context.folder.getChildFile ("product.png")) && sheet.writeProbes (context.folder, "product");
});
}
}
