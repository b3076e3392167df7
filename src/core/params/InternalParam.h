#pragma once

namespace corvel
{
/** The ID of the hidden state-change parameter (PluginProcessor::createAndAddInternalParam),
    which the processor moves so that a host marks its project as changed: its moves are no
    edit of a preset. */
inline constexpr const char* internalParamId = "internalParam";
}
