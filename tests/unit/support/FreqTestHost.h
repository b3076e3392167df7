#pragma once

#include "unit/support/BareProcessor.h"

#include "core/PluginProcessor.h"
#include "engine/FreqProcessor.h"
#include "modulation/ModulationMatrix.h"

namespace shardex::test
{
/** The smallest framework processor that owns a modulation matrix and a frequency processor,
    for tests and benchmarks of the block on its own. Construct it inside ScopedTestFolders (or
    with the settings folders redirected): the framework writes its settings file. */
class FreqTestHost : public BareProcessor
{
public:
    FreqTestHost() : freq (*this, matrix) {}

    /** Sets a parameter of the block by its ID suffix ("FreqShiftFreq") to a real value. */
    void setFreqParameter (const juce::String& suffix, float realValue)
    {
        if (auto* p = getParameterTree().getParameter ("freqProcessor" + suffix))
            p->setValueNotifyingHost (p->convertTo0to1 (realValue));
        else
            jassertfalse;
    }

    FreqProcessor freq;
};
}
