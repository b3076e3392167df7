/*
 * Exercises how a plugin instance saves and restores its parameter values, which parameters are
 * frozen against loads, and how changes reach listeners. Processor tests build a
 * FrameworkProcessor with createPluginInstance inside ScopedTestFolders, then round-trip a PARAMS
 * element under a Shardex parent through loadParams and savedParams. ChangeLog and
 * CountingListener record what a load or a change notified, and on which thread. The Param and
 * ParamSet tests run with no processor, with ParamLog recording value and frozen callbacks. The
 * FrozenParams tests cover saving and loading flags and the default frozen set kept in the
 * instance's settings.
 */
#include "unit/support/FrameworkProcessor.h"
#include "unit/support/TestSupport.h"

#include "core/params/ParamsUtils.h"

#include <gtest/gtest.h>

#include <thread>

using namespace shardex::test;

namespace
{
/** The framework processor plus one meta parameter, to see the meta pass of a load. */
struct ProcessorWithMeta : FrameworkProcessor
{
    // The flag after the default of 5 makes metaLevel a meta parameter, so loading 2 into it is a
    // change the meta pass reports.
    ProcessorWithMeta()
    {
        qz::ParamsUtils::createAndAddFloatParam (parameters, "metaLevel", "Meta", { 0.0f, 10.0f }, "", 1, 5.0f,
                                                 true, true, false, 1);
    }
};

struct CountingListener : corvel::PresetStateManager::Listener
{
    // Counts each call and latches onMessageThread to false once any call arrives off the message
    // thread, so one stray call is enough to fail the check.
    void presetStateChanged (corvel::PresetStateManager*) override
    {
        ++calls;
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
    }

    // Atomic so the test thread can poll the count while other threads are setting parameters.
    std::atomic<int> calls { 0 };
    bool onMessageThread = true;
};

/** Records which parameters a load touched, in order. */
struct ChangeLog : juce::AudioProcessorListener
{
    // Registers on construction and unregisters in the destructor, so the log listens exactly as
    // long as it lives.
    explicit ChangeLog (juce::AudioProcessor& p) : proc (p) { proc.addListener (this); }
    ~ChangeLog() override { proc.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        // The index is turned into the parameter's ID, so the order a load notified in can be
        // compared as one joined string.
        ids.add (dynamic_cast<juce::RangedAudioParameter*> (proc.getParameters()[index])->getParameterID());
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& proc;
    juce::StringArray ids;
};

// Reads the real value from the tree's atomic, not the normalised one that getValue returns.
float realValue (corvel::PluginProcessor& p, const char* id) { return p.getParameterTree().getRawParameterValue (id)->load(); }

void loadParams (corvel::PluginProcessor& p, const juce::String& element)
{
    auto parent = juce::parseXML ("<Shardex>" + element + "</Shardex>");
    ASSERT_NE (parent, nullptr);
    // restoreStateFrom is handed the parent element, as a saved plugin state would hold it, not
    // the PARAMS element itself.
    p.getProcessorParamsSet().restoreStateFrom (*parent);
}

juce::String savedParams (corvel::PluginProcessor& p)
{
    juce::XmlElement parent ("Shardex");
    p.getProcessorParamsSet().appendStateTo (parent);
    // Serialised on one line without a header, so a test can compare it as text or parse it back.
    return parent.getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}
}

//==============================================================================
TEST (ProcessorParams, WritesEveryParameterAsItsRealValue)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<FrameworkProcessor>();
    // wet is set to normalised 1 and then saved as 18.0, its top, which shows that values are
    // written in real units.
    p->getParameterTree().getParameter ("wet")->setValueNotifyingHost (1.0f);

    auto saved = juce::parseXML (savedParams (*p));
    ASSERT_NE (saved, nullptr);
    // There is exactly one attribute per parameter, with none extra and none left out.
    EXPECT_EQ (saved->getNumAttributes(), p->getParameters().size());

    for (auto* param : p->getParameters())
        EXPECT_TRUE (saved->hasAttribute (static_cast<juce::RangedAudioParameter*> (param)->getParameterID()));

    EXPECT_EQ (saved->getStringAttribute ("dry"), "-6.0");
    EXPECT_EQ (saved->getStringAttribute ("wet"), "18.0");
    EXPECT_EQ (saved->getStringAttribute ("bypassDrySignal"), "1.0");
    EXPECT_EQ (saved->getStringAttribute ("internalParam"), "0.0");
}

TEST (ProcessorParams, LoadSetsGivenValuesDefaultsForMissingOnesAndSkipsFrozen)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<FrameworkProcessor>();
    auto& tree = p->getParameterTree();
    tree.getParameter ("wet")->setValueNotifyingHost (0.0f);
    tree.getParameter ("bypassDrySignal")->setValueNotifyingHost (0.0f);
    tree.getParameter ("internalParam")->setValueNotifyingHost (0.5f);
    p->getFrozenParams()->setFrozen ("internalParam", true);

    // dry's " dB" suffix is ignored, and the unknown noSuchParam attribute is skipped.
    // internalParam is frozen, so it keeps the 50 that normalised 0.5 gave it despite the 10.0 in
    // the element.
    loadParams (*p, R"(<params dry="3 dB" bypassWetSignal="0.0" internalParam="10.0" noSuchParam="4"/>)");

    EXPECT_FLOAT_EQ (realValue (*p, "dry"), 3.0f);               // trailing unit ignored
    EXPECT_FLOAT_EQ (realValue (*p, "wet"), -6.0f);              // missing: default
    EXPECT_FLOAT_EQ (realValue (*p, "bypassDrySignal"), 1.0f);   // missing: default
    EXPECT_FLOAT_EQ (realValue (*p, "bypassWetSignal"), 0.0f);
    EXPECT_FLOAT_EQ (realValue (*p, "internalParam"), 50.0f);    // frozen: untouched
}

TEST (ProcessorParams, NonFiniteOrOutOfRangeValuesNeverReachAParameter)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<FrameworkProcessor>();
    auto& tree = p->getParameterTree();

    struct Case { const char* text; float expected; };
    // Text that parses to nan or inf gives dry's default of -6, and so does 1e300. 100 and -100
    // are instead clamped to the range ends, 18 and -48. An empty text parses to 0.
    for (auto c : { Case { "nan", -6.0f }, Case { "NaN", -6.0f }, Case { "inf", -6.0f }, Case { "-inf", -6.0f },
                    Case { "1e300", -6.0f }, Case { "", 0.0f }, Case { "100", 18.0f }, Case { "-100", -48.0f } })
    {
        // dry is moved off its default before each case, so an expected -6 proves the default was
        // applied rather than left over.
        tree.getParameter ("dry")->setValueNotifyingHost (0.3f);
        loadParams (*p, juce::String ("<PARAMS dry=\"") + c.text + "\"/>");
        auto value = realValue (*p, "dry");
        EXPECT_TRUE (std::isfinite (value)) << c.text;
        EXPECT_FLOAT_EQ (value, c.expected) << c.text;
        // The normalised value is checked as well, so a non-finite value cannot hide in either
        // form.
        EXPECT_TRUE (std::isfinite (tree.getParameter ("dry")->getValue())) << c.text;
    }
}

TEST (ProcessorParams, OnlyChangedValuesAreNotifiedMetaParametersFirst)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ProcessorWithMeta>();
    ChangeLog log (*p);

    // Values equal to the current ones notify nothing. Only metaLevel, from 5 to 2, and wet, from
    // its default -6 to 0, are reported. metaLevel comes first even though it is written last and
    // was added last.
    loadParams (*p, R"(<PARAMS dry="-6.0" wet="0.0" bypassDrySignal="1.0" bypassWetSignal="1.0" internalParam="0.0" metaLevel="2.0"/>)");
    EXPECT_EQ (log.ids.joinIntoString (","), "metaLevel,wet");

    log.ids.clear();
    // The same values loaded a second time change nothing, so nothing is notified.
    loadParams (*p, R"(<PARAMS dry="-6.0" wet="0.0" bypassDrySignal="1.0" bypassWetSignal="1.0" internalParam="0.0" metaLevel="2.0"/>)");
    EXPECT_TRUE (log.ids.isEmpty());
}

TEST (ProcessorParams, ListenersAreToldOnTheMessageThreadOnly)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<FrameworkProcessor>();
    auto& params = p->getProcessorParamsSet();
    CountingListener listener;
    params.addListener (&listener);

    // A control on the message thread: told on the notifier's next tick, not inside JUCE's
    // parameter callback.
    p->getParameterTree().getParameter ("dry")->setValueNotifyingHost (0.1f);
    // The change is pending before any message is pumped, which shows the listener call is
    // deferred to the notifier's tick.
    EXPECT_TRUE (params.hasPendingChange());
    EXPECT_TRUE (pumpMessagesUntil ([&] { return listener.calls.load() == 1; }));

    // Host automation on the audio thread: only the flag is set there.
    std::thread audio ([&] {
        for (int i = 0; i < 50; ++i)
            p->getParameterTree().getParameter ("wet")->setValueNotifyingHost ((float) i / 50.0f);
    });
    audio.join();
    // None of the 50 changes called the listener on the worker thread; they only raised the
    // pending flag.
    EXPECT_EQ (listener.calls.load(), 1);
    EXPECT_TRUE (params.hasPendingChange());

    EXPECT_TRUE (pumpMessagesUntil ([&] { return listener.calls.load() >= 2; }));
    // Pumping for three more tick intervals shows that no further notification follows for the
    // same batch.
    pumpMessages (3 * corvel::InstanceTick::activeIntervalMs);
    EXPECT_EQ (listener.calls.load(), 2); // many changes, one notification
    EXPECT_TRUE (listener.onMessageThread);
    EXPECT_FALSE (params.hasPendingChange());
    params.removeListener (&listener);
}

TEST (ProcessorParams, ProcessorOwnsThePiecesUnderTheirIds)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<FrameworkProcessor>();
    ASSERT_NE (p->getFrozenParams(), nullptr);
    EXPECT_EQ (p->getFrozenParams()->getId(), "FROZENPARAMS");
    EXPECT_EQ (p->getInstancePrefs().getId(), "INSTANCEPREFS");
    EXPECT_EQ (p->getProcessorParamsSet().getId(), "PARAMS");
    // getParamSet shares the "PARAMS" ID with the processor's set, but in FrameworkProcessor it
    // holds no parameters.
    EXPECT_EQ (p->getParamSet().getId(), "PARAMS");
    EXPECT_EQ (p->getParamSet().size(), 0);
}

//==============================================================================
namespace
{
struct ParamLog : corvel::Param::Listener
{
    // Keeps the source and both the real and normalised value of each change, in call order.
    void paramValueChanged (corvel::Param&, int source, double v, double n) override { values.push_back ({ source, v, n }); }
    void paramFrozenChanged (corvel::Param&, bool f) override { frozen.push_back (f); }

    struct Entry { int source; double value, normalised; };
    std::vector<Entry> values;
    std::vector<bool> frozen;
};
}

TEST (FrameworkParam, SetterClampsAndIgnoresChangesOfAQuarterStep)
{
    for (auto reversed : { false, true })
    {
        // The bounds are passed as 10 and 0 when reversed. The normalised checks below still read
        // 10 as 1 and 0 as 0, so the order the bounds are passed in does not change the result.
        corvel::Param p ("p", "P", "", reversed ? 10.0 : 0.0, reversed ? 0.0 : 10.0, 1.0, 5.0);
        ParamLog log;
        p.addListener (&log);

        struct Case { double set, expected; };
        // Step 1, so a quarter step is 0.25. 5.2 is 0.2 from 5 and is ignored, while 5.3 is 0.3
        // away and is kept without snapping. 12 clamps to 10 and -1 clamps to 0, and the last 0 is
        // no change. That leaves three notifications: 5.3, 10 and 0.
        for (auto c : { Case { 5.2, 5.0 }, Case { 5.3, 5.3 }, Case { 12.0, 10.0 }, Case { -1.0, 0.0 }, Case { 0.0, 0.0 } })
        {
            p.setValue (corvel::Param::host, nullptr, c.set);
            EXPECT_DOUBLE_EQ (p.getValue(), c.expected) << c.set << (reversed ? " reversed" : "");
        }

        ASSERT_EQ (log.values.size(), 3u); // 5.2 and the second 0 changed nothing
        EXPECT_DOUBLE_EQ (log.values[2].normalised, 0.0);
        EXPECT_DOUBLE_EQ (log.values[1].normalised, 1.0);
        p.removeListener (&log);
    }
}

TEST (FrameworkParam, LockedIgnoresEverythingAndUndoCoalescesOneTransaction)
{
    juce::UndoManager undo;
    corvel::Param p ("p", "P", "", 0.0, 10.0, 0.1, 3.0);

    // Both edits go into one transaction, so a single undo goes from 6 straight back to 3.
    undo.beginNewTransaction();
    p.setValue (corvel::Param::edit, &undo, 4.0);
    p.setValue (corvel::Param::edit, &undo, 6.0);
    EXPECT_DOUBLE_EQ (p.getValue(), 6.0);

    undo.undo();
    EXPECT_DOUBLE_EQ (p.getValue(), 3.0);
    undo.redo();
    EXPECT_DOUBLE_EQ (p.getValue(), 6.0);

    p.locked = true;
    p.setValue (corvel::Param::host, nullptr, 1.0);
    // After the redo, undo would return to 3, but a locked Param ignores that too and stays at 6.
    undo.undo();
    EXPECT_DOUBLE_EQ (p.getValue(), 6.0);
}

TEST (FrameworkParam, ParamSetSavesAndLoadsInTwoPasses)
{
    corvel::InstanceTick tick;
    corvel::ParamSet set { tick };
    // addParam takes ownership through the unique_ptr and returns a raw pointer that stays usable
    // while the set lives.
    auto* meta = set.addParam (std::make_unique<corvel::Param> ("meta", "Meta", "", 0.0, 10.0, 0.1, 5.0));
    auto* plain = set.addParam (std::make_unique<corvel::Param> ("plain", "Plain", "", 0.0, 10.0, 0.1, 2.0));
    auto* frozen = set.addParam (std::make_unique<corvel::Param> ("frozen", "Frozen", "", 0.0, 10.0, 0.1, 1.0));
    auto* unsaved = set.addParam (std::make_unique<corvel::Param> ("unsaved", "Unsaved", "", 0.0, 10.0, 0.1, 1.0));
    meta->meta = true;
    unsaved->savedInPresets = false;
    frozen->setFrozen (true);

    juce::XmlElement parent ("S");
    set.appendStateTo (parent);
    // unsaved is left out because savedInPresets is false. frozen is still written, since freezing
    // guards loads, not saves. Attributes appear in the order the parameters were added.
    EXPECT_EQ (parent.getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               R"(<PARAMS meta="5.0" plain="2.0" frozen="1.0"/>)");

    CountingListener listener;
    set.addListener (&listener);
    plain->setValue (corvel::Param::host, nullptr, 7.0);
    frozen->setValue (corvel::Param::host, nullptr, 7.0);
    // Host sets still notify set listeners for a frozen parameter; only loads skip it.
    EXPECT_EQ (listener.calls.load(), 2);

    // Absent meta goes to its lower end, 0, rather than its default of 5. plain's "nan" gives its
    // default, 2. frozen keeps 7, and unsaved keeps 1 despite the 9 in the element.
    set.loadState (*juce::parseXML (R"(<PARAMS plain="nan" frozen="3.0" unsaved="9"/>)"));
    EXPECT_DOUBLE_EQ (meta->getValue(), 0.0);   // missing meta parameter: its lower end
    EXPECT_DOUBLE_EQ (plain->getValue(), 2.0);  // not a number: default
    EXPECT_DOUBLE_EQ (frozen->getValue(), 7.0);
    EXPECT_DOUBLE_EQ (unsaved->getValue(), 1.0);
    set.removeListener (&listener);
}

//==============================================================================
namespace
{
struct FrozenLog : corvel::FrozenPresetStateManager::Listener
{
    void frozenStateChanged (corvel::FrozenPresetStateManager&, const juce::String& id, bool f) override
    {
        // Each event is recorded as "id=1" or "id=0", so the sequence compares as one string.
        events.add (id + "=" + juce::String ((int) f));
    }
    juce::StringArray events;
};

juce::String savedFrozen (corvel::FrozenPresetStateManager& f)
{
    juce::XmlElement parent ("S");
    f.appendStateTo (parent);
    return parent.getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}
}

TEST (FrozenParams, NotifiesOnlyOnChangeAndSavesEveryParameter)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<FrameworkProcessor>();
    auto& frozen = *p->getFrozenParams();
    FrozenLog log;
    CountingListener state;
    frozen.addFrozenListener (&log);
    frozen.addListener (&state);

    // The second call repeats a state already set, and wet was never frozen, so only one frozen
    // event and one state notification follow.
    frozen.setFrozen ("dry", true);
    frozen.setFrozen ("dry", true);
    frozen.setFrozen ("wet", false);
    EXPECT_EQ (log.events.joinIntoString (" "), "dry=1");
    EXPECT_EQ (state.calls.load(), 1);
    auto saved = juce::parseXML (savedFrozen (frozen));
    // Every parameter of the processor is written with "1" or "0", frozen or not.
    EXPECT_EQ (saved->getNumAttributes(), p->getParameters().size());
    EXPECT_EQ (saved->getStringAttribute ("dry"), "1");
    EXPECT_EQ (saved->getStringAttribute ("wet"), "0");
    EXPECT_EQ (saved->getStringAttribute ("internalParam"), "0");

    frozen.setFrozen ("dry", false);
    EXPECT_FALSE (frozen.isFrozen ("dry"));
    EXPECT_EQ (juce::parseXML (savedFrozen (frozen))->getStringAttribute ("dry"), "0");

    frozen.removeFrozenListener (&log);
    frozen.removeListener (&state);
}

TEST (FrozenParams, LoadReadsYesNoValuesAndKeepsUnnamedOnes)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<FrameworkProcessor>();
    auto& frozen = *p->getFrozenParams();
    frozen.setFrozen ("internalParam", true);
    frozen.setFrozen ("bypassDrySignal", true);

    auto parent = juce::parseXML (R"(<S><frozenparams dry="yes" wet="T" bypassDrySignal="" bypassWetSignal="1" other="1"/></S>)");
    // The child is found under its lowercase tag. "yes", "T" and "1" freeze, while "" unfreezes.
    // internalParam is not named and stays frozen, and the unknown ID "other" does not become
    // frozen.
    EXPECT_TRUE (frozen.restoreStateFrom (*parent));

    struct Case { const char* id; bool frozen; };
    for (auto c : { Case { "dry", true }, Case { "wet", true }, Case { "bypassDrySignal", false },
                    Case { "bypassWetSignal", true }, Case { "internalParam", true }, Case { "other", false } })
        EXPECT_EQ (frozen.isFrozen (c.id), c.frozen) << c.id;

    // loadState takes the element itself rather than its parent; "no", "0" and "false" all
    // unfreeze.
    frozen.loadState (*juce::parseXML (R"(<F dry="no" wet="0" bypassWetSignal="false"/>)"));
    EXPECT_FALSE (frozen.isFrozen ("dry"));
    EXPECT_FALSE (frozen.isFrozen ("wet"));
    EXPECT_FALSE (frozen.isFrozen ("bypassWetSignal"));

    frozen.clearAll();
    EXPECT_FALSE (frozen.isFrozen ("internalParam"));
}

TEST (FrozenParams, DefaultSetLivesInTheSettingsAndStartsNewInstances)
{
    ScopedTestFolders folders;
    {
        auto first = corvel::createPluginInstance<FrameworkProcessor>();
        auto& frozen = *first->getFrozenParams();
        frozen.setFrozen ("dry", true);
        frozen.setFrozen ("bypassWetSignal", true);
        frozen.saveAsDefault();
        // Saving a second time must still leave a single STATES element, with one attribute per
        // parameter.
        frozen.saveAsDefault();

        auto stored = first->getSettings()->getXmlValue ("frozen");
        ASSERT_NE (stored, nullptr);
        auto* states = stored->getChildByName ("STATES");
        ASSERT_NE (states, nullptr);
        EXPECT_EQ (states->getNumAttributes(), first->getParameters().size());
        // Written last parameter first.
        EXPECT_EQ (states->getAttributeName (0), "internalParam");
        EXPECT_EQ (states->getStringAttribute ("dry"), "1");
        EXPECT_EQ (states->getStringAttribute ("bypassWetSignal"), "1");
        EXPECT_EQ (states->getStringAttribute ("wet"), "0");
    }

    // A fresh instance in the same test folders starts from the default the first one saved.
    auto second = corvel::createPluginInstance<FrameworkProcessor>();
    auto& frozen = *second->getFrozenParams();
    EXPECT_TRUE (frozen.isFrozen ("dry"));
    EXPECT_TRUE (frozen.isFrozen ("bypassWetSignal"));
    EXPECT_FALSE (frozen.isFrozen ("wet"));

    // A stored value with another root and stray children keeps them; STATES is replaced.
    second->getSettings()->setValue ("frozen", R"(<Mine><keep/><states dry="1"/></Mine>)");
    frozen.recallDefault();
    EXPECT_TRUE (frozen.isFrozen ("dry"));
    // Unlike restoreStateFrom, recalling the default unfreezes parameters it does not name, such
    // as bypassWetSignal.
    EXPECT_FALSE (frozen.isFrozen ("bypassWetSignal"));
    frozen.saveAsDefault();
    auto stored = second->getSettings()->getXmlValue ("frozen");
    EXPECT_EQ (stored->getTagName(), "Mine");
    // Two children remain: the untouched keep element and the rewritten states.
    EXPECT_EQ (stored->getNumChildElements(), 2);
    EXPECT_NE (stored->getChildByName ("keep"), nullptr);

    second->getSettings()->removeValue ("frozen");
    // With no stored default, recalling it leaves nothing frozen.
    frozen.recallDefault();
    EXPECT_FALSE (frozen.isFrozen ("dry"));
}
