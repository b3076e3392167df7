#include "unit/support/HostLog.h"
#include "unit/support/ProductProcessor.h"
#include "unit/support/RealtimeProbe.h"
#include "unit/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace shardex::test;

TEST (MidiControl, AMappedControllerIsHeardInTheBlockThatCarriesIt)
{
    // An offline render with a control change in block 10 and no message loop at all must
    // sound as if the parameter had been set just before that block; the host hears of it
    // later, from the message thread.
    ScopedTestFolders folders;
    constexpr int block = 256, blocks = 24, changeAt = 10, controller = 30;
    struct Case { const char* id; int value; };
    const Case cases[] = { { "dry", 100 },                // read as a value every block
                           { "bypassDrySignal", 0 },      // a switch the output stage follows
                           { "OutputFilterType", 127 } }; // a type the filter follows
    enum class Change { none, byHost, byController };

    struct Render
    {
        juce::AudioBuffer<float> output;
        int allocations = 0, locks = 0;
        juce::StringArray hostEvents;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);

        auto render = [&c] (Change change)
        {
            Render r;
            auto p = corvel::createPluginInstance<ProductProcessor>();
            p->setMidiEnabled (true);
            p->getMidiMapper().mapController (controller, c.id);
            p->getParameterTree().getParameter ("wet")->setValueNotifyingHost (0.55f);
            p->setRateAndBufferSizeDetails (48000.0, block);
            p->prepareToPlay (48000.0, block);

            r.output.setSize (2, blocks * block);
            juce::Random random (3);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < r.output.getNumSamples(); ++i)
                    r.output.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);

            HostLog host (*p);

            for (int b = 0; b < blocks; ++b)
            {
                juce::AudioBuffer<float> chunk (r.output.getArrayOfWritePointers(), 2, b * block, block);
                juce::MidiBuffer midi;

                if (b == changeAt && change == Change::byController)
                    midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, c.value), 17);
                else if (b == changeAt && change == Change::byHost)
                    p->getParameterTree().getParameter (c.id)->setValueNotifyingHost ((float) c.value / 127.0f);

                ScopedRealtimeProbe probe;
                p->processBlock (chunk, midi);
                r.allocations += probe.allocations();
                r.locks += probe.locks();
            }

            // What the host heard while processing, then from the message thread.
            host.events.add ("then");
            p->getMidiControl().applyPendingChanges();
            r.hostEvents = host.events;
            return r;
        };

        auto firstDifference = [] (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
        {
            for (int i = 0; i < a.getNumSamples(); ++i)
                if (a.getSample (0, i) != b.getSample (0, i) || a.getSample (1, i) != b.getSample (1, i))
                    return i;
            return -1;
        };

        const auto unchanged = render (Change::none);
        const auto byHost = render (Change::byHost);
        const auto byController = render (Change::byController);

        EXPECT_EQ (firstDifference (unchanged.output, byHost.output) / block, changeAt);  // the change is heard
        EXPECT_EQ (firstDifference (byHost.output, byController.output), -1);
        EXPECT_EQ (byController.allocations, 0);
        EXPECT_EQ (byController.locks, 0);
        EXPECT_EQ (byController.hostEvents.joinIntoString (" "), juce::String ("then begin ") + c.id + " " + c.id + " end " + c.id);
    }
}
