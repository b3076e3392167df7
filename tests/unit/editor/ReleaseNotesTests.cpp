/*
 * Runs the editor's update check against a local HTTP server and checks when the release notes are
 * fetched, shown and recorded in the processor's settings. openWithCheckDue writes the server URL
 * and a version check two days old into the settings, opens an editor, and waits until the version
 * result is stored and the checker thread has stopped. It then gathers the notes request count and
 * the panel state into an Outcome. Further tests cover giving the editor back when the panel
 * closes, and closing at once while the notes request hangs.
 */
#include "unit/support/EditorTestSupport.h"
#include "unit/support/LocalHttpServer.h"
#include "unit/support/ProductWithEditor.h"
#include "unit/support/TestSupport.h"

#include "editor/PluginFooterComponent.h"
#include "editor/PluginHeaderComponent.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
// Paths the server answers and counts requests for.
const juce::String versionPage ("/releaseNotes/shardex/lastVersion.php"), notesPage ("/releaseNotes/shardex/changeLogMac.php");
// Milliseconds, the unit of Time::currentTimeMillis.
constexpr juce::int64 hour = 3600000, day = 24 * hour;

juce::int64 now() { return juce::Time::currentTimeMillis(); }

juce::int64 storedTime (ShardexProcessor& p, const char* key) { return p.getSettings()->getValue (key).getLargeIntValue(); }

/** What an editor opened with the daily check due made of the server's answers. */
struct Outcome
{
    int notesRequests = 0;
    bool panelShown = false, othersDisabled = false;
    juce::String notes;
};

Outcome openWithCheckDue (ShardexProcessor& p, LocalHttpServer& server, juce::int64 lastChangeLogTime)
{
    auto& settings = p.getSettings().getFile();
    settings.setValue ("updateServerUrl", server.getBaseUrl());
    // Two days old, so the daily check is due as soon as the editor opens.
    settings.setValue ("lastVersionCheck", juce::String (now() - 2 * day));
    settings.setValue ("lastChangeLogTime", juce::String (lastChangeLogTime));
    // Counted beforehand, so an outcome only counts this opening's requests when one server serves
    // several openings.
    const auto notesBefore = server.getRequestCount (notesPage);

    OpenEditor editor (p);
    // The stored check time moves to within the last hour once the version answer has been
    // handled.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return storedTime (p, "lastVersionCheck") > now() - hour; }, 10000))
        << "no version result";

    // A notes request may follow; its answer comes back through the message thread.
    pumpMessagesUntil ([&] { return ! editor->getUpdateChecker().isThreadRunning(); }, 10000);
    // A short extra pump lets an answer posted just before the thread stopped reach the panel.
    pumpMessages (100);

    Outcome outcome;
    outcome.notesRequests = server.getRequestCount (notesPage) - notesBefore;
    outcome.panelShown = editor->getChangeLogComponent().isVisible();
    // "Others disabled" means the header is disabled while the panel itself stays enabled.
    outcome.othersDisabled = ! editor->getHeader().isEnabled() && editor->getChangeLogComponent().isEnabled();
    outcome.notes = editor->getChangeLogComponent().getNotes();
    return outcome;
}
}

TEST (ReleaseNotes, ShownOnceForANewerVersionAndTheShowingIsRecorded)
{
    ScopedTestFolders folders;
    LocalHttpServer server;
    // Released three days ago, so only the time since the last showing decides.
    server.setPage (versionPage, "macVersion:1.2.0;macReleaseDate:" + juce::String (now() - 3 * day));
    server.setPage (notesPage, "1.2.0: a wider wave-crusher");
    auto p = corvel::createPluginInstance<ProductWithEditor>();

    // A last showing time of 0 means the notes were never shown.
    const auto first = openWithCheckDue (*p, server, 0);
    EXPECT_EQ (first.notesRequests, 1);
    EXPECT_TRUE (first.panelShown);
    EXPECT_TRUE (first.othersDisabled);
    EXPECT_EQ (first.notes, "1.2.0: a wider wave-crusher");
    EXPECT_GT (storedTime (*p, "lastChangeLogTime"), now() - hour);

    // The next day's check finds the notes shown a day ago: not again within the week.
    const auto second = openWithCheckDue (*p, server, storedTime (*p, "lastChangeLogTime"));
    // Not even requested, so the server sees no notes traffic.
    EXPECT_EQ (second.notesRequests, 0);
    EXPECT_FALSE (second.panelShown);
}

TEST (ReleaseNotes, AFreshReleaseShowsItsNotesEvenIfNotesWereShownYesterday)
{
    struct Case { juce::int64 releasedAgo, notesShownAgo; bool fetched; };
    // Released after the last showing fetches the notes; released before it and shown a day ago
    // does not; shown eight days ago fetches again.
    for (auto c : { Case { 12 * hour, day, true }, Case { 3 * day, day, false }, Case { 3 * day, 8 * day, true } })
    {
        // Fresh folders, server and plugin for each case, so no setting carries over between
        // cases.
        ScopedTestFolders folders;
        LocalHttpServer server;
        server.setPage (versionPage, "macVersion:1.1.5;macReleaseDate:" + juce::String (now() - c.releasedAgo));
        server.setPage (notesPage, "notes");
        auto p = corvel::createPluginInstance<ProductWithEditor>();

        const auto outcome = openWithCheckDue (*p, server, now() - c.notesShownAgo);
        // On failure, the message gives both ages in hours.
        EXPECT_EQ (outcome.notesRequests, c.fetched ? 1 : 0) << c.releasedAgo / hour << " h, " << c.notesShownAgo / hour << " h";
        EXPECT_EQ (outcome.panelShown, c.fetched);
    }
}

TEST (ReleaseNotes, NoPanelAndNothingRecordedWithoutUsableNotes)
{
    // One byte over the cap.
    const auto oversized = juce::String::repeatedString ("x", corvel::UpdateChecker::maxReplyBytes + 1);

    // requests is 0 where the version is not newer, so the notes are never asked for, and 1 where
    // they are fetched but unusable.
    struct Case { juce::String version; juce::String notes; int status; int requests; const char* what; };
    const Case cases[] = {
        { "1.1.4", "notes", 200, 0, "the same version" },
        { "1.1.3", "notes", 200, 0, "an older version" },
        { "1.1.4beta9", "notes", 200, 0, "a beta of this version" },
        { "1.2.0", "notes", 404, 1, "notes page missing" },
        { "1.2.0", "<h1>Sorry, the page you're looking for is not available</h1>", 200, 1, "the server's not-found page" },
        { "1.2.0", oversized, 200, 1, "notes above the size cap" },
    };

    for (const auto& c : cases)
    {
        ScopedTestFolders folders;
        LocalHttpServer server;
        server.setPage (versionPage, "macVersion:" + c.version + ";macReleaseDate:" + juce::String (now() - 3 * day));
        server.setPage (notesPage, c.notes, c.status);
        auto p = corvel::createPluginInstance<ProductWithEditor>();

        const auto outcome = openWithCheckDue (*p, server, 0);
        EXPECT_EQ (outcome.notesRequests, c.requests) << c.what;
        EXPECT_FALSE (outcome.panelShown) << c.what;
        EXPECT_EQ (storedTime (*p, "lastChangeLogTime"), 0) << c.what << ": a failed fetch must not hold the notes back";
        // The version check is still recorded, so the failed notes do not make the check run again
        // at once.
        EXPECT_GT (storedTime (*p, "lastVersionCheck"), now() - hour) << c.what;
    }
}

TEST (ReleaseNotes, ClosingThePanelGivesTheEditorBack)
{
    ScopedTestFolders folders;
    LocalHttpServer server;
    server.setPage (versionPage, "macVersion:1.2.0;macReleaseDate:" + juce::String (now()));
    server.setPage (notesPage, "notes");
    auto p = corvel::createPluginInstance<ProductWithEditor>();
    auto& settings = p->getSettings().getFile();
    settings.setValue ("updateServerUrl", server.getBaseUrl());
    // A check time of 0 makes the check due immediately; the test sets this itself because it
    // keeps the editor open afterwards.
    settings.setValue ("lastVersionCheck", "0");

    OpenEditor editor (*p);
    auto& panel = editor->getChangeLogComponent();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return panel.isVisible(); }, 10000));
    // Besides the header, the footer and the resize corner are disabled while the panel shows.
    EXPECT_FALSE (editor->getFooter().isEnabled());
    EXPECT_FALSE (editor->resizableCorner->isEnabled());

    panel.getCloseButton().triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! panel.isVisible(); }));

    // Every child is enabled again, the hidden panel included.
    for (auto* child : editor->getChildren())
        EXPECT_TRUE (child->isEnabled());
}

TEST (ReleaseNotes, AnEditorClosesAtOnceWhileTheNotesNeverCome)
{
    ScopedTestFolders folders;
    LocalHttpServer server;
    server.setPage (versionPage, "macVersion:1.2.0;macReleaseDate:" + juce::String (now()));
    // The server takes this request but never answers it.
    server.setSilentPage (notesPage);
    auto p = corvel::createPluginInstance<ProductWithEditor>();
    p->getSettings()->setValue ("updateServerUrl", server.getBaseUrl());
    p->getSettings()->setValue ("lastVersionCheck", "0");

    OpenEditor editor (*p);
    // Waits until the notes request has reached the server, so the close happens in the middle of
    // it.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return server.getRequestCount (notesPage) == 1; }, 10000));

    // Cancelled, not waited for: left alone, the request gives up only at its own timeout, so
    // a close that waited would take about that long; half of it is far more than any busy
    // machine adds to a close.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    editor.close();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, corvel::UpdateChecker::connectionTimeoutMs / 2.0);
}
