#pragma once

#include <atomic>

/**
    A JUCE assertion fails the test where it happens. In a debug build JUCE only prints a failed
    jassert ("JUCE Assertion failure in FILE:LINE") to std::cerr and goes on, so a test that
    breaks a rule would pass. The watch sits behind std::cerr, which JUCE and a hosted plug-in
    print to alike (they share the one C++ library), and turns such a line, from any thread,
    into a failure of the test running then; printed while no test runs (a global set-up or
    tear-down, the leak detector as the program ends, or in a program without GoogleTest), it
    ends the process with exit code 1 at once. A test that breaks a rule on purpose says so
    with ScopedExpectedJuceAssertions.
*/
namespace shardex::test::juceassertions
{
/** Watches std::cerr for the rest of the program's life. Call once, early in main. */
void watch();

/** watch, for a GoogleTest program: call after InitGoogleTest. */
void watchGoogleTests();

/**
    While it lives, JUCE assertions (on any thread) are expected: they are counted here instead
    of failing the test. For a test that breaks a rule on purpose, to show the rule is checked.
*/
class ScopedExpected
{
public:
    ScopedExpected();
    ~ScopedExpected();

    /** The assertions met so far. */
    int count() const noexcept { return met.load(); }

    /** What a test of a deliberate assertion checks: JUCE asserts in debug builds only, so
        there at least one must have been met; a release build checks the behaviour alone. */
    bool sawOneIfDebugBuild() const noexcept;

private:
    friend struct Watch;
    std::atomic<int> met { 0 };
    ScopedExpected* const outer;

    ScopedExpected (const ScopedExpected&) = delete;
    ScopedExpected& operator= (const ScopedExpected&) = delete;
};
}
