#include "editor/UpdateChecker.h"

namespace corvel
{
UpdateChecker::UpdateChecker (const juce::String& currentVersionText)
    : juce::Thread ("Web Updater"), currentVersion (parseVersion (currentVersionText))
{
}

UpdateChecker::~UpdateChecker()
{
    stopThread (15000);
    cancelPendingUpdate();
}

UpdateChecker::Version UpdateChecker::parseVersion (const juce::String& input)
{
    Version v;
    auto text = input;

    if (text.containsIgnoreCase ("beta"))
    {
        v.beta = text.fromFirstOccurrenceOf ("beta", false, true).trim().getIntValue();
        text = text.upToFirstOccurrenceOf ("beta", false, true).trim();
    }
    else
    {
        text = text.trim();
        v.beta = 99;
    }

    juce::StringArray tokens;
    tokens.addTokens (text, ".", "\"");
    v.major = tokens[0].getIntValue();
    v.minor = tokens[1].getIntValue();
    v.patch = tokens[2].getIntValue();
    return v;
}

void UpdateChecker::parseVersionReply (const juce::String& reply, Version& version, juce::int64& releaseDateMs)
{
    juce::StringPairArray values (true);
    juce::StringArray tokens;
    tokens.addTokens (reply, ";", "\"");

    for (auto& token : tokens)
    {
        auto key = token.upToFirstOccurrenceOf (":", false, false);
        auto value = token.fromFirstOccurrenceOf (":", false, false);
        values.set (key, value);
    }

    version = parseVersion (values.getValue ("macVersion", "0.0.0"));
    releaseDateMs = values.getValue ("macReleaseDate", "0").getLargeIntValue();
}

std::unique_ptr<juce::InputStream> UpdateChecker::openPage (const juce::String& page)
{
    if (baseUrl.isEmpty())
        return {};

    auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                       .withProgressCallback ([this] (int, int) { return ! threadShouldExit(); })
                       .withNumRedirectsToFollow (5);
    return baseUrl.getChildURL (page).createInputStream (options);
}

void UpdateChecker::downloadVersionInfos()
{
    if (auto stream = openPage ("lastVersion.php"); stream != nullptr && ! threadShouldExit())
        parseVersionReply (stream->readEntireStreamAsString(), latestVersion, latestReleaseDate);

    newVersionAvailable = currentVersion.getValue() < latestVersion.getValue();
}

void UpdateChecker::getChangeLog()
{
    if (threadShouldExit())
        return;

    if (auto stream = openPage ("changeLogMac.php"); stream != nullptr && ! threadShouldExit())
    {
        changeLogText = stream->readEntireStreamAsString();

        if (changeLogText.containsIgnoreCase ("the page you're looking for is not available"))
            changeLogText.clear();
    }
}

void UpdateChecker::run()
{
    if (changeLogMode)
    {
        getChangeLog();
    }
    else
    {
        for (int i = 0; i < 49; ++i)
        {
            wait (5);

            if (threadShouldExit())
                return;
        }

        downloadVersionInfos();
    }

    if (! threadShouldExit())
        triggerAsyncUpdate();
}

void UpdateChecker::handleAsyncUpdate()
{
    if (changeLogMode)
    {
        changeLogMode = false;
        listeners.call ([this] (Listener& l) { l.changeLogReceived (*this, changeLogText); });
    }
    else
    {
        listeners.call ([this] (Listener& l) { l.versionChecked (*this, newVersionAvailable, latestReleaseDate); });
    }
}
}
