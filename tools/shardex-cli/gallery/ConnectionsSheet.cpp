#include "gallery/CaptionedShotsSheet.h"
#include "gallery/SheetSupport.h"
#include "editor/ShardexEditor.h"
#include "engine/ShardexLocalisedStringsManager.h"
#include "modulation_ui/ModulationsComponent.h"
#include "modulation_ui/ModulatorsGallery.h"
#include "modulation_ui/ModulatorThumbnail.h"
#include "panels/BitCrusherComponent.h"
#include "panels/ModulationMenu.h"
#include "panels/ShardexMainComponent.h"
#include "plugin/ShardexPlugin.h"

namespace gallery
{
namespace
{
namespace ids = qz::ModulationIds;

/** A dozen connections of every kind: on and off, into module parameters and into step
    levels, the widest figures, and the empty one a new instance starts with (kept last). */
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
        { "LfoProcessor1", "InputFilterFreq", 0.25, 0.0, true },
        { "MacroProcessor0", "stepSequencer1StepGain12L", 0.75, 0.5, true },
        { "EnvProcessor0", "bitCrusherCrush", -0.5, -0.5, false },
        { "LfoProcessor0", "freqProcessorFreqShiftFreq", 0.099, 0.0, true },
        { "MacroProcessor2", "wet", 0.6, 0.1, true },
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

/** The modulation area as the editor shows it with a dozen connections, at its first width
    and a larger one, in both themes: the first five entries in the left column, the rest in
    the right one, which scrolls; each row's switch, source, destination in its group's
    colour, balance knob and depth, the delete button of the rows switched off, and the
    creation row, last, once the right column is scrolled down. Then, in both themes, rows
    added while the editor is open, which look as those made as it opened, with the right
    column scrolled as the new rows left it. */
class ConnectionsSheet : public CaptionedShotsSheet
{
public:
    ConnectionsSheet (ShardexProcessor& processor, ShardexProcessor& processorForAdding) : CaptionedShotsSheet (true)
    {
        for (auto dark : { true, false })
            for (auto width : { 1100, 1600 })
                addArea (processor, dark, width);

        for (auto dark : { true, false })
            addRowsAddedWhileOpen (processorForAdding, dark);

        fitToShots (1600);
    }

private:
    /** Eight connections at first, then one row added each way a musician adds one: a
        modulator dropped on a knob, the right-click menu, the creation row, and a removal
        undone. */
    void addRowsAddedWhileOpen (ShardexProcessor& processor, bool dark)
    {
        auto& matrix = processor.getModulationMatrix();
        auto& tree = matrix.getTree();
        auto& undo = processor.getUndoManager();
        tree.removeAllChildren (nullptr);

        for (int i = 0; i < 8; ++i)
            matrix.addModulation (matrix.getSourceNames()[i], matrix.getDestinationIDs()[i]);

        undo.clearUndoHistory();
        ShardexEditor editor (processor);
        editor.setTheme (dark);
        editor.setShowingModulations (true);
        editor.setSize (1100, juce::roundToInt (1100.0 / editor.getFixedAspectRatio()));

        auto& main = editor.getMainPanel();
        auto& area = main.getModulationsPanel();
        auto& handle = area.getGallery().getModulator (2)->getDragHandle();
        main.getBitCrusherPanel().getCrushKnob().itemDropped ({ juce::var (matrix.getSourceNames()[2]), &handle, {} });
        main.getModulationMenu().applyChoice (1, main.getBitCrusherPanel().getDownsampleKnob().getDestination().paramID);
        auto& creation = area.getConnections().getCreationRow();
        creation.mouseDown (makeMouseEvent (creation, juce::ModifierKeys::leftButtonModifier));
        undo.beginNewTransaction();
        matrix.removeConnection (tree.getChild (1));
        undo.beginNewTransaction();
        undo.undo();

        area.resized();
        auto& gallery = area.getGallery();

        for (int i = 0; i < gallery.getNumModulators(); ++i)
            gallery.getThumbnail (i)->updateOnTick();

        const auto caption = (dark ? "dark" : "light")
                             + juce::String (" theme, editor 1100, eight connections and four rows added while it is open")
                             + " (a drop, the right-click menu, the creation row, an undone removal)";
        addShot (caption, area.createComponentSnapshot (area.getLocalBounds(), true, 1.0f));
    }

    void addArea (ShardexProcessor& processor, bool dark, int editorWidth)
    {
        ShardexEditor editor (processor);
        editor.setTheme (dark);
        editor.setShowingModulations (true);
        editor.setSize (editorWidth, juce::roundToInt ((double) editorWidth / editor.getFixedAspectRatio()));

        auto& area = editor.getMainPanel().getModulationsPanel();
        auto& connections = area.getConnections();

        // Every row in its place at once, as after the list's animations; the thumbnails'
        // pictures as the editor's first tick takes them.
        area.resized();
        auto& gallery = area.getGallery();

        for (int i = 0; i < gallery.getNumModulators(); ++i)
            gallery.getThumbnail (i)->updateOnTick();

        const auto caption = (dark ? "dark" : "light") + juce::String (" theme, editor ") + juce::String (editor.getWidth())
                             + " x " + juce::String (editor.getHeight()) + ", modulation area "
                             + juce::String (area.getWidth()) + " x " + juce::String (area.getHeight());
        addShot (caption, area.createComponentSnapshot (area.getLocalBounds(), true, 1.0f));

        if (editorWidth == 1100)
            addDestinationMenus (connections, caption);

        auto& right = connections.getRightViewport();
        right.setViewPosition (0, right.getViewedComponent()->getHeight());
        addShot (caption + ", right column scrolled down", area.createComponentSnapshot (area.getLocalBounds(), true, 1.0f));
    }

    /** The destination menu of the row into a step level, as the box opens it: its groups,
        the sequencers' group with the second sequencer's steps, and the groups of the longest
        names (the frequency processor's and the LFOs'). */
    void addDestinationMenus (qz::ConnectionColumns& connections, const juce::String& caption)
    {
        auto& box = connections.getRow (1)->getDestinationBox();
        auto& look = box.getLookAndFeel();
        const auto& menu = *box.getRootMenu();
        juce::Array<juce::Image> menus;

        auto subMenuOf = [] (const juce::PopupMenu& m, int index) -> const juce::PopupMenu*
        {
            int i = 0;

            for (juce::PopupMenu::MenuItemIterator it (m); it.next(); ++i)
                if (i == index)
                    return it.getItem().subMenu.get();

            return nullptr;
        };

        menus.add (drawMenu (look, menu, box.getWidth(), box.getHeight(), {}));

        // Top-level entries: the filters, Bitcrush, Wavecrush, Freq Processor, ..., LFOs, SEQs.
        for (int index : { 3, 7, 8 })
        {
            const auto* group = subMenuOf (menu, index);

            if (group == nullptr)
                continue;

            menus.add (drawMenu (look, *group, box.getWidth(), box.getHeight(), {}));

            // The second sequencer's steps, which the row's step level is one of.
            const juce::PopupMenu* nested = nullptr;

            for (juce::PopupMenu::MenuItemIterator it (*group); it.next();)
                if (it.getItem().subMenu != nullptr)
                    nested = it.getItem().subMenu.get();

            if (nested != nullptr)
                menus.add (drawMenu (look, *nested, box.getWidth(), box.getHeight(), {}));
        }

        int width = 0, height = 0;

        for (auto& image : menus)
        {
            width += image.getWidth() + 8;
            height = juce::jmax (height, image.getHeight());
        }

        juce::Image sideBySide (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true);
        juce::Graphics g (sideBySide);
        int x = 0;

        for (auto& image : menus)
        {
            g.drawImageAt (image, x, 0);
            x += image.getWidth() + 8;
        }

        addShot (caption + ", the destination menu of the second row and the submenus of Freq Processor, LFOs and SEQs",
                 sideBySide);
    }
};

const SheetRegistration connectionsSheetRegistration ("connections", [] (SheetContext& context)
{
    auto processor = corvel::createPluginInstance<ShardexPlugin>();
    auto processorForAdding = corvel::createPluginInstance<ShardexPlugin>();
    ShardexLocalisedStringsManager (nullptr).setLanguage (context.language);
    addSampleConnections (processor->getModulationMatrix());

    ConnectionsSheet sheet (*processor, *processorForAdding);
    return writePng (sheet, context.folder.getChildFile ("connections.png"));
});
}
}
