/*
 * Serves fixed replies to HTTP GET requests on a loopback port from one background thread, so
 * tests can drive network code without leaving the machine. A test fills the page table with
 * setPage or setSilentPage, points its code at getBaseUrl, and then checks the per-path and total
 * request counts. The page tables and counts are shared with the server thread under one lock,
 * while the total is atomic.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace shardex::test
{
/** A tiny HTTP server on 127.0.0.1 that answers GET requests from a table of pages and
    counts the requests per path. It never reaches any other address. */
class LocalHttpServer : private juce::Thread
{
public:
    // Tries up to 50 random ports from 20000 to 39999 and stops at the first that binds; the
    // thread is started either way.
    LocalHttpServer() : juce::Thread ("LocalHttpServer")
    {
        for (int attempt = 0; attempt < 50 && ! listening; ++attempt)
            listening = socket.createListener (20000 + juce::Random::getSystemRandom().nextInt (20000), "127.0.0.1");

        startThread();
    }

    // The socket is closed after the exit signal so that a run loop blocked waiting for a
    // connection returns and sees the signal; stopThread then waits up to 2000 ms.
    ~LocalHttpServer() override
    {
        signalThreadShouldExit();
        socket.close();
        stopThread (2000);
    }

    // Replaces any page already set for the path. The path must equal the request target exactly,
    // leading slash and query included, e.g. "/feed".
    void setPage (const juce::String& path, const juce::String& body, int status = 200)
    {
        const juce::ScopedLock sl (lock);
        pages.set (path, body);
        statuses.set (path, juce::String (status));
    }

    /** Requests for the path are accepted and then never answered; the connection stays
        open until the server goes. */
    void setSilentPage (const juce::String& path)
    {
        const juce::ScopedLock sl (lock);
        silentPaths.addIfNotAlreadyThere (path);
    }

    // Counts every request for the path, whether answered, unknown (404) or silent; a path never
    // requested gives 0.
    int getRequestCount (const juce::String& path) const
    {
        const juce::ScopedLock sl (lock);
        return counts[path].getIntValue();
    }

    int getTotalRequests() const { return total.load(); }

    juce::String getBaseUrl() const { return "http://127.0.0.1:" + juce::String (socket.getBoundPort()) + "/"; }

private:
    void run() override
    {
        // Serves one connection at a time, each to the end before the next is accepted.
        while (! threadShouldExit())
        {
            std::unique_ptr<juce::StreamingSocket> client (socket.waitForNextConnection());

            if (client == nullptr)
                continue;

            // Read until the end of the request header (requests here have no body).
            juce::String request;
            char buffer[4096];

            // Each chunk is awaited at most 2000 ms. Reading stops at the blank line, on a timeout
            // or on a read of 0 or less, and whatever arrived is parsed.
            while (! request.contains ("\r\n\r\n") && client->waitUntilReady (true, 2000) == 1)
            {
                auto n = client->read (buffer, (int) sizeof (buffer), false);
                if (n <= 0)
                    break;
                request += juce::String (buffer, (size_t) n);
            }

            auto requestLine = request.upToFirstOccurrenceOf ("\r\n", false, false);
            // For "GET /a?b=1 HTTP/1.1" the path is "/a?b=1".
            auto path = requestLine.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);

            juce::String body;
            int status = 404;
            bool silent;
            {
                const juce::ScopedLock sl (lock);
                // Counts are kept as strings: a missing key reads "", whose value is 0, so the
                // first request stores "1".
                counts.set (path, juce::String (counts[path].getIntValue() + 1));
                silent = silentPaths.contains (path);

                if (pages.containsKey (path))
                {
                    body = pages[path];
                    status = statuses[path].getIntValue();
                }
            }
            // Every connection that got this far counts, silent and unknown paths included.
            ++total;

            if (silent)
            {
                // Ownership moves to heldOpen, so the connection is not closed at the end of this
                // pass and stays open until the server is destroyed.
                heldOpen.add (client.release());
                continue;
            }

            // Content-Length is the body's UTF-8 byte count, matching the bytes sent by toRawUTF8.
            // The client socket is freed as the pass ends, which closes the connection.
            auto response = "HTTP/1.1 " + juce::String (status) + (status == 200 ? " OK\r\n" : " Not Found\r\n")
                          + "Content-Type: text/plain\r\nConnection: close\r\nContent-Length: "
                          + juce::String ((int) body.getNumBytesAsUTF8()) + "\r\n\r\n" + body;
            client->write (response.toRawUTF8(), (int) response.getNumBytesAsUTF8());
        }
    }

    juce::StreamingSocket socket;
    bool listening = false;
    juce::CriticalSection lock;
    juce::StringPairArray pages, statuses, counts;
    juce::StringArray silentPaths;
    juce::OwnedArray<juce::StreamingSocket> heldOpen; // server thread only
    std::atomic<int> total { 0 };
};
}
