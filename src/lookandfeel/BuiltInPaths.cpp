/*
 * Ties each BuiltInPath to a resource name through one table and lists the shapes in table order.
 * A shape is parsed from the embedded "<name>.path" resource on its first request and kept in a
 * process-wide map behind a mutex. Every later request returns a copy of the kept path.
 */
#include "lookandfeel/BuiltInPaths.h"
#include "lookandfeel/BuiltInResources.h"

#include <map>
#include <mutex>

namespace corvel
{
namespace
{
    struct Entry
    {
        BuiltInPath path;
        const char* name;
    };

    // This table is the only link between enum values and names; a value left out of it makes
    // getBuiltInPathName assert.
    const Entry entries[] = {
        { BuiltInPath::tick, "tick" },
        { BuiltInPath::headerArrow, "headerArrow" },
        { BuiltInPath::chooserArrow, "chooserArrow" },
        { BuiltInPath::dragHandle, "dragHandle" },
        { BuiltInPath::lowPass, "lowPass" },
        { BuiltInPath::highPass, "highPass" },
        { BuiltInPath::bandPass, "bandPass" },
        { BuiltInPath::comb, "comb" },
        { BuiltInPath::folder, "folder" },
        { BuiltInPath::close, "close" },
        { BuiltInPath::clearCross, "clearCross" },
        { BuiltInPath::waveCrusherSettings, "waveCrusherSettings" },
        { BuiltInPath::gear, "gear" },
        { BuiltInPath::freqMode, "freqMode" },
        { BuiltInPath::minus, "minus" },
        { BuiltInPath::threeBars, "threeBars" },
        { BuiltInPath::stereo, "stereo" },
        { BuiltInPath::enlarge, "enlarge" },
        { BuiltInPath::sine, "sine" },
        { BuiltInPath::square, "square" },
        { BuiltInPath::triangle, "triangle" },
        { BuiltInPath::randomSteps, "randomSteps" },
        { BuiltInPath::ramp, "ramp" },
        { BuiltInPath::stateA, "stateA" },
        { BuiltInPath::stateB, "stateB" },
        { BuiltInPath::copy, "copy" },
        { BuiltInPath::randomise, "randomise" },
        { BuiltInPath::undo, "undo" },
        { BuiltInPath::redo, "redo" },
        { BuiltInPath::productLogo, "productLogo" },
        { BuiltInPath::makerLogo, "makerLogo" },
        { BuiltInPath::themeSwitch, "themeSwitch" },
        { BuiltInPath::midi, "midi" },
        { BuiltInPath::freezer, "freezer" },
        { BuiltInPath::preferences, "preferences" },
        { BuiltInPath::search, "search" },
        { BuiltInPath::plus, "plus" },
        { BuiltInPath::wasteBin, "wasteBin" },
    };
}

const char* getBuiltInPathName (BuiltInPath path)
{
    for (auto& e : entries)
        if (e.path == path)
            return e.name;

    jassertfalse;
    return "";
}

const std::vector<BuiltInPath>& getAllBuiltInPaths()
{
    // Built once, on the first call, in table order; the initialisation of a function-local static
    // runs only once, even when several threads call this at the same time.
    static const std::vector<BuiltInPath> all = []
    {
        std::vector<BuiltInPath> paths;
        for (auto& e : entries)
            paths.push_back (e.path);
        return paths;
    }();

    return all;
}

juce::Path loadBuiltInPath (BuiltInPath which)
{
    // Each shape is parsed once per process: an editor asks for some shapes dozens of times
    // while it opens (every colour change of the footer rebuilds its icon buttons).
    struct Parsed
    {
        // JUCE counts live paths in a static of its own and reports those still alive when it
        // goes: made here first, it goes after this cache, which then leaves none behind.
        Parsed() { juce::Path madeBeforeTheCache; }

        std::mutex lock;
        std::map<BuiltInPath, juce::Path> paths;
    };

    static Parsed parsed;
    // The lock covers both the lookup and the parse, so two threads asking for the same shape
    // parse it once.
    const std::lock_guard<std::mutex> sl (parsed.lock);

    if (const auto found = parsed.paths.find (which); found != parsed.paths.end())
        return found->second;

    juce::Path path;
    auto resource = findBuiltInResource ((juce::String (getBuiltInPathName (which)) + ".path").toRawUTF8());

    // A missing resource leaves the path empty, and the empty path is kept too, so the lookup is
    // not repeated.
    if (resource.data != nullptr)
        path.loadPathFromData (resource.data, resource.size);

    // The caller gets a copy of the path kept in the map.
    return parsed.paths.emplace (which, std::move (path)).first->second;
}
}
