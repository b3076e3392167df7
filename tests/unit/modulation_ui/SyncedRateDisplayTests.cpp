// The synced rate knob of the LFO and step-sequencer panels, and the gallery's thumbnail of
// the panel, show the note value the parameter holds whoever wrote it: the free-to-sync switch
// (on the message thread or another), a preset, undo, redo, the A/B switch and the host, also
// when the knob was hidden behind the free knob as the value came.

#include "unit/support/ControlTestSupport.h"
#include "unit/support/LookTestSupport.h"
#include "unit/support/PanelTestSupport.h"

#include "lookandfeel/ShardexLookAndFeel.h"
#include "modulation_ui/LfoControlsComponent.h"
#include "modulation_ui/ModulatorFrames.h"
#include "modulation_ui/ModulatorsGallery.h"
#include "modulation_ui/NoteValueButtons.h"
#include "modulation_ui/StepSequencerControlsComponent.h"

#include <gtest/gtest.h>

#include <functional>

using namespace shardex::test;

namespace
{
/** The product's frames in a gallery under the product look; one source kind's first frame. */
struct RateRig
{
    // The look gets theme 0 and goes on the gallery before the frames are added. The gallery and
    // the chosen frame are then sized to 368 x 170.
    RateRig (int frameIndex, const juce::String& sourceId) : frame (frameIndex), id (sourceId)
    {
        look.applyTheme (look, 0);
        gallery.setLookAndFeel (&look);
        qz::addModulatorFrames (*rig.processor, gallery);
        gallery.setSize (368, 170);
        gallery.getModulator (frame)->setSize (368, 170);
    }

    ~RateRig() { gallery.setLookAndFeel (nullptr); }

    // The frame's content is an LFO panel or a step-sequencer panel. The LFO cast is tried first;
    // for any other content the reference cast throws std::bad_cast.
    qz::RateControls& rate() const
    {
        auto* content = gallery.getModulator (frame)->getContent();

        if (auto* lfo = dynamic_cast<qz::LfoControlsComponent*> (content))
            return lfo->getRateControls();

        return dynamic_cast<qz::StepSequencerControlsComponent&> (*content).getRateControls();
    }

    // The ids are the prefix plus a suffix, "lfo0SyncOrFree" for example.
    juce::RangedAudioParameter& syncOrFree() const { return rig.parameter (id + "SyncOrFree"); }
    juce::RangedAudioParameter& period() const { return rig.parameter (id + "SyncedPeriod"); }

    void set (const juce::String& suffix, float value) const { rig.setReal (id + suffix, value); }

    /** One transaction that leaves the source free or synced, at a note value and 5 Hz. */
    void setState (bool synced, float noteValue) const
    {
        rig.undo().beginNewTransaction();
        set ("SyncOrFree", synced ? 1.0f : 0.0f);
        set ("FreeRate", 5.0f);
        set ("SyncedPeriod", noteValue);
        rig.flushToTree();
        rig.undo().beginNewTransaction();
    }

    void tick() const { rig.processor->getTick().tickNow(); }

    ControlRig rig;
    ShardexLookAndFeel look;
    qz::ModulatorsGallery gallery;
    const int frame;
    const juce::String id;
};

// Builds the note-value buttons and reads the text at index, or an empty string if index is out of
// range. The test deletes each button itself afterwards.
juce::String noteValueText (int index)
{
    const auto buttons = qz::createNoteValueButtons();
    const auto text = juce::isPositiveAndBelow (index, buttons.size()) ? buttons[index]->getButtonText() : juce::String();

    for (auto* b : buttons)
        delete b;

    return text;
}
}

TEST (SyncedRateDisplay, TheSyncedKnobAndTheThumbnailShowTheNoteValueWhoeverWroteIt)
{
    // The synced-period indices used as the start value (19) and the written value (23).
    constexpr float quarter = 19.0f, eighthTriplet = 23.0f;

    struct Kind
    {
        const char* name;
        int frame;
        const char* id;
    };

    struct Writer
    {
        const char* name;
        bool fromFreeOnly;  // a switch from free to synced: the knob was hidden before
        std::function<void (RateRig&, bool fromFree)> write;
    };

    // Frame 0 holds LFO 1 on the "lfo0" parameters, and frame 3 holds SEQ 1 on the
    // "stepSequencer0" parameters.
    const Kind kinds[] = { { "LFO 1", 0, "lfo0" }, { "SEQ 1", 3, "stepSequencer0" } };

    const Writer writers[] = {
        { "the switch on the message thread", true, [] (RateRig& r, bool) { r.set ("SyncOrFree", 1.0f); } },
        { "the switch on another thread", true, [] (RateRig& r, bool) { setFromAnotherThread (r.syncOrFree(), 1.0f); } },
        { "a preset", false,
          [] (RateRig& r, bool fromFree)
          {
              // Saves a preset synced at 23, then brings back the start state (free or synced at
              // 19) and ticks so the panel shows it before the preset is loaded.
              auto* presets = r.rig.processor->getPresetManager();
              const auto file = presets->getRoots().getUserPresetFile ({}, "synced at an eighth triplet");
              r.setState (true, eighthTriplet);
              ASSERT_TRUE (presets->getFileOperations().savePreset (file));
              r.setState (! fromFree, quarter);
              r.tick();
              presets->getCurrentPreset().loadPresetFile (file, &r.rig.undo());
          } },
        { "an undo", false,
          [] (RateRig& r, bool fromFree)
          {
              // Two undo steps. Undoing the second leaves the first: synced at 23.
              r.setState (true, eighthTriplet);
              r.setState (! fromFree, quarter);
              r.tick();
              r.rig.undo().undo();
          } },
        { "a redo", false,
          [] (RateRig& r, bool)
          {
              // The tick after the undo shows the state before the write; the redo then brings
              // back synced at 23.
              r.setState (true, eighthTriplet);
              r.rig.undo().undo();
              r.tick();
              r.rig.undo().redo();
          } },
        { "the A/B switch", false,
          [] (RateRig& r, bool fromFree)
          {
              // Slot B gets synced at 23 and slot A the start state; after the tick the switch
              // back to B must bring 23 back.
              auto& slots = *r.rig.processor->getABStates();
              slots.performSwitch (r.rig.undo());
              r.setState (true, eighthTriplet);
              slots.performSwitch (r.rig.undo());
              r.setState (! fromFree, quarter);
              r.tick();
              slots.performSwitch (r.rig.undo());
          } },
        { "the host on another thread", false,
          [] (RateRig& r, bool)
          {
              // The period is written in normalised form, so convertTo0to1 maps index 23 into the
              // parameter's range.
              setFromAnotherThread (r.syncOrFree(), 1.0f);
              setFromAnotherThread (r.period(), r.period().convertTo0to1 (eighthTriplet));
          } },
    };

    for (const auto& kind : kinds)
    {
        for (const auto& writer : writers)
        {
            for (const bool fromFree : { true, false })
            {
                // The switch writers only change SyncOrFree, so they are tried only from a free
                // start.
                if (writer.fromFreeOnly && ! fromFree)
                    continue;

                // The panel shown over the gallery, or the thumbnails shown with the panel hidden.
                for (const bool panelShown : { true, false })
                {
                    SCOPED_TRACE (juce::String (kind.name) + ", " + writer.name + (fromFree ? ", knob hidden" : ", knob shown")
                                  + (panelShown ? ", panel shown" : ", thumbnails shown"));
                    RateRig r (kind.frame, kind.id);
                    // -1 shows no panel, so the gallery's thumbnails are what is on screen.
                    r.gallery.showModulator (panelShown ? kind.frame : -1);
                    // The start state is drawn by both the tick and the thumbnail before the
                    // write, so a view that failed to follow the write would still show the start.
                    r.setState (! fromFree, quarter);
                    r.tick();
                    auto& thumbnail = *r.gallery.getThumbnail (kind.frame);
                    thumbnail.updateOnTick();
                    ASSERT_EQ (r.rate().isSynced(), ! fromFree);

                    writer.write (r, fromFree);
                    pumpMessages (5);
                    r.tick();
                    thumbnail.updateOnTick();

                    ASSERT_TRUE (r.rate().isSynced());
                    // The switch writers leave the period at 19 and the others write 23. Every
                    // check compares against the index the parameter holds rather than a fixed
                    // value.
                    const auto held = juce::roundToInt (r.period().convertFrom0to1 (r.period().getValue()));
                    auto& list = r.rate().getNoteValueList();
                    EXPECT_TRUE (r.rate().getSyncedPeriodKnob().isVisible());
                    EXPECT_EQ (juce::roundToInt (r.rate().getSyncedPeriodKnob().getSlider().getValue()), held);
                    EXPECT_EQ (list.getSelectedItemIndex(), held);
                    EXPECT_EQ (list.getDisplayButton().getButtonText(), noteValueText (held));

                    if (! panelShown)
                    {
                        auto* content = r.gallery.getModulator (kind.frame)->getContent();
                        // A fresh snapshot of the panel's content, compared pixel for pixel with
                        // the thumbnail's picture.
                        const auto now = content->createComponentSnapshot (content->getLocalBounds(), true, 1.0f);
                        EXPECT_TRUE (samePixels (thumbnail.getPicture().getImage(), now)) << "the thumbnail shows the panel";
                    }

                    // Stops at the first failing case.
                    if (testing::Test::HasFailure())
                        return;
                }
            }
        }
    }
}
