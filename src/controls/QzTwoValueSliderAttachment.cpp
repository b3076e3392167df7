#include "controls/QzTwoValueSliderAttachment.h"
#include "controls/AttachedParamsControlBase.h"

#include <utility>

namespace corvel
{
class QzTwoValueSliderAttachment::Pimpl : public AttachedParamsControlBase,
                                          private juce::Slider::Listener
{
public:
    Pimpl (juce::AudioProcessorValueTreeState& tree, const juce::StringArray& ids, juce::Slider& s)
        : AttachedParamsControlBase (tree, ids), slider (s), minParamID (ids[0]), maxParamID (ids[1])
    {
        if (auto* minimum = getParameter (minParamID))
            slider.setNormalisableRange (makeSliderRange (minimum->getNormalisableRange()));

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

        if (parameterID == minParamID)
            slider.setMinValue (newValue, juce::sendNotificationSync, true);
        else if (parameterID == maxParamID)
            slider.setMaxValue (newValue, juce::sendNotificationSync, true);
    }

    void sliderValueChanged (juce::Slider*) override
    {
        if (ignoreCallbacks || juce::ModifierKeys::currentModifiers.isRightButtonDown())
            return;

        if (dragParamID.isNotEmpty())
        {
            writeBothValues();
            return;
        }

        // An edit outside a drag (a typed value): one gesture per parameter it changes.
        bool transactionStarted = false;

        for (auto [id, value] : { std::pair (minParamID, slider.getMinValue()), std::pair (maxParamID, slider.getMaxValue()) })
        {
            auto* parameter = getParameter (id);

            if (parameter == nullptr || parameter->getValue() == parameter->convertTo0to1 ((float) value))
                continue;

            if (! std::exchange (transactionStarted, true))
                beginNewTransaction();

            parameter->beginChangeGesture();
            setNewUnnormalisedValue (id, (float) value);
            endChangeGesture (*parameter);
        }
    }

    void sliderDragStarted (juce::Slider*) override
    {
        endDragGesture();
        beginNewTransaction();
        // JUCE numbers the thumbs 1 for the minimum and 2 for the maximum.
        dragParamID = slider.getThumbBeingDragged() == 1 ? minParamID : maxParamID;

        if (auto* parameter = getParameter (dragParamID))
            parameter->beginChangeGesture();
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
        setNewUnnormalisedValue (minParamID, (float) slider.getMinValue());
        setNewUnnormalisedValue (maxParamID, (float) slider.getMaxValue());
    }

    void endDragGesture()
    {
        if (auto* parameter = getParameter (std::exchange (dragParamID, {})))
        {
            // A drag may push the other thumb: both values belong to its transaction.
            endChangeGesture (*parameter);
            writeToTree (parameter->getParameterID() == minParamID ? maxParamID : minParamID);
        }
    }

    juce::Slider& slider;
    const juce::String minParamID, maxParamID;
    juce::String dragParamID;  // the parameter of the thumb being dragged; empty between drags
    bool ignoreCallbacks = false;
};

QzTwoValueSliderAttachment::QzTwoValueSliderAttachment (juce::AudioProcessorValueTreeState& tree,
                                                        const juce::StringArray& parameterIDs, juce::Slider& slider)
    : pimpl (std::make_unique<Pimpl> (tree, parameterIDs, slider))
{
}

QzTwoValueSliderAttachment::~QzTwoValueSliderAttachment() = default;
}
