#pragma once

#include "modulation/ModulationMatrix.h"

namespace shardex::test
{
/** A connection added through the matrix, as the interface adds one, without undo: an empty
    connection, then its source, parameter, depth and balance. */
inline juce::ValueTree connectThroughMatrix (qz::ModulationMatrix& matrix, const juce::String& source,
                                             const juce::String& destination, double depth, double panning)
{
    auto connection = matrix.addEmptyConnection();
    matrix.setConnectionProperty (connection, qz::ModulationIds::source, source, nullptr);
    matrix.setConnectionProperty (connection, qz::ModulationIds::destination, destination, nullptr);
    matrix.setConnectionProperty (connection, qz::ModulationIds::depth, depth, nullptr);
    matrix.setConnectionProperty (connection, qz::ModulationIds::panning, panning, nullptr);
    return connection;
}
}
