/*
 * Fetches version and change-log pages on a background thread and reports the result on the
 * message thread. run either waits about 245 ms and then compares the current version with the one
 * in the "lastVersion.php" reply, or, in changeLogMode, fetches the change log. It then triggers
 * an async update, and handleAsyncUpdate calls the listeners. fetchPage registers its live request
 * under requestLock so that stop, on the message thread, can cancel it, wait for the thread
 * without a limit and drop any pending callback.
 */
#include "editor/UpdateChecker.h"
#include "core/platform/Utf8Text.h"
#include "core/ThreadRules.h"

namespace corvel
{
UpdateChecker::UpdateChecker (const juce::String& currentVersionText)
    : juce::Thread ("Web Updater"), currentVersion (parseVersion (currentVersionText))
{
}

UpdateChecker::~UpdateChecker()
{
    stop();
}

void UpdateChecker::stop()
{
    jassert (threadrules::isMessageThread());

    // The flag is set before the lock is taken: fetchPage checks it under the same lock, so either
    // stop sees the request and cancels it, or the thread sees the flag and never opens one.
    signalThreadShouldExit();

    {
        const juce::ScopedLock sl (requestLock);

        if (activeRequest != nullptr)
            activeRequest->cancel();
    }

    // Not bounded: the cancelled request returns at once, and a request that is not yet open
    // sees the exit flag first. Killing the thread instead would take the host down.
    waitForThreadToExit (-1);
    // Once the thread has ended, cancelling the pending update ensures no listener is called after
    // stop returns.
    cancelPendingUpdate();
}

UpdateChecker::Version UpdateChecker::parseVersion (const juce::String& input)
{
    Version v;
    auto text = input;

    // "1.2.3 beta 4" gives beta 4 and text "1.2.3"; without "beta", beta is 99.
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
    // Missing parts read as 0: for "2.0", tokens[2] is empty and patch becomes 0.
    v.major = tokens[0].getIntValue();
    v.minor = tokens[1].getIntValue();
    v.patch = tokens[2].getIntValue();
    return v;
}

void UpdateChecker::parseVersionReply (const juce::String& reply, Version& version, juce::int64& releaseDateMs)
{
    // Keys ignore case. Each ";"-separated token is split at its first ":", so "macVersion:1.4.0"
    // gives 1, 4, 0 with beta 99. A missing key falls back to "0.0.0" or "0".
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

juce::String UpdateChecker::fetchPage (const juce::String& page)
{
    if (baseUrl.isEmpty())
        return {};

    juce::WebInputStream request (baseUrl.getChildURL (page), false);
    request.withConnectionTimeout (connectionTimeoutMs).withNumRedirectsToFollow (5);

    {
        const juce::ScopedLock sl (requestLock);

        if (threadShouldExit())
            return {};

        // The stream is local, so it is unregistered under the lock before it is destroyed; stop
        // never cancels a dead stream.
        activeRequest = &request;
    }

    juce::String text;

    if (request.connect (nullptr) && request.getStatusCode() == 200 && ! threadShouldExit())
        text = readCapped (request);

    const juce::ScopedLock sl (requestLock);
    activeRequest = nullptr;
    // A reply that finishes after stop began is thrown away.
    return threadShouldExit() ? juce::String() : text;
}

juce::String UpdateChecker::readCapped (juce::InputStream& stream)
{
    // An unknown length (-1) passes this check and is limited by the capped read below.
    if (stream.getTotalLength() > maxReplyBytes)
        return {};

    // One byte more than allowed tells a reply that is too long from one that fits exactly.
    juce::MemoryBlock data;
    const auto read = stream.readIntoMemoryBlock (data, maxReplyBytes + 1);

    if (read > maxReplyBytes)
        return {};

    // A reply that is not valid UTF-8 is no reply of ours.
    return utf8::toString (data.getData(), data.getSize()).value_or (juce::String());
}

void UpdateChecker::downloadVersionInfos()
{
    if (auto reply = fetchPage ("lastVersion.php"); reply.isNotEmpty())
        parseVersionReply (reply, latestVersion, latestReleaseDate);

    // If the fetch fails, latestVersion keeps its earlier value and the comparison is repeated
    // with it.
    newVersionAvailable = currentVersion < latestVersion;
}

void UpdateChecker::getChangeLog()
{
    if (threadShouldExit())
        return;

    changeLogText = fetchPage ("changeLogMac.php");

    // A server "not available" page counts as no change log, so listeners get an empty text.
    if (changeLogText.containsIgnoreCase ("the page you're looking for is not available"))
        changeLogText.clear();
}

void UpdateChecker::run()
{
    if (changeLogMode)
    {
        getChangeLog();
    }
    else
    {
        // 49 waits of 5 ms, about 245 ms in total, checking the exit flag after each wait so that
        // stop returns quickly.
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
        // Reset so the next run performs a version check unless the mode is set again.
        changeLogMode = false;
        listeners.call ([this] (Listener& l) { l.changeLogReceived (*this, changeLogText); });
    }
    else
    {
        listeners.call ([this] (Listener& l) { l.versionChecked (*this, newVersionAvailable, latestReleaseDate); });
    }
}
}
