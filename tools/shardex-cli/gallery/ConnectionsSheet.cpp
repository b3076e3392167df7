#include "gallery/CaptionedShotsSheet.h"
#include "gallery/SheetSupport.h"
#include "editor/ShardexEditor.h"
#include "engine/ShardexLocalisedStringsManager.h"
#include "engine/ShardexProcessor.h"
#include "modulation_ui/ComponentListContainer.h"
#include "modulation_ui/ModConnectionComp.h"
#include "modulation_ui/ModConnectionCreationComp.h"
#include "panels/ModuleColours.h"

namespace gallery
{
namespace
{
namespace ids = qz::ModulationIds;

/** Connections of every kind: on and off, into module parameters and into step levels, the
    widest figures, and the empty one a new instance starts with (kept last). */
void addSampleConnections (qz::ModulationMatrix& matrix)
{
    struct Sample
    {
        const char* source;
        const char* destination;
        double depth, panning;
        bool active;
    };

    const Sample samples[] = {
        { "LfoProcessor0", "bitCrusherDrive", 0.5, -0.25, true },
        { "StepSequencerProcessor0", "stepSequencer1StepGain5L", -0.3, 0.0, true },
        { "MacroProcessor1", "freqProcessorInharmonicity", 1.0, 0.3, false },
        { "EnvProcessor0", "OutputFilterFreq", 0.0025, 0.0, true },
        { "LfoProcessor2", "dry", -1.0, 1.0, false },
        { "StepSequencerProcessor1", "waveCrusherMorph", 0.0999, -1.0, true },
    };

    auto& tree = matrix.getTree();
    const auto placeholder = tree.getChild (tree.getNumChildren() - 1);
    tree.removeChild (placeholder, nullptr);

    for (auto& s : samples)
    {
        juce::ValueTree connection (ids::connection);
        connection.setProperty (ids::source, s.source, nullptr);
        connection.setProperty (ids::destination, s.destination, nullptr);
        connection.setProperty (ids::depth, s.depth, nullptr);
        connection.setProperty (ids::panning, s.panning, nullptr);

        if (! s.active)
            connection.setProperty (ids::active, false, nullptr);

        tree.appendChild (connection, nullptr);
    }

    tree.appendChild (placeholder, nullptr);
}

/** The connection rows and the row that adds one, in a column of the list, where the editor
    shows them at its first width and a larger one, in both themes: each row's switch, source,
    destination in its group's colour, balance knob and depth, and the delete button of the
    rows switched off. */
class ConnectionsSheet : public CaptionedShotsSheet
{
public:
    explicit ConnectionsSheet (ShardexProcessor& processor) : CaptionedShotsSheet (true)
    {
        struct Size { int editorWidth, rowWidth, rowHeight; };

        for (auto dark : { true, false })
            for (auto size : { Size { 1100, 342, 29 }, Size { 1600, 498, 42 } })
                addColumn (processor, dark, size.editorWidth, size.rowWidth, size.rowHeight);

        fitToShots (600);
    }

private:
    void addColumn (ShardexProcessor& processor, bool dark, int editorWidth, int rowWidth, int rowHeight)
    {
        auto& matrix = processor.getModulationMatrix();
        ShardexEditor editor (processor);
        editor.setTheme (dark);
        editor.setSize (editorWidth, juce::roundToInt ((double) editorWidth / editor.getFixedAspectRatio()));

        qz::ComponentListContainer column;
        std::vector<std::unique_ptr<juce::Component>> rows;
        const auto groups = moduleColours::makeDestinationGroups();

        for (const auto& connection : matrix.getTree())
        {
            auto row = std::make_unique<qz::ModConnectionComp> (processor, matrix, connection);
            row->setDestinationGroups (groups);
            row->setTint (rows.size() % 2 == 0 ? 0.1f : 0.07f);
            column.insertComponent (column.getNumItems(), row.get(), false);
            rows.push_back (std::move (row));
        }

        auto creation = std::make_unique<qz::ModConnectionCreationComp> (matrix);
        column.insertComponent (column.getNumItems(), creation.get(), false);
        rows.push_back (std::move (creation));

        // The column as the list lays it out, its rows put in place at once.
        const int indent = rowHeight / 4;
        editor.addAndMakeVisible (column);
        column.rowHeight = rowHeight;
        column.setBounds (16, editor.getHeight() / 2, rowWidth + 2 * indent, column.getWantedHeight());
        column.resized();
        editor.sendLookAndFeelChange();

        addShot ((dark ? "dark" : "light") + juce::String (" theme, editor ") + juce::String (editor.getWidth()) + " x "
                     + juce::String (editor.getHeight()) + ", rows of " + juce::String (rowWidth) + " x " + juce::String (rowHeight),
                 editor.createComponentSnapshot (column.getBounds(), true, 1.0f));

        rows.clear();
        editor.removeChildComponent (&column);
    }

};

const SheetRegistration registration ("connections", [] (SheetContext& context)
{
    auto processor = corvel::createPluginInstance<ShardexProcessor>();
    ShardexLocalisedStringsManager (nullptr).setLanguage (context.language);
    addSampleConnections (processor->getModulationMatrix());

    ConnectionsSheet sheet (*processor);
    return writePng (sheet, context.folder.getChildFile ("connections.png"));
});
}
}
