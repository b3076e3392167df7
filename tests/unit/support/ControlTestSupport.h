#pragma once

#include "unit/support/ProductProcessor.h"
#include "unit/support/TestSupport.h"

#include <functional>
#include <memory>

namespace shardex::test
{
/** A press of the left mouse button alone. */
inline const juce::ModifierKeys leftButton (juce::ModifierKeys::leftButtonModifier);

/** The product processor (without or with its editor), made as the plug-in entry point makes
    it, in folders of its own: controls under test bind to its real parameters. */
template <typename Processor>
struct ControlRigOf
{
    ScopedTestFolders folders;
    std::unique_ptr<ShardexProcessor> processor = corvel::createPluginInstance<Processor>();

    juce::RangedAudioParameter& parameter (const juce::String& id) const
    {
        auto* p = processor->getParameterTree().getParameter (id);
        jassert (p != nullptr);
        return *p;
    }

    float getReal (const juce::String& id) const { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }

    void setReal (const juce::String& id, float value) const
    {
        parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (value));
    }

    juce::UndoManager& undo() const { return processor->getUndoManager(); }

    /** Writes the parameters into the tree now, as the tree's timer would: each write joins
        the undo transaction open at that moment. */
    void flushToTree() const { processor->getParameterTree().copyState(); }

    /** The connections of the saved "MODULATIONS" piece, as "source>destination depth panning";
        an empty row (the product keeps one at the end of the list) is left out. */
    juce::StringArray savedConnections() const
    {
        juce::XmlElement root ("PRESET");
        processor->getModulationMatrix().appendStateTo (root);
        juce::StringArray connections;

        if (auto* modulations = root.getChildByName ("MODULATIONS"))
            if (auto* matrix = modulations->getChildByName ("matrix"))
                for (auto* c : matrix->getChildWithTagNameIterator ("connection"))
                    if (c->getStringAttribute ("source").isNotEmpty())
                        connections.add (c->getStringAttribute ("source") + ">" + c->getStringAttribute ("destination") + " "
                                     + c->getStringAttribute ("depth") + " " + c->getStringAttribute ("panning"));

        return connections;
    }
};

/** The product's processor without its editor, for controls bound to its parameters. */
using ControlRig = ControlRigOf<ProductProcessor>;

/** What the host hears from the processor, in order: "begin ID", "value ID", "end ID". */
class GestureLog : private juce::AudioProcessorListener
{
public:
    explicit GestureLog (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~GestureLog() override { processor.removeListener (this); }

    juce::StringArray events;

    juce::String joined() const { return events.joinIntoString (", "); }
    void clear() { events.clear(); }

private:
    juce::String idOf (int index) const
    {
        if (auto* p = dynamic_cast<juce::HostedAudioProcessorParameter*> (processor.getParameters()[index]))
            return p->getParameterID();

        return juce::String (index);
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { events.add ("value " + idOf (index)); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.add ("begin " + idOf (index)); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.add ("end " + idOf (index)); }

    juce::AudioProcessor& processor;
};

/** A mouse event at a point of the component, as if the button went down at `downAt`. */
inline juce::MouseEvent mouseEventAt (juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods = {},
                                      juce::Point<float> downAt = {}, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &c, &c, now, downAt, now, clicks, position != downAt };
}

/** A drag of a modulator over a component, as the drag-and-drop container reports it. */
inline juce::DragAndDropTarget::SourceDetails dragOf (const juce::String& sourceName, juce::Point<int> position,
                                                       juce::Component* handle = nullptr)
{
    return { juce::var (sourceName), handle, position };
}
}
