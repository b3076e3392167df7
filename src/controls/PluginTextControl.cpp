#include "controls/PluginTextControl.h"
#include "controls/EditorTick.h"
#include "controls/PlatformUi.h"
#include "lookandfeel/ControlStyle.h"

namespace qz
{
namespace
{
    constexpr int arrowAnimationMs = 140;
    constexpr int arrowInset = 2;

    /** A downward triangle in the unit square. */
    juce::Path makeArrowShape()
    {
        juce::Path arrow;
        arrow.addTriangle (0.0f, 0.25f, 1.0f, 0.25f, 0.5f, 1.0f);
        return arrow;
    }
}

//==============================================================================
/** The open call-out and its slider, owned by the control. It closes when the host goes to
    the background, by the rule of the other floating windows (on Linux the host always
    counts as active: JUCE's foreground test follows the X focus of its own windows, which an
    editor embedded in a host's window rarely has); looked at on every tick of the editor's
    tick while it is open. */
class PluginTextControl::PopupSlider
{
public:
    PopupSlider (std::unique_ptr<ExtraSliderControl> slider, juce::Rectangle<int> target, juce::Component* parent,
                 corvel::InstanceTick& tick)
        : content (std::move (slider)), box (std::make_unique<juce::CallOutBox> (*content, target, parent)),
          targetArea (target),
          foregroundWatch (tick, [this]
                           {
                               closeInTheBackground();
                               return false;
                           }, corvel::InstanceTick::Cadence::everyTick)
    {
    }

    ~PopupSlider()
    {
        foregroundWatch.reset();

        // Deleting the box ends its modal state; the manager's late call then finds no control.
        box.reset();
        content.reset();
    }

    /** Positions the box again, once its arrow and look are set. */
    void updatePosition (juce::Component* parent)
    {
        const auto available = parent != nullptr ? parent->getLocalBounds()
                                                  : juce::Desktop::getInstance().getDisplays().getDisplayForRect (targetArea)->userArea;
        box->updatePosition (targetArea, available);
    }

    std::unique_ptr<ExtraSliderControl> content;
    std::unique_ptr<juce::CallOutBox> box;

private:
    void closeInTheBackground()
    {
        if (! corvel::platform::isHostActive())
            box->dismiss();
    }

    const juce::Rectangle<int> targetArea;
    corvel::InstanceTick::Registration foregroundWatch; // last: it calls into the box
};

//==============================================================================
PluginTextControl::ExtraSliderControl::ExtraSliderControl (juce::AudioProcessorValueTreeState& tree,
                                                            juce::RangedAudioParameter& bound,
                                                            const corvel::ControlStyle& sliderStyle)
    : attachment (tree, bound, slider)
{
    corvel::ControlStyle::set (slider, sliderStyle);
    slider.setColour (juce::Slider::backgroundColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (slider);
}

//==============================================================================
PluginTextControl::PluginTextControl (corvel::PluginProcessor& p, juce::RangedAudioParameter& bound, bool withArrowButton)
    : processor (p), parameter (bound),
      sliderControl (p, bound, juce::Slider::RotaryVerticalDrag, {})
{
    setBufferedToImage (true);

    // The field paints the face behind the number itself.
    sliderControl.setOpaque (false);

    auto& slider = sliderControl.getSlider();
    slider.setLookAndFeel (&numberLookAndFeel);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 100, 10);
    addAndMakeVisible (sliderControl);

    if (withArrowButton)
    {
        arrowButton = corvel::makeAnimatedFilledPathButton (makeArrowShape(), corvel::IconInset { arrowInset },
                                                            arrowAnimationMs);
        arrowButton->onClick = [this] { openPopupSlider(); };
        arrowButton->setColour (juce::Slider::backgroundColourId, juce::Colours::transparentBlack);
        addAndMakeVisible (*arrowButton);
    }

    // Hovering any part of the control repaints it, for the outline.
    addMouseListener (this, true);
}

PluginTextControl::~PluginTextControl()
{
    popup.reset();
    removeMouseListener (this);
    arrowButton.reset();
    sliderControl.getSlider().setLookAndFeel (nullptr);
}

void PluginTextControl::setTooltip (const juce::String& text)
{
    sliderControl.getSlider().setTooltip (text);

    if (arrowButton != nullptr)
        arrowButton->setTooltip (text);
}

juce::CallOutBox* PluginTextControl::getCallOutBox() const noexcept
{
    return popup != nullptr ? popup->box.get() : nullptr;
}

PluginTextControl::ExtraSliderControl* PluginTextControl::getPopupSlider() const noexcept
{
    return popup != nullptr ? popup->content.get() : nullptr;
}

void PluginTextControl::openPopupSlider()
{
    if (popup != nullptr)
        return;

    auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>();

    // A call-out on the desktop fits itself into a display: there is none without a screen.
    if (editor == nullptr && juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return;

    auto content = std::make_unique<ExtraSliderControl> (processor.getParameterTree(), parameter, popupSliderStyle);
    content->setSize (2 * getWidth(), getHeight());

    const auto target = editor != nullptr ? editor->getLocalArea (this, getLocalBounds()) : getScreenBounds();
    popup = std::make_unique<PopupSlider> (std::move (content), target, editor, corvel::editortick::of (processor));

    auto& box = *popup->box;
    box.setArrowSize ((float) getHeight() * 0.5f);
    box.setLookAndFeel (&getLookAndFeel());
    popup->updatePosition (editor);
    box.setVisible (true);
    box.enterModalState (true, juce::ModalCallbackFunction::forComponent (popupClosed, this), false);
    repaint();
}

void PluginTextControl::popupClosed (int, PluginTextControl* control)
{
    if (control != nullptr)
        control->closePopupSlider();
}

void PluginTextControl::closePopupSlider()
{
    popup.reset();
    repaint();
}

bool PluginTextControl::isOutlineShown() const
{
    return isEnabled() && isMouseOver (true) && popup == nullptr;
}

void PluginTextControl::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void PluginTextControl::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void PluginTextControl::paint (juce::Graphics& g)
{
    g.setColour (findColour (juce::Slider::backgroundColourId, false));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);
}

void PluginTextControl::paintOverChildren (juce::Graphics& g)
{
    if (! isOutlineShown())
        return;

    g.setColour (findColour (juce::ComboBox::outlineColourId, false));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (getWidth() - 1, 0), (float) juce::jmax (getHeight() - 1, 0),
                            2.0f, 1.0f);
}

void PluginTextControl::resized()
{
    const auto a = juce::jmax (getHeight() - 2, 0), b = juce::jmax (getWidth() - 2, 0);

    if (arrowButton == nullptr)
    {
        sliderControl.setBounds (1, 1, b, a);
        return;
    }

    const auto s = juce::jmin (juce::roundToInt ((float) a * 1.5f), b);
    const auto m = (int) (s * 0.05);
    const auto arrowWidth = juce::jmax (s - 2 * m, 0), arrowHeight = juce::jmax (a - 2 * m, 0);

    if (corvel::ControlStyle::of (*this).arrowOnLeft)
    {
        arrowButton->setBounds (1 + m, 1 + m, arrowWidth, arrowHeight);
        sliderControl.setBounds (s + 1, 1, b - s, a);
    }
    else
    {
        arrowButton->setBounds (b - s + 1 + m, 1 + m, arrowWidth, arrowHeight);
        sliderControl.setBounds (1, 1, b - s, a);
    }
}

void PluginTextControl::colourChanged()
{
    auto& slider = sliderControl.getSlider();

    for (auto id : { juce::Slider::rotarySliderFillColourId, juce::Slider::textBoxHighlightColourId,
                     juce::Slider::textBoxTextColourId })
        slider.setColour (id, findColour (id, false));
}
}
