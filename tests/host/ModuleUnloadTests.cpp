// A host that closes the last instance while a preset read is under way and then unloads the
// plug-in: the read, let go at the close, returns later into the module. The plug-in asks for
// its module to stay loaded for that; a bare LV2 host (shardex_unloading_lv2_host) runs it in a
// process of its own, once as it is and once with that request withheld, which shows that the
// module really goes and what the request saves the process from.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
/** How the host's process ended, and what it printed (on both its outputs). */
struct Ending
{
    bool exited = false;
    int exitCode = -1;
    int signal = 0;
    std::string output;
};

Ending runHost (bool withholdModulePin)
{
    const auto presets = juce::File (juce::String (::getenv ("XDG_DATA_HOME"))).getChildFile ("Quenby/Shardex/presets");
    presets.deleteRecursively();

    for (auto* name : { "Air", "Held", "Tape" })
    {
        const auto file = presets.getChildFile ("Bank/" + juce::String (name) + ".qzpreset");
        EXPECT_TRUE (file.getParentDirectory().createDirectory() && file.replaceWithText ("<Shardex><PARAMS dry=\"-6\"/></Shardex>"));
    }

    ::setenv ("SHARDEX_SLOW_READS_MS", "held", 1);
    ::setenv ("SHARDEX_SLOW_READS_NAMED", "Held.", 1);
    ::setenv ("LD_PRELOAD", SHARDEX_SLOW_READS_LIBRARY, 1);

    if (withholdModulePin)
        ::setenv ("SHARDEX_WITHHOLD_MODULE_PIN", "1", 1);

    int out[2];
    Ending ending;

    if (::pipe (out) != 0)
        return ending;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2 (&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose (&actions, out[0]);
    char* arguments[] { const_cast<char*> (SHARDEX_UNLOADING_LV2_HOST_PATH), const_cast<char*> (SHARDEX_UNLOADABLE_LV2_PATH),
                        const_cast<char*> ("2"), nullptr };
    pid_t child = 0;
    const auto spawned = posix_spawn (&child, SHARDEX_UNLOADING_LV2_HOST_PATH, &actions, nullptr, arguments, environ) == 0;
    posix_spawn_file_actions_destroy (&actions);
    ::close (out[1]);
    ::unsetenv ("LD_PRELOAD");
    ::unsetenv ("SHARDEX_WITHHOLD_MODULE_PIN");

    if (! spawned)
    {
        ::close (out[0]);
        return ending;
    }

    // Its output until it ends, for two minutes at most.
    const auto deadline = juce::Time::getMillisecondCounter() + 120000;
    char buffer[512];

    for (;;)
    {
        pollfd readable { out[0], POLLIN, 0 };

        if (juce::Time::getMillisecondCounter() > deadline)
        {
            ::kill (child, SIGKILL);
            ending.output += "(killed: it did not end within two minutes)\n";
            break;
        }

        if (::poll (&readable, 1, 100) <= 0)
            continue;

        const auto got = ::read (out[0], buffer, sizeof (buffer));

        if (got <= 0)
            break;

        ending.output.append (buffer, (size_t) got);
    }

    ::close (out[0]);
    int status = 0;
    ::waitpid (child, &status, 0);
    ending.exited = WIFEXITED (status);
    ending.exitCode = ending.exited ? WEXITSTATUS (status) : -1;
    ending.signal = WIFSIGNALED (status) ? WTERMSIG (status) : 0;
    return ending;
}
}

TEST (ModuleUnload, TheProcessOutlivesAModuleUnloadedWhileAReadLetGoIsUnderWay)
{
    const auto ending = runHost (false);
    EXPECT_TRUE (ending.exited) << "signal " << ending.signal << "\n" << ending.output;
    EXPECT_EQ (ending.exitCode, 0) << ending.output;
    EXPECT_NE (ending.output.find ("the read ended"), std::string::npos) << ending.output;

    for (auto* complaint : { "JUCE Assertion failure", "Leaked objects detected" })
        EXPECT_EQ (ending.output.find (complaint), std::string::npos) << ending.output;
}

// The same run with the plug-in's request to stay loaded withheld: the module goes at once, and
// the read returns into code that is no longer there.
TEST (ModuleUnload, WithoutItsPinTheModuleGoesAndTheReadReturnsIntoNothing)
{
    const auto ending = runHost (true);
    EXPECT_NE (ending.output.find ("module still mapped: no"), std::string::npos) << ending.output;
    EXPECT_FALSE (ending.exited) << ending.output;
    EXPECT_TRUE (ending.signal == SIGSEGV || ending.signal == SIGBUS || ending.signal == SIGILL) << "signal " << ending.signal;
}
