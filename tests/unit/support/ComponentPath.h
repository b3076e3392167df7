#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

namespace shardex::test
{
/** The component's path from its top-level parent, for a failure message: each step its
    name or ID where set, else its class and its index among its siblings. */
inline juce::String describeComponentPath (const juce::Component& c)
{
    auto step = [] (const juce::Component& p)
    {
        if (p.getName().isNotEmpty())
            return "\"" + p.getName() + "\"";

        if (p.getComponentID().isNotEmpty())
            return "#" + p.getComponentID();

        int status = 0;
        const char* mangled = typeid (p).name();
        char* readable = abi::__cxa_demangle (mangled, nullptr, nullptr, &status);
        juce::String name (status == 0 && readable != nullptr ? readable : mangled);
        std::free (readable);

        if (auto* parent = p.getParentComponent())
            name << "[" << parent->getIndexOfChildComponent (&p) << "]";

        return name;
    };

    juce::String path;

    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        path = step (*p) + (path.isEmpty() ? "" : " > " + path);

    return path;
}
}
