// The typed style a panel sets on a control: where it lives, and that every field the looks
// read changes what they draw or answer.

#include "unit/support/LookTestSupport.h"

#include "controls/AnimatedFilledPathButton.h"
#include "lookandfeel/ControlStyle.h"
#include "lookandfeel/CorvelFlatLookAndFeel.h"
#include "lookandfeel/ShardexLookAndFeel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using corvel::ControlStyle;

// The style is kept in the component's property set. This is shown by the copied `NamedValueSet`
// carrying it across below.
TEST (ControlStyle, BelongsToItsComponentAloneAndTravelsWithACopyOfItsProperties)
{
    juce::Component parent, child;
    parent.addChildComponent (child);
    // Reading a component that has never had a style set yields a default-constructed style rather
    // than failing.
    EXPECT_EQ (ControlStyle::of (parent).valueFill, ControlStyle::ValueFill::fromStart) << "the defaults without a style";

    ControlStyle style;
    style.valueFill = ControlStyle::ValueFill::fromEnd;
    style.textBoxWidth = 0.3f;
    ControlStyle::set (parent, style);
    EXPECT_EQ (ControlStyle::of (parent).valueFill, ControlStyle::ValueFill::fromEnd);
    EXPECT_FLOAT_EQ (ControlStyle::of (parent).textBoxWidth, 0.3f);
    // Setting a style on the parent leaves the child at the defaults, so `of` reads only the
    // component's own properties.
    EXPECT_EQ (ControlStyle::of (child).valueFill, ControlStyle::ValueFill::fromStart) << "not inherited";

    // A later style replaces the whole of the earlier one.
    ControlStyle::set (parent, {});
    // Setting a default-constructed style brings `textBoxWidth` back to its default of 0.4 instead
    // of keeping the 0.3 set earlier. `set` therefore stores every field, not just changed ones.
    EXPECT_FLOAT_EQ (ControlStyle::of (parent).textBoxWidth, 0.4f);

    // Properties copied to another component (a call-out's slider) carry the style along,
    // and other properties of the component stay untouched.
    ControlStyle::set (parent, style);
    parent.getProperties().set ("unrelated", 7);
    juce::Component copy;
    // Copying the whole property set is all it takes to move the style, since no other link to the
    // source component is involved.
    copy.getProperties() = parent.getProperties();
    EXPECT_FLOAT_EQ (ControlStyle::of (copy).textBoxWidth, 0.3f);
    // The unrelated entry survives the copy next to the style, so `set` does not clear the rest of
    // the property set.
    EXPECT_EQ ((int) copy.getProperties()["unrelated"], 7);
}

namespace
{
/** A fingerprint of what a look makes of a control: its pixels, or an answer of the look. */
using StyleObservation = std::function<juce::String (juce::Component&)>;

/** The controls the styles are tried on, each as a look would meet it. */
struct StyledSamples
{
    // Reduces a component's rendering to a short string. Two renderings compare equal only when
    // their pixel hashes match, which lets `EXPECT_NE` detect any visible change.
    static juce::String pixelsOf (juce::Component& c)
    {
        // Renders at scale 1 with the snapshot clipped to the component, so children such as a
        // value label are included.
        auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
        juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        // This is 64-bit FNV-1a over each pixel's ARGB value in row order, so moving a pixel
        // changes the hash as well as recolouring one.
        juce::uint64 hash = 14695981039346656037ull;

        for (int y = 0; y < data.height; ++y)
            for (int x = 0; x < data.width; ++x)
                hash = (hash ^ data.getPixelColour (x, y).getARGB()) * 1099511628211ull;

        // The cast keeps all 64 bits; the hex string is compared only for equality, never read as
        // a number.
        return juce::String::toHexString ((juce::int64) hash);
    }

    // The value 0.3 differs from the double-click value 0.5, so filling from the default gives a
    // different span (0.3 to 0.5) than filling from the start (0 to 0.3).
    static std::unique_ptr<juce::Component> linearSlider (juce::Slider::TextEntryBoxPosition box)
    {
        auto s = std::make_unique<juce::Slider> (juce::Slider::LinearHorizontal, box);
        s->setRange (0.0, 1.0);
        s->setDoubleClickReturnValue (true, 0.5);
        // Set without notification so that no listener runs while the sample is built.
        s->setValue (0.3, juce::dontSendNotification);
        s->setBounds (0, 0, 200, 40);
        return s;
    }

    static std::unique_ptr<juce::Component> bareSlider() { return linearSlider (juce::Slider::NoTextBox); }
    static std::unique_ptr<juce::Component> sliderWithText() { return linearSlider (juce::Slider::TextBoxRight); }

    // Same range, value and double-click value as the linear slider, so the fill rows behave alike
    // on a rotary control.
    static std::unique_ptr<juce::Component> knob()
    {
        auto s = std::make_unique<juce::Slider> (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
        s->setRange (0.0, 1.0);
        s->setDoubleClickReturnValue (true, 0.5);
        s->setValue (0.3, juce::dontSendNotification);
        s->setBounds (0, 0, 48, 48);
        return s;
    }

    static std::unique_ptr<corvel::AnimatedFilledPathButton> iconButton()
    {
        // Not symmetric under any turn, so that a rotation shows.
        juce::Path arrow;
        // The triangle has vertices at (0, 0), (10, 2) and (0, 6). It has no rotational symmetry,
        // so a quarter turn always changes the pixels.
        arrow.addTriangle (0.0f, 0.0f, 10.0f, 2.0f, 0.0f, 6.0f);
        auto b = corvel::makeAnimatedFilledPathButton (arrow, 120);
        b->setBounds (0, 0, 40, 40);
        return b;
    }

    static std::unique_ptr<juce::Component> restingIconButton() { return iconButton(); }

    /** Under the mouse, its hover faded in (the press not). */
    static void hover (juce::Component& c)
    {
        // A reference `dynamic_cast` throws `std::bad_cast` if a row pairs this state with a
        // control of another type.
        auto& b = dynamic_cast<corvel::AnimatedFilledPathButton&> (c);
        b.animator.mouseEnter (shardex::test::mouseEventOn (b));

        // Timer callbacks are called by hand so the fade advances by a fixed number of steps,
        // independent of real time.
        for (int tick = 0; tick < 5; ++tick)
            b.animator.timerCallback();
    }

    /** Hovered, then pressed a moment ago: the press has not faded in yet. */
    static void pressJustNow (juce::Component& c)
    {
        // Hovering first, then a single tick after `mouseDown`, leaves the press at the start of
        // its fade while the hover is already complete.
        hover (c);
        auto& b = dynamic_cast<corvel::AnimatedFilledPathButton&> (c);
        b.animator.mouseDown (shardex::test::mouseEventOn (b));
        b.animator.timerCallback();
    }

    static std::unique_ptr<juce::Component> textButton (const juce::String& text, int width, bool enabled)
    {
        auto b = std::make_unique<juce::TextButton> (text);
        b->setColour (juce::TextButton::buttonColourId, juce::Colours::grey);
        // Grey fill and a fixed 24-pixel height give every button sample the same background for
        // the pixel hash.
        b->setBounds (0, 0, width, 24);
        b->setEnabled (enabled);
        return b;
    }

    static std::unique_ptr<juce::Component> noteButton() { return textButton ("1 / 4", 60, true); }
    static std::unique_ptr<juce::Component> disabledButton() { return textButton ("Off", 60, false); }
    // Twenty-five characters in a 40-pixel button cannot fit, so turning `shrinksLongText` off has
    // visible pixels to change.
    static std::unique_ptr<juce::Component> longTextButton() { return textButton ("A rather long preset name", 40, true); }

    static std::unique_ptr<juce::Component> comboBox (int width, int item)
    {
        auto box = std::make_unique<juce::ComboBox>();
        // Item IDs start at 1, while `setSelectedItemIndex` below takes a zero-based index into
        // this list.
        box->addItemList ({ "Input Filter > Lowpass Cutoff", "Macro 2" }, 1);
        box->setSelectedItemIndex (item, juce::dontSendNotification);
        box->setBounds (0, 0, width, 22);
        return box;
    }

    // The short item in a wide box leaves room for alignment and the arrow to show, while the long
    // item in a 60-pixel box has to be squeezed.
    static std::unique_ptr<juce::Component> shortItemBox() { return comboBox (140, 1); }
    static std::unique_ptr<juce::Component> longItemBox() { return comboBox (60, 0); }

    static std::unique_ptr<juce::Component> label()
    {
        auto l = std::make_unique<juce::Label> ("", "Label text");
        // A solid background makes the rounded corners visible in the snapshot.
        l->setColour (juce::Label::backgroundColourId, juce::Colours::grey);
        l->setBounds (0, 0, 120, 24);
        return l;
    }

    /** A slider with a label of its own, as its value text is. */
    struct SliderWithText : juce::Slider
    {
        // A vertical slider with no built-in text box, whose own 20-pixel label at the top stands
        // in for its value text.
        SliderWithText() : juce::Slider (LinearVertical, NoTextBox)
        {
            setBounds (0, 0, 30, 100);
            text.setBounds (0, 0, 30, 20);
            addAndMakeVisible (text);
        }

        juce::Label text { "", "0.5" };
    };

    static std::unique_ptr<juce::Component> valueText() { return std::make_unique<SliderWithText>(); }
    // Used as a row's `styled` target, so the style lands on the label rather than on the slider.
    static juce::Component& theValueText (juce::Component& slider) { return dynamic_cast<SliderWithText&> (slider).text; }
};
}

TEST (ControlStyle, EveryFieldTheLooksReadChangesWhatTheyDrawOrAnswer)
{
    // Each field against the same control with the field left as it was: a field no look
    // reads, or a look that stops reading one, fails its row.
    ShardexLookAndFeel product;
    corvel::CorvelFlatLookAndFeel flat;
    using Style = ControlStyle;
    using S = StyledSamples;

    // Sets no look itself; it relies on the product look that `observe` attaches before calling
    // it.
    const StyleObservation productPixels = [] (juce::Component& c) { return S::pixelsOf (c); };
    // Switches to the flat look only after the product look has laid out the control and any state
    // has run, so only the drawing comes from the flat look.
    const StyleObservation flatPixels = [&flat] (juce::Component& c)
    {
        c.setLookAndFeel (&flat);
        return S::pixelsOf (c);
    };
    // The placement is an int of flags; its string form is compared, not decoded.
    const StyleObservation placement = [&product] (juce::Component& c)
    { return juce::String (product.getSliderPopupPlacement (dynamic_cast<juce::Slider&> (c))); };
    const StyleObservation menuColumns = [&product] (juce::Component& c)
    {
        juce::Label text;
        text.setSize (100, 20);
        // A throwaway 100 by 20 label is passed as the combo box's text label, and only the column
        // count of the returned options is kept.
        return juce::String (product.getOptionsForComboBoxPopupMenu (dynamic_cast<juce::ComboBox&> (c), text).getMinimumNumColumns());
    };
    const StyleObservation labelFont = [&product] (juce::Component& c)
    { return product.getLabelFont (dynamic_cast<juce::Label&> (c)).toString(); };
    // Asks the flat look for the font of the slider's child label without attaching the flat look
    // to it.
    const StyleObservation flatValueFont = [&flat] (juce::Component& c)
    { return flat.getLabelFont (dynamic_cast<juce::Label&> (S::theValueText (c))).toString(); };

    using Change = std::function<void (Style&)>;
    const Change nothing = [] (Style&) {};
    const Change filled = [] (Style& s) { s.filled = true; };

    struct Case
    {
        const char* field;
        // Captureless lambdas are not used here; plain static members of `StyledSamples` convert
        // to this function-pointer type.
        std::unique_ptr<juce::Component> (*make)();
        // `base` runs on both sides and `change` on one, so the field under test is the only
        // difference. In the `roundedCorners` row, for example, both sides have `cornerSize` 6 and
        // only one rounds the bottom-right corner.
        Change base, change;
        StyleObservation observe;
        juce::Component& (*styled) (juce::Component&) = nullptr; ///< the part that takes the style; null: the control
        void (*state) (juce::Component&) = nullptr;               ///< what happens to it under the look
    };

    // Rows that leave out the last two members keep them null, so the whole control takes the
    // style and no state is applied.
    const Case cases[] = {
        { "valueFill fromDefault", S::bareSlider, nothing, [] (Style& s) { s.valueFill = Style::ValueFill::fromDefault; }, productPixels },
        { "valueFill fromEnd", S::bareSlider, nothing, [] (Style& s) { s.valueFill = Style::ValueFill::fromEnd; }, productPixels },
        { "valueFill none", S::bareSlider, nothing, [] (Style& s) { s.valueFill = Style::ValueFill::none; }, productPixels },
        { "valueFill fromDefault, knob", S::knob, nothing, [] (Style& s) { s.valueFill = Style::ValueFill::fromDefault; }, productPixels },
        { "valueFill fromEnd, flat look", S::bareSlider, nothing, [] (Style& s) { s.valueFill = Style::ValueFill::fromEnd; }, flatPixels },
        { "sideTextBox ownStrip", S::sliderWithText, nothing, [] (Style& s) { s.sideTextBox = Style::SideTextBox::ownStrip; }, productPixels },
        { "sideTextBox trimmed", S::sliderWithText, nothing, [] (Style& s) { s.sideTextBox = Style::SideTextBox::trimmed; }, productPixels },
        { "textBoxWidth", S::sliderWithText, nothing, [] (Style& s) { s.textBoxWidth = 0.25f; }, productPixels },
        { "valuePopupOnRight", S::bareSlider, nothing, [] (Style& s) { s.valuePopupOnRight = true; }, placement },
        { "filled, knob", S::knob, nothing, filled, productPixels },
        { "filled, icon button", S::restingIconButton, nothing, filled, productPixels },
        { "iconBody disc", S::restingIconButton, filled, [] (Style& s) { s.iconBody = Style::IconBody::disc; }, productPixels },
        { "iconBody closeTab", S::restingIconButton, filled, [] (Style& s) { s.iconBody = Style::IconBody::closeTab; }, productPixels },
        { "iconMotion tiltWhenShown", S::restingIconButton, filled, [] (Style& s) { s.iconMotion = Style::IconMotion::tiltWhenShown; }, productPixels },
        { "iconMotion swellOnHover", S::restingIconButton, filled, [] (Style& s) { s.iconMotion = Style::IconMotion::swellOnHover; }, productPixels },
        { "iconTurns", S::restingIconButton, filled, [] (Style& s) { s.iconTurns = 0.25f; }, productPixels, nullptr, S::hover },
        { "iconTurns, flat look", S::restingIconButton, nothing, [] (Style& s) { s.iconTurns = 0.25f; }, flatPixels, nullptr, S::hover },
        { "turnsWhilePressed", S::restingIconButton, [] (Style& s) { s.filled = true; s.iconTurns = 0.25f; },
          [] (Style& s) { s.turnsWhilePressed = true; }, productPixels, nullptr, S::pressJustNow },
        { "turnsWhilePressed, flat look", S::restingIconButton, [] (Style& s) { s.iconTurns = 0.25f; },
          [] (Style& s) { s.turnsWhilePressed = true; }, flatPixels, nullptr, S::pressJustNow },
        { "noteValue", S::noteButton, nothing, [] (Style& s) { s.noteValue = true; }, productPixels },
        { "opaqueWhenDisabled", S::disabledButton, nothing, [] (Style& s) { s.opaqueWhenDisabled = true; }, productPixels },
        { "shrinksLongText", S::longTextButton, nothing, [] (Style& s) { s.shrinksLongText = false; }, productPixels },
        { "arrow", S::shortItemBox, nothing, [] (Style& s) { s.arrow = false; }, productPixels },
        { "minimumTextScale", S::longItemBox, nothing, [] (Style& s) { s.minimumTextScale = 0.5f; }, productPixels },
        { "textAlignment centred", S::shortItemBox, nothing, [] (Style& s) { s.textAlignment = Style::TextAlignment::centred; }, productPixels },
        { "textAlignment right", S::shortItemBox, nothing, [] (Style& s) { s.textAlignment = Style::TextAlignment::right; }, productPixels },
        { "menuColumns", S::shortItemBox, nothing, [] (Style& s) { s.menuColumns = 3; }, menuColumns },
        { "cornerSize", S::label, [] (Style& s) { s.roundedCorners.topLeft = true; }, [] (Style& s) { s.cornerSize = 6.0f; }, productPixels },
        { "roundedCorners", S::label, [] (Style& s) { s.cornerSize = 6.0f; }, [] (Style& s) { s.roundedCorners.bottomRight = true; }, productPixels },
        { "fontHeight", S::label, nothing, [] (Style& s) { s.fontHeight = 11.0f; }, labelFont },
        { "bold", S::label, nothing, [] (Style& s) { s.bold = true; }, labelFont },
        { "monospaced", S::label, nothing, [] (Style& s) { s.monospaced = true; }, labelFont },
        { "fontScale, flat look", S::valueText, nothing, [] (Style& s) { s.fontScale = 1.5f; }, flatValueFont, S::theValueText },
        { "fontFromWidth, flat look", S::valueText, nothing, [] (Style& s) { s.fontFromWidth = true; }, flatValueFont, S::theValueText },
    };

    for (auto& c : cases)
    {
        // Builds a fresh control on each call, so nothing from the first observation can leak into
        // the second.
        auto observe = [&] (bool withField)
        {
            auto control = c.make();
            Style style;
            c.base (style);

            if (withField)
                c.change (style);

            // The style is set before the look is attached, so it is already in place when the
            // look lays the control out.
            ControlStyle::set (c.styled != nullptr ? c.styled (*control) : *control, style);

            // The look lays the control out as it joins it.
            control->setLookAndFeel (&product);

            // State changes such as hover or press run under the product look, after layout.
            if (c.state != nullptr)
                c.state (*control);

            const auto seen = c.observe (*control);
            // Detaches the look before the `unique_ptr` destroys the control at the end of the
            // lambda.
            control->setLookAndFeel (nullptr);
            return seen;
        };

        // The order in which the two arguments are evaluated does not matter, because each call
        // builds and discards its own control.
        EXPECT_NE (observe (true), observe (false)) << c.field;
    }
}
