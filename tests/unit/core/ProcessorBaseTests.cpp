/*
 * Checks the product processor's identity, bus layouts, MIDI listener notices, hidden state-change
 * marker, parameters and saved state, using fresh instances inside temporary folders. The update
 * checker is tested both on its own and through an editor opening, against a local HTTP server
 * whose pages, status codes and silence each test sets. The server's base URL and the time of the
 * last check are written into the settings file before an instance is created, so the instance
 * reads them when it starts. In the editor tests, every editor is passed to `editorBeingDeleted`
 * before it is deleted. The last tests cover the editor's size limits and aspect ratio, and mono
 * input reaching both output channels.
 */
#include "unit/support/LocalHttpServer.h"
#include "unit/support/ProductWithEditor.h"
#include "unit/support/TestSupport.h"

#include "editor/PluginEditor.h"
#include "editor/ShardexEditor.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace shardex::test;

namespace
{
// Logs each notice as "name:event=value" into one shared array, so the order across several
// listeners can be seen in a single string.
struct RecordingListener : corvel::PluginProcessor::Listener
{
    explicit RecordingListener (juce::StringArray& log, juce::String n) : calls (log), name (std::move (n)) {}
    void midiEnabledChanged (corvel::PluginProcessor&, bool e) override { calls.add (name + ":midi=" + juce::String ((int) e)); }
    void midiProgramChangeEnabledChanged (corvel::PluginProcessor&, bool e) override { calls.add (name + ":pc=" + juce::String ((int) e)); }
    void midiChannelChanged (corvel::PluginProcessor&, int c) override { calls.add (name + ":channel=" + juce::String (c)); }
    juce::StringArray& calls;
    juce::String name;
};
}

TEST (ProcessorBase, IdentityBusesAndFlags)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ProductWithEditor>();

    EXPECT_EQ (p->getName(), "Shardex");
    EXPECT_EQ (p->getStateRootTag(), "Shardex");
    EXPECT_TRUE (p->acceptsMidi());
    EXPECT_FALSE (p->producesMidi());
    EXPECT_TRUE (p->hasEditor());
    EXPECT_EQ (p->getCopyrightYear(), 2018);
    // The product's override and the base implementation give differently formatted texts for the
    // same version.
    EXPECT_EQ (p->getVersionText(), "v1.1.4 - Undefined");
    EXPECT_EQ (p->corvel::PluginProcessor::getVersionText(), "Shardex - Undefined \n\nversion 1.1.4");

    ASSERT_EQ (p->getBusCount (true), 1);
    ASSERT_EQ (p->getBusCount (false), 1);
    EXPECT_EQ (p->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p->getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());

    EXPECT_EQ (p->getParameterTree().state.getType().toString(), "Shardex");
    EXPECT_FALSE (p->isMidiEnabled());
    EXPECT_EQ (p->getMidiChannel(), 0);
    // A width of -1 means no editor size has been stored yet; the size test below treats -1 as no
    // stored size.
    EXPECT_EQ (p->getEditorWidth(), -1);
}

TEST (ProcessorBase, AcceptsOnlyStereoOutputWithMonoOrStereoInput)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ProductWithEditor>();
    using Set = juce::AudioChannelSet;

    auto layout = [] (Set in, Set out) { juce::AudioProcessor::BusesLayout l; l.inputBuses.add (in); l.outputBuses.add (out); return l; };

    EXPECT_TRUE (p->checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    EXPECT_TRUE (p->checkBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
    // Stereo output is required; mono input is accepted, and any input beyond stereo (here 5.1) is
    // refused.
    EXPECT_FALSE (p->checkBusesLayoutSupported (layout (Set::mono(), Set::mono())));
    EXPECT_FALSE (p->checkBusesLayoutSupported (layout (Set::stereo(), Set::mono())));
    EXPECT_FALSE (p->checkBusesLayoutSupported (layout (Set::create5point1(), Set::stereo())));
}

TEST (ProcessorBase, MidiSettersNotifyOnlyOnChangeLastListenerFirst)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ProductWithEditor>();
    juce::StringArray log;
    RecordingListener first (log, "first"), second (log, "second");
    p->addListener (&first);
    p->addListener (&second);

    p->setMidiEnabled (true);
    // The repeated calls with an unchanged value add nothing to the log, and the listener added
    // last hears each change first.
    p->setMidiEnabled (true);
    p->setMidiProgramChangeEnabled (true);
    p->setMidiChannel (5);
    p->setMidiChannel (5);

    EXPECT_EQ (log.joinIntoString (" "),
               "second:midi=1 first:midi=1 second:pc=1 first:pc=1 second:channel=5 first:channel=5");
    p->removeListener (&first);
    p->removeListener (&second);
}

TEST (ProcessorBase, StateChangeMarkerStepsByATenthAndWraps)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ProductWithEditor>();
    auto* internal = p->getInternalParam();
    ASSERT_NE (internal, nullptr);
    EXPECT_EQ (internal->getParameterID(), "internalParam");
    EXPECT_EQ (internal->getName (100), "--");
    EXPECT_FALSE (internal->isAutomatable());
    // The marker shows its normalised value scaled by 100, so 0.25 reads "25".
    EXPECT_EQ (internal->getText (0.25f, 100), "25");

    struct Case { float before, after; };
    // Each call adds 0.1 and wraps past 1, so 0.95 becomes 1.05, which wraps to 0.05; 0.5 becomes
    // 0.6; and 0 becomes 0.1.
    for (auto c : { Case { 0.95f, 0.05f }, Case { 0.5f, 0.6f }, Case { 0.0f, 0.1f } })
    {
        internal->setValueNotifyingHost (c.before);
        p->notifyHostOfStateChange();
        EXPECT_NEAR (internal->getValue(), c.after, 1.0e-5f) << c.before;
    }
}

TEST (ProcessorBase, StateChangeMarkerMovesInsideOneGesture)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ProductWithEditor>();

    // Records the order of the host callbacks, to show that the marker's change comes wrapped in a
    // begin/end gesture.
    struct GestureLog : juce::AudioProcessorListener
    {
        juce::StringArray events;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { events.add ("value"); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { events.add ("begin"); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { events.add ("end"); }
    } log;

    p->addListener (&log);
    p->notifyHostOfStateChange();
    p->removeListener (&log);
    EXPECT_EQ (log.events.joinIntoString (" "), "begin value end");
}

TEST (ProcessorBase, InstancesShareTheMidiProgramsList)
{
    ScopedTestFolders folders;
    auto a = corvel::createPluginInstance<ProductWithEditor>();
    juce::SharedResourcePointer<corvel::MidiProgramsCache> probe;
    // Waits up to 10 s for the cache's read to finish, then publishes a marker list that the later
    // checks can recognise.
    ASSERT_TRUE (probe->waitUntilRead (10000));
    auto marked = std::make_shared<corvel::MidiProgramsCache::Programs>();
    marked->paths.add ("marker");
    probe->publish (marked);

    auto b = corvel::createPluginInstance<ProductWithEditor>();
    // After instance `a` is destroyed, a new pointer still finds the same shared cache holding the
    // marker list.
    a.reset();
    juce::SharedResourcePointer<corvel::MidiProgramsCache> stillThere;
    ASSERT_NE (stillThere->getPrograms(), nullptr);
    EXPECT_EQ (stillThere->getPrograms()->paths, juce::StringArray ("marker"));
}

TEST (ProcessorBase, OutputStageParametersAndTexts)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ProductWithEditor>();
    auto& tree = p->getParameterTree();

    auto* dry = tree.getParameter ("dry");
    ASSERT_NE (dry, nullptr);
    EXPECT_EQ (dry->getName (100), "Output - Dry");
    EXPECT_EQ (dry->getLabel(), " dB");
    // The dry default shows as -6.0 dB; a normalised value of 0 reads "-inf", and the value that
    // converts from 0 dB reads "0".
    EXPECT_EQ (dry->getCurrentValueAsText(), "-6.0");
    EXPECT_EQ (dry->getText (0.0f, 100), "-inf");
    EXPECT_EQ (dry->getText (dry->convertTo0to1 (0.0f), 100), "0");

    auto* bypass = tree.getParameter ("bypassWetSignal");
    ASSERT_NE (bypass, nullptr);
    // The switch reads "On" above the middle of its range and "Off" below it; any text other than
    // "On" parses to 0.
    EXPECT_EQ (bypass->getText (0.2f, 100), "Off");
    EXPECT_EQ (bypass->getText (0.7f, 100), "On");
    EXPECT_EQ (bypass->getValueForText ("On"), 1.0f);
    EXPECT_EQ (bypass->getValueForText ("anything"), 0.0f);

    EXPECT_FALSE (p->getOutputStage().isWetMuted());
    bypass->setValueNotifyingHost (0.0f);
    EXPECT_TRUE (p->getOutputStage().isWetMuted());

    juce::StringArray ids;
    for (auto* param : p->getParameters())
        ids.add (dynamic_cast<juce::RangedAudioParameter*> (param)->getParameterID());
    // The host's list ends with the output stage, the legacy switch and the hidden marker,
    // the last two not automatable.
    ASSERT_GE (ids.size(), 6);
    // Takes the last six IDs in the host's order, the last being the hidden marker.
    EXPECT_EQ (juce::StringArray (ids.begin() + ids.size() - 6, 6).joinIntoString (","),
               "dry,wet,bypassDrySignal,bypassWetSignal,LegacyEnvMode,internalParam");
    const auto& params = p->getParameters();
    EXPECT_FALSE (params[params.size() - 1]->isAutomatable());
    EXPECT_FALSE (params[params.size() - 2]->isAutomatable());
    // `bypassWetSignal`, third from the end, is still automatable; only the two after it are not.
    EXPECT_TRUE (params[params.size() - 3]->isAutomatable());
}

TEST (ProcessorBase, StateRoundTripsParametersAndRefusesGarbage)
{
    ScopedTestFolders folders;
    auto a = corvel::createPluginInstance<ProductWithEditor>();
    a->getParameterTree().getParameter ("dry")->setValueNotifyingHost (0.25f);
    juce::MemoryBlock state;
    a->getStateInformation (state);

    auto b = corvel::createPluginInstance<ProductWithEditor>();
    b->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_NEAR (b->getParameterTree().getParameter ("dry")->getValue(), 0.25f, 1.0e-6f);

    const char garbage[] = "not a state at all";
    // Neither a non-state blob nor the first half of a valid state changes anything: dry keeps the
    // 0.25 it got from the whole state.
    b->setStateInformation (garbage, sizeof (garbage));
    b->setStateInformation (state.getData(), (int) state.getSize() / 2);
    EXPECT_NEAR (b->getParameterTree().getParameter ("dry")->getValue(), 0.25f, 1.0e-6f);
}

//==============================================================================
namespace
{
// Returns the epoch time in milliseconds the given number of hours ago, at 3,600,000 ms per hour;
// for example, 25 hours gives 90,000,000 ms before now.
juce::int64 hoursAgo (double hours) { return juce::Time::currentTimeMillis() - (juce::int64) (hours * 3600000.0); }

const juce::String versionPage ("/releaseNotes/shardex/lastVersion.php");

// Writes a `PROPERTIES` XML of name/val `VALUE` entries into the settings file; this must happen
// before the instance is created, because the instance reads the file when it starts.
void writeUpdateSettings (ScopedTestFolders& folders, const LocalHttpServer& server, juce::int64 lastCheck, bool checkOnStartup)
{
    folders.settingsFile().getParentDirectory().createDirectory();
    juce::XmlElement props ("PROPERTIES");
    auto addValue = [&] (const char* k, const juce::String& v) { auto* e = props.createNewChildElement ("VALUE"); e->setAttribute ("name", k); e->setAttribute ("val", v); };
    addValue ("lastVersionCheck", juce::String (lastCheck));
    addValue ("checkVersionOnStartup", checkOnStartup ? "1" : "0");
    addValue ("updateServerUrl", server.getBaseUrl());
    props.writeTo (folders.settingsFile());
}

// Opens an editor with the given settings and returns how many requests for the version page the
// server received while it was open.
int versionRequestsWhenEditorOpens (juce::int64 lastCheck, bool checkOnStartup, LocalHttpServer& server, ScopedTestFolders& folders,
                                    bool expectRequest)
{
    writeUpdateSettings (folders, server, lastCheck, checkOnStartup);

    auto before = server.getRequestCount (versionPage);
    auto p = corvel::createPluginInstance<ProductWithEditor>();
    auto* editor = p->createEditorIfNeeded();

    // A check waits about a quarter of a second before asking; when one ran, wait until its
    // result has been recorded on the message thread.
    auto recorded = [&] { return p->getSettings()->getValue ("lastVersionCheck").getLargeIntValue() != lastCheck; };
    pumpMessages (600);

    // The extra wait only happens when a request is expected: up to 100 × 50 ms, stopping once the
    // server has a request and the recorded check time has changed.
    for (int i = 0; i < 100 && expectRequest && ! (server.getTotalRequests() > 0 && recorded()); ++i)
        pumpMessages (50);

    p->editorBeingDeleted (editor);
    delete editor;
    return server.getRequestCount (versionPage) - before;
}
}

TEST (UpdateCheck, RunsWhenTheLastCheckIsADayOld)
{
    ScopedTestFolders folders;
    LocalHttpServer server;
    // The server's reply is a list of key:value pairs separated by ';'.
    server.setPage (versionPage, "macVersion:1.1.5;macReleaseDate:1700000000000");

    EXPECT_EQ (versionRequestsWhenEditorOpens (hoursAgo (25), true, server, folders, true), 1);

    // The check time was recorded: opening again right away asks nothing.
    auto p = corvel::createPluginInstance<ProductWithEditor>();
    auto recorded = p->getSettings()->getValue ("lastVersionCheck").getLargeIntValue();
    // 0.1 hours is 360,000 ms, so the stored check time must fall within the last six minutes.
    EXPECT_GT (recorded, hoursAgo (0.1));
}

TEST (UpdateCheck, DoesNotRunWithinADayOrWhenSwitchedOff)
{
    ScopedTestFolders folders;
    LocalHttpServer server;
    server.setPage (versionPage, "macVersion:1.1.5");

    // With 23 hours since the last check, less than a day has passed; with 25 hours but the
    // startup check off, nothing is asked either.
    EXPECT_EQ (versionRequestsWhenEditorOpens (hoursAgo (23), true, server, folders, false), 0);
    EXPECT_EQ (versionRequestsWhenEditorOpens (hoursAgo (25), false, server, folders, false), 0);
    EXPECT_EQ (server.getTotalRequests(), 0);
}

TEST (UpdateCheck, NoServerConfiguredMeansNoRequest)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ProductWithEditor>();
    auto* editor = dynamic_cast<corvel::PluginEditor*> (p->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    // The settings hold no `updateServerUrl`, so the editor's checker has an empty base URL.
    EXPECT_TRUE (editor->getUpdateChecker().getBaseUrl().isEmpty());
    p->editorBeingDeleted (editor);
    delete editor;
}

namespace
{
// Formats a version as "major.minor.patch bN" so that a parse result can be compared as one
// string.
juce::String fields (const corvel::UpdateChecker::Version& v)
{
    return juce::String (v.major) + "." + juce::String (v.minor) + "." + juce::String (v.patch) + " b" + juce::String (v.beta);
}
}

TEST (UpdateCheck, VersionTextsAndReplies)
{
    using UC = corvel::UpdateChecker;
    struct Case { const char* text; const char* parsed; };
    // A missing beta number parses as 99, and missing parts as 0: "" gives 0.0.0 b99 and "2" gives
    // 2.0.0 b99; both "beta2" and " Beta 3" are read as the beta number.
    for (auto c : { Case { "1.1.4", "1.1.4 b99" }, Case { "1.1.5beta2", "1.1.5 b2" }, Case { "1.1.4beta9", "1.1.4 b9" },
                    Case { "1.2.0 Beta 3", "1.2.0 b3" }, Case { "", "0.0.0 b99" }, Case { "2", "2.0.0 b99" } })
        EXPECT_EQ (fields (UC::parseVersion (c.text)), c.parsed) << c.text;

    UC::Version v;
    juce::int64 date = 0;
    // The lower-case "macversion" key is still recognised, and the unknown "other" pair is
    // ignored.
    UC::parseVersionReply ("macversion:1.1.5beta2;macReleaseDate:1700000000000;other:x", v, date);
    EXPECT_EQ (fields (v), "1.1.5 b2");
    EXPECT_EQ (date, 1700000000000);

    // A key with no value resets both outputs, overwriting what the previous reply had set: the
    // version becomes 0.0.0 b99 and the date 0.
    UC::parseVersionReply ("macVersion", v, date);
    EXPECT_EQ (fields (v), "0.0.0 b99");
    EXPECT_EQ (date, 0);
}

TEST (UpdateCheck, VersionsRankByMajorMinorPatchAndBetaInTurn)
{
    using UC = corvel::UpdateChecker;
    struct Case { const char* older; const char* newer; };

    // Numbers above 9 rank as numbers, and a release above each of its betas.
    for (auto c : { Case { "1.10.0", "2.0.0" }, Case { "1.1.10", "1.2.0" }, Case { "1.9.9", "1.10.0" },
                    Case { "1.2.0beta3", "1.2.0" }, Case { "1.1.4beta9", "1.1.4" }, Case { "1.1.4", "1.1.5beta2" },
                    Case { "0.99.99", "1.0.0beta1" } })
    {
        EXPECT_TRUE (UC::parseVersion (c.older) < UC::parseVersion (c.newer)) << c.older << " before " << c.newer;
        EXPECT_FALSE (UC::parseVersion (c.newer) < UC::parseVersion (c.older)) << c.newer << " after " << c.older;
    }

    // A version is not less than itself, so equal versions never count as newer.
    EXPECT_FALSE (UC::parseVersion ("1.1.4") < UC::parseVersion ("1.1.4"));
}

namespace
{
struct CheckResult
{
    bool answered = false, newVersion = false;
    juce::String notes;
};

/** One run of a checker against the server, waiting for its answer on the message thread. */
CheckResult checkOnce (LocalHttpServer& server, bool changeLog)
{
    struct Listener : corvel::UpdateChecker::Listener
    {
        void versionChecked (corvel::UpdateChecker&, bool available, juce::int64) override { result.answered = true; result.newVersion = available; }
        void changeLogReceived (corvel::UpdateChecker&, const juce::String& text) override { result.answered = true; result.notes = text; }
        CheckResult result;
    } listener;

    corvel::UpdateChecker checker ("1.1.4");
    checker.setBaseUrl (server.getBaseUrl() + "releaseNotes/shardex");
    checker.setChangeLogMode (changeLog);
    checker.addListener (&listener);
    checker.startThread();

    for (int i = 0; i < 200 && ! listener.result.answered; ++i)
        pumpMessages (20);

    checker.removeListener (&listener);
    return listener.result;
}
}

TEST (UpdateCheck, OnlyAWholeReplyWithStatus200BelowTheSizeCapCounts)
{
    const juce::String notesPage ("/releaseNotes/shardex/changeLogMac.php");
    // Appending this to "macVersion:9.9.9;" makes the reply longer than `maxReplyBytes`.
    const auto oversized = juce::String::repeatedString ("x", corvel::UpdateChecker::maxReplyBytes);

    struct Case { int status; juce::String body; bool newVersion; const char* what; };
    const Case cases[] = {
        { 200, "macVersion:9.9.9;macReleaseDate:1700000000000", true, "a proper reply" },
        { 404, "macVersion:9.9.9;macReleaseDate:1700000000000", false, "a not-found page" },
        { 500, "macVersion:9.9.9", false, "a server error" },
        { 200, "macVersion:9.9.9;" + oversized, false, "a reply above the cap" },
    };

    for (const auto& c : cases)
    {
        LocalHttpServer server;
        server.setPage (versionPage, c.body, c.status);
        server.setPage (notesPage, "What is new: " + c.body, c.status);

        const auto version = checkOnce (server, false);
        EXPECT_TRUE (version.answered) << c.what;
        EXPECT_EQ (version.newVersion, c.newVersion) << c.what;

        const auto notes = checkOnce (server, true);
        EXPECT_TRUE (notes.answered) << c.what;
        // Notes arrive only for the proper reply; the failing ones still answer, but with no notes
        // and no new version.
        EXPECT_EQ (notes.notes.isNotEmpty(), c.newVersion) << c.what;
    }
}

TEST (UpdateCheck, AnEditorClosesAtOnceWhileTheServerNeverAnswers)
{
    ScopedTestFolders folders;
    LocalHttpServer server;
    // The server takes the request but never replies, so the check stays pending until it is
    // cancelled.
    server.setSilentPage (versionPage);
    writeUpdateSettings (folders, server, hoursAgo (25), true);

    auto p = corvel::createPluginInstance<ProductWithEditor>();
    auto* editor = p->createEditorIfNeeded();

    // Waits up to 10 s until the check's request has reached the server, so that closing the
    // editor happens while it is pending.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return server.getRequestCount (versionPage) == 1; }, 10000));

    // The request hangs: closing the editor cancels it instead of waiting for it, which would
    // take about the request's own timeout; half of it is far more than any busy machine adds.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    p->editorBeingDeleted (editor);
    delete editor;
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, corvel::UpdateChecker::connectionTimeoutMs / 2.0);
}

TEST (Editor, SizeLimitsAspectRatioAndStoredSize)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ProductWithEditor>();
    auto* editor = dynamic_cast<corvel::PluginEditor*> (p->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    auto& c = editor->getSizeConstrainer();
    EXPECT_EQ (c.getMinimumWidth(), 300);
    EXPECT_EQ (c.getMinimumHeight(), 150);
    EXPECT_EQ (c.getMaximumWidth(), 4000);
    EXPECT_EQ (c.getMaximumHeight(), 2000);
    // The ratios are single-precision values: shown, then hidden, then shown again.
    auto* product = dynamic_cast<ShardexEditor*> (editor);
    ASSERT_NE (product, nullptr);

    // Each height is 1100 divided by the ratio and rounded: 1100 / 1.9 ≈ 578.9, giving 579, and
    // 1100 / 2.6347 ≈ 417.5, giving 418. The width stays at 1100 either way.
    for (auto [shown, ratio, height] : { std::tuple { true, 1.899999976158142, 579 }, std::tuple { false, 2.63468074798584, 418 },
                                         std::tuple { true, 1.899999976158142, 579 } })
    {
        product->setShowingModulations (shown);
        EXPECT_DOUBLE_EQ (c.getFixedAspectRatio(), ratio);
        EXPECT_DOUBLE_EQ (product->getFixedAspectRatio(), ratio);
        EXPECT_EQ (editor->getWidth(), 1100);
        EXPECT_EQ (editor->getHeight(), height);
    }

    // Resizing the editor stores the new size in the processor, and the reopened editor starts at
    // it.
    editor->setSize (800, 421);
    EXPECT_EQ (p->getEditorWidth(), 800);
    EXPECT_EQ (p->getEditorHeight(), 421);
    p->editorBeingDeleted (editor);
    delete editor;

    auto* reopened = p->createEditorIfNeeded();
    EXPECT_EQ (reopened->getWidth(), 800);

    // Offscreen snapshot: the editor paints without a display.
    auto image = reopened->createComponentSnapshot (reopened->getLocalBounds());
    EXPECT_EQ (image.getWidth(), 800);
    p->editorBeingDeleted (reopened);
    delete reopened;
}

TEST (Editor, OpensWithinTheSizeLimitsAndAspectRatioWhateverSizeWasStored)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ProductWithEditor>();

    // An out-of-range stored size counts as none: the editor opens at its default width.
    struct Case { int storedWidth, storedHeight, width, height; };
    // Sizes outside 300–4000 × 150–2000 fall back to 1100 × 579. Valid sizes are fitted to the 1.9
    // ratio: 800 / 1.9 ≈ 421; 2000 × 1.9 = 3800, which keeps within the height limit; and 300 /
    // 1.9 ≈ 157.9, which rounds to 158.
    for (auto c : { Case { 20000, 20, 1100, 579 }, Case { -1, -1, 1100, 579 }, Case { 5000, 1000, 1100, 579 },
                    Case { 299, 400, 1100, 579 }, Case { 800, 2001, 1100, 579 },
                    Case { 800, 421, 800, 421 }, Case { 800, 600, 800, 421 }, Case { 4000, 2000, 3800, 2000 },
                    Case { 300, 150, 300, 158 } })
    {
        p->setEditorSize (c.storedWidth, c.storedHeight);
        auto* editor = p->createEditorIfNeeded();
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), c.width) << c.storedWidth << " x " << c.storedHeight;
        EXPECT_EQ (editor->getHeight(), c.height) << c.storedWidth << " x " << c.storedHeight;
        p->editorBeingDeleted (editor);
        delete editor;
    }
}

TEST (ProcessorBase, MonoInputReachesBothOutputChannelsProcessedOrBypassed)
{
    ScopedTestFolders folders;

    for (const auto bypassed : { false, true })
    {
        SCOPED_TRACE (bypassed ? "bypassed" : "processed");
        auto p = corvel::createPluginInstance<ProductWithEditor>();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        ASSERT_TRUE (p->setBusesLayout (layout));
        p->prepareToPlay (48000.0, 64);

        // Long enough for the bypass's latency; the host leaves the output-only channel as it likes.
        juce::AudioBuffer<float> buffer (2, 4096);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            buffer.setSample (0, i, 0.5f * std::sin ((float) i * 0.1f));
            buffer.setSample (1, i, 0.25f);
        }

        juce::MidiBuffer midi;

        for (int start = 0; start < buffer.getNumSamples(); start += 64)
        {
            // Each block points into `buffer` at offset `start` for 64 samples, so processing
            // writes its output back into `buffer` in place.
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, 64);
            bypassed ? p->processBlockBypassed (block, midi) : p->processBlock (block, midi);
        }

        // Samples 3000 to 3999 lie well past the start, so the signal has come through there by
        // then, whether processed or bypassed.
        EXPECT_GT (buffer.getMagnitude (0, 3000, 1000), 0.1f);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (0, i), buffer.getSample (1, i)) << i;
    }
}
