#pragma once

#include <juce_events/juce_events.h>

namespace corvel
{
class PluginProcessor;

/**
    Asks the maker's web server for the latest version ("lastVersion.php" below the base
    address) or the release notes ("changeLogMac.php") on its own thread, and reports back on
    the message thread. The base address comes from the settings, never from the program.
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

    struct Version
    {
        int major = 0, minor = 0, patch = 0, beta = 0;

        /** major × 10000 + minor × 1000 + patch × 100 + beta (99 for a release). */
        int getValue() const noexcept { return major * 10000 + minor * 1000 + patch * 100 + beta; }
    };

    explicit UpdateChecker (const juce::String& currentVersionText);
    ~UpdateChecker() override;

    static Version parseVersion (const juce::String& text);

    /** Parses a version page reply: "macVersion:1.2.0;macReleaseDate:1700000000000". */
    static void parseVersionReply (const juce::String& reply, Version& version, juce::int64& releaseDateMs);

    void setBaseUrl (const juce::String& url) { baseUrl = juce::URL (url); }
    const juce::URL& getBaseUrl() const noexcept { return baseUrl; }

    void setChangeLogMode (bool shouldFetchChangeLog) noexcept { changeLogMode = shouldFetchChangeLog; }

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    const Version& getCurrentVersion() const noexcept { return currentVersion; }
    const Version& getLatestVersion() const noexcept { return latestVersion; }

private:
    void run() override;
    void handleAsyncUpdate() override;

    void downloadVersionInfos();
    void getChangeLog();
    std::unique_ptr<juce::InputStream> openPage (const juce::String& page);

    juce::ListenerList<Listener> listeners;
    juce::URL baseUrl;
    const Version currentVersion;
    Version latestVersion;
    bool newVersionAvailable = false;
    juce::int64 latestReleaseDate = 0;
    juce::String changeLogText;
    bool changeLogMode = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateChecker)
};
}
