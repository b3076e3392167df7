#pragma once

#include <juce_events/juce_events.h>

#include <tuple>

namespace corvel
{
class PluginProcessor;

/**
    Asks the maker's web server for the latest version ("lastVersion.php" below the base
    address) or the release notes ("changeLogMac.php") on its own thread, and reports back on
    the message thread. The base address comes from the settings, never from the program.

    A request gives up after connectionTimeoutMs without progress, and only a reply with HTTP
    status 200 of at most maxReplyBytes counts. stop() cancels a request in progress and waits
    for the thread: a thread is never killed by force (the host would go with it).
*/
class UpdateChecker : public juce::Thread,
                      private juce::AsyncUpdater
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void versionChecked (UpdateChecker&, bool newVersionAvailable, juce::int64 releaseTimeMs) = 0;
        virtual void changeLogReceived (UpdateChecker&, const juce::String& text) = 0;
    };

    /** A release has the beta number 99, so it ranks above each of its betas. */
    struct Version
    {
        int major = 0, minor = 0, patch = 0, beta = 0;

        /** Major, minor, patch and beta number compared in turn. */
        bool operator< (const Version& other) const noexcept
        {
            return std::tie (major, minor, patch, beta) < std::tie (other.major, other.minor, other.patch, other.beta);
        }
    };

    static constexpr int connectionTimeoutMs = 10000;
    static constexpr int maxReplyBytes = 64 * 1024;

    explicit UpdateChecker (const juce::String& currentVersionText);
    ~UpdateChecker() override;

    static Version parseVersion (const juce::String& text);

    /** Parses a version page reply: "macVersion:1.2.0;macReleaseDate:1700000000000". */
    static void parseVersionReply (const juce::String& reply, Version& version, juce::int64& releaseDateMs);

    void setBaseUrl (const juce::String& url) { baseUrl = juce::URL (url); }
    const juce::URL& getBaseUrl() const noexcept { return baseUrl; }

    void setChangeLogMode (bool shouldFetchChangeLog) noexcept { changeLogMode = shouldFetchChangeLog; }

    /** Cancels a request in progress and waits for the thread to end; no result follows.
        Message thread. */
    void stop();

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    const Version& getCurrentVersion() const noexcept { return currentVersion; }
    const Version& getLatestVersion() const noexcept { return latestVersion; }

private:
    void run() override;
    void handleAsyncUpdate() override;

    void downloadVersionInfos();
    void getChangeLog();
    /** The page's text: empty unless the server answered 200 with at most maxReplyBytes. */
    juce::String fetchPage (const juce::String& page);
    static juce::String readCapped (juce::InputStream& stream);

    juce::ListenerList<Listener> listeners;
    juce::URL baseUrl;
    const Version currentVersion;
    Version latestVersion;
    bool newVersionAvailable = false;
    juce::int64 latestReleaseDate = 0;
    juce::String changeLogText;
    bool changeLogMode = false;

    // The request in progress, for stop() to cancel from the message thread.
    juce::CriticalSection requestLock;
    juce::WebInputStream* activeRequest = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateChecker)
};
}
