#include "controls/QzTwoValueSliderAttachment.h"
#include "controls/AttachedParamsControlBase.h"

#include <utility>

namespace corvel
{
class QzTwoValueSliderAttachment::Pimpl : public AttachedParamsControlBase,
                                          private juce::Slider::Listener
{
public:
    Pimpl (juce::AudioProcessorValueTreeState& tree, const juce::Array<juce::RangedAudioParameter*>& bound, juce::Slider& s)
        : AttachedParamsControlBase (tree, bound), slider (s), minimum (*bound[0]), maximum (*bound[1])
    {
        slider.setNormalisableRange (makeSliderRange (minimum.getNormalisableRange()));

        sendInitialUpdate();
        slider.addListener (this);
    }

    ~Pimpl() override
    {
        slider.removeListener (this);
        endDragGesture();
    }

private:
    void setValue (const juce::String& parameterID, float newValue) override
    {
        const juce::ScopedValueSetter<bool> echo (ignoreCallbacks, true);

        if (parameterID == minimum.getParameterID())
            slider.setMinValue (newValue, juce::sendNotificationSync, true);
        else if (parameterID == maximum.getParameterID())
            slider.setMaxValue (newValue, juce::sendNotificationSync, true);
    }

    void sliderValueChanged (juce::Slider*) override
    {
        if (ignoreCallbacks || juce::ModifierKeys::currentModifiers.isRightButtonDown())
            return;

        if (dragged != nullptr)
        {
            writeBothValues();
            return;
        }

        // An edit outside a drag (a typed value): one gesture per parameter it changes.
        bool transactionStarted = false;

        for (auto [parameter, value] : { std::pair (&minimum, slider.getMinValue()), std::pair (&maximum, slider.getMaxValue()) })
        {
            if (parameter->getValue() == parameter->convertTo0to1 ((float) value))
                continue;

            if (! std::exchange (transactionStarted, true))
                beginNewTransaction();

            parameter->beginChangeGesture();
            setNewUnnormalisedValue (*parameter, (float) value);
            endChangeGesture (*parameter);
        }
    }

    void sliderDragStarted (juce::Slider*) override
    {
        endDragGesture();
        beginNewTransaction();
        // JUCE numbers the thumbs 1 for the minimum and 2 for the maximum.
        dragged = slider.getThumbBeingDragged() == 1 ? &minimum : &maximum;
        dragged->beginChangeGesture();
    }

    void sliderDragEnded (juce::Slider*) override
    {
        // The slider reports a dragged thumb's last move asynchronously: write it inside the gesture.
        if (! juce::ModifierKeys::currentModifiers.isRightButtonDown())
            writeBothValues();

        endDragGesture();
    }

    void writeBothValues()
    {
        setNewUnnormalisedValue (minimum, (float) slider.getMinValue());
        setNewUnnormalisedValue (maximum, (float) slider.getMaxValue());
    }

    void endDragGesture()
    {
        // A drag may push the other thumb: both values belong to its transaction, as every
        // value the edit moved does.
        if (auto* parameter = std::exchange (dragged, nullptr))
            endChangeGesture (*parameter);
    }

    juce::Slider& slider;
    juce::RangedAudioParameter &minimum, &maximum;
    juce::RangedAudioParameter* dragged = nullptr;  // the parameter of the thumb being dragged; null between drags
    bool ignoreCallbacks = false;
};

QzTwoValueSliderAttachment::QzTwoValueSliderAttachment (juce::AudioProcessorValueTreeState& tree,
                                                        const juce::Array<juce::RangedAudioParameter*>& parameters,
                                                        juce::Slider& slider)
    : pimpl (std::make_unique<Pimpl> (tree, parameters, slider))
{
}

QzTwoValueSliderAttachment::~QzTwoValueSliderAttachment() = default;
}
