#include "unit/support/JuceAssertionWatch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <streambuf>
#include <string>

namespace shardex::test::juceassertions
{
/** Passes what is printed on to std::cerr's own buffer line by line, each thread's lines
    apart, and looks at each line. Never destroyed: JUCE's leak detector prints as the program
    ends. */
struct Watch final : std::streambuf
{
    static constexpr const char* marker = "JUCE Assertion failure";

    explicit Watch (std::streambuf* out) : passedTo (out) {}

    static Watch*& installed()
    {
        static Watch* watch = nullptr;
        return watch;
    }

    std::streambuf* const passedTo;
    std::mutex writing;
    std::atomic<ScopedExpected*> expected { nullptr };
    // While a GoogleTest run goes on, an assertion fails its test; else it ends the process.
    std::atomic<bool> testsRunning { false };

protected:
    std::streamsize xsputn (const char* text, std::streamsize length) override
    {
        for (std::streamsize i = 0; i < length; ++i)
        {
            if (text[i] != '\n')
            {
                pending() += text[i];
                continue;
            }

            std::string line;
            line.swap (pending());
            finish (line);
        }

        return length;
    }

    int_type overflow (int_type c) override
    {
        if (traits_type::eq_int_type (c, traits_type::eof()))
            return traits_type::not_eof (c);

        const auto character = traits_type::to_char_type (c);
        xsputn (&character, 1);
        return c;
    }

    // std::cerr flushes after every output, before the end of the line it is writing: a part of
    // a line goes on then, unless it may still become an assertion's line.
    int sync() override
    {
        if (! pending().empty() && pending().find ("JUCE") == std::string::npos)
        {
            std::string part;
            part.swap (pending());
            passOn (part);
        }

        const std::lock_guard<std::mutex> guard (writing);
        return passedTo->pubsync();
    }

private:
    static std::string& pending()
    {
        thread_local std::string line;
        return line;
    }

    void passOn (const std::string& text)
    {
        const std::lock_guard<std::mutex> guard (writing);
        passedTo->sputn (text.data(), (std::streamsize) text.size());
    }

    void finish (const std::string& line)
    {
        const auto at = line.find (marker);

        if (at == std::string::npos)
            return passOn (line + "\n");

        if (auto* scope = expected.load())
        {
            // Shown, but not as a failure (the test scripts look for the marker).
            ++scope->met;
            return passOn ("Expected JUCE assertion" + line.substr (at + std::strlen (marker)) + "\n");
        }

        passOn (line + "\n");

        if (testsRunning.load())
        {
            ADD_FAILURE() << line << " (a test that breaks a rule on purpose expects it with juceassertions::ScopedExpected)";
            return;
        }

        std::fprintf (stderr, "%s while no test ran: the program fails\n", line.c_str());
        std::fflush (nullptr);
        std::_Exit (1);
    }
};

namespace
{
    struct RunListener final : ::testing::EmptyTestEventListener
    {
        void OnTestProgramStart (const ::testing::UnitTest&) override { Watch::installed()->testsRunning = true; }
        void OnTestProgramEnd (const ::testing::UnitTest&) override { Watch::installed()->testsRunning = false; }
    };
}

void watch()
{
    auto*& installed = Watch::installed();

    if (installed == nullptr)
    {
        installed = new Watch (std::cerr.rdbuf());
        std::cerr.rdbuf (installed);
    }
}

void watchGoogleTests()
{
    watch();
    ::testing::UnitTest::GetInstance()->listeners().Append (new RunListener());
}

ScopedExpected::ScopedExpected() : outer (Watch::installed() != nullptr ? Watch::installed()->expected.exchange (this) : nullptr)
{
}

ScopedExpected::~ScopedExpected()
{
    if (auto* watch = Watch::installed())
        watch->expected = outer;
}

bool ScopedExpected::sawOneIfDebugBuild() const noexcept
{
   #ifdef NDEBUG
    return true;
   #else
    return count() > 0;
   #endif
}
}
