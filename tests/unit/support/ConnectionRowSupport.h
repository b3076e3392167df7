#pragma once

#include "unit/support/ControlTestSupport.h"

#include "lookandfeel/ShardexLookAndFeel.h"
#include "modulation/ModulationMatrix.h"
#include "modulation/ValueTreeObjectList.h"
#include "modulation_ui/ModConnectionComp.h"
#include "panels/ModuleColours.h"

namespace shardex::test
{
/** Rows for the connections of a matrix tree, made and deleted as its children come and go
    (as the modulation list keeps them), each with the product's destination groups, laid out
    one under the other inside a holder. */
class ConnectionRows : public arbor::ValueTreeObjectList<qz::ModConnectionComp>
{
public:
    ConnectionRows (corvel::PluginProcessor& p, qz::ModulationMatrix& m, juce::Component& rowHolder,
                    juce::Point<int> rowSize = { 360, 29 })
        : arbor::ValueTreeObjectList<qz::ModConnectionComp> (m.getTree()), processor (p), matrix (m),
          holder (rowHolder), size (rowSize)
    {
        rebuildObjects();
        layOut();
    }

    ~ConnectionRows() override { deleteAllObjects(); }

    int getNumRows() const noexcept { return objects.size(); }
    qz::ModConnectionComp& operator[] (int index) const { return *objects[index]; }

    /** The row of the connection, or null. */
    qz::ModConnectionComp* rowOf (const juce::ValueTree& connection) const
    {
        const auto index = indexOfObjectFor (connection);
        return index >= 0 ? objects[index] : nullptr;
    }

    bool isSuitableType (const juce::ValueTree& tree) const override { return tree.hasType (qz::ModulationIds::connection); }

    qz::ModConnectionComp* createNewObject (const juce::ValueTree& tree) override
    {
        auto* row = new qz::ModConnectionComp (processor, matrix, tree);
        row->setDestinationGroups (moduleColours::makeDestinationGroups());
        row->setSize (size.x, size.y);
        holder.addAndMakeVisible (row);
        return row;
    }

    void deleteObject (qz::ModConnectionComp* row) override
    {
        delete row;
        layOut();
    }

    void newObjectAdded (qz::ModConnectionComp*) override { layOut(); }
    void objectRemoved (qz::ModConnectionComp*) override {}
    void objectOrderChanged() override { layOut(); }

private:
    void layOut()
    {
        for (int i = 0; i < objects.size(); ++i)
            objects[i]->setTopLeftPosition (0, i * size.y);
    }

    corvel::PluginProcessor& processor;
    qz::ModulationMatrix& matrix;
    juce::Component& holder;
    juce::Point<int> size;
};

/** A connection of the matrix tree, appended without undo: a source and parameter pair, depth
    and balance, and "active" only when given. */
inline juce::ValueTree addConnection (qz::ModulationMatrix& matrix, const juce::String& source, const juce::String& destination,
                                      double depth, double panning)
{
    juce::ValueTree connection (qz::ModulationIds::connection);
    connection.setProperty (qz::ModulationIds::source, source, nullptr);
    connection.setProperty (qz::ModulationIds::destination, destination, nullptr);
    connection.setProperty (qz::ModulationIds::depth, depth, nullptr);
    connection.setProperty (qz::ModulationIds::panning, panning, nullptr);
    matrix.getTree().appendChild (connection, nullptr);
    return connection;
}

/** The product processor with rows for its connections, in the product look (rows 360 x 29). */
struct ConnectionRowRig
{
    ConnectionRowRig()
    {
        holder.setLookAndFeel (&look);
        holder.setSize (400, 600);
        rows = std::make_unique<ConnectionRows> (*rig.processor, matrix, holder);
    }

    ~ConnectionRowRig()
    {
        rows.reset();
        holder.setLookAndFeel (nullptr);
    }

    qz::ModConnectionComp& rowOf (const juce::ValueTree& connection) const
    {
        auto* row = rows->rowOf (connection);
        jassert (row != nullptr);
        return *row;
    }

    /** LFO 1 into the bit-crusher's drive at half depth, a quarter to the left, "active" unset. */
    juce::ValueTree addFixtureConnection() { return addConnection (matrix, "LfoProcessor0", "bitCrusherDrive", 0.5, -0.25); }

    float internalValue() const { return rig.processor->getInternalParam()->getValue(); }

    ControlRig rig;
    qz::ModulationMatrix& matrix = rig.processor->getModulationMatrix();
    ShardexLookAndFeel look;
    juce::Component holder;
    std::unique_ptr<ConnectionRows> rows;
};
}
