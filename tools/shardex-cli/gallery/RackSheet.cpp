#include "gallery/CaptionedShotsSheet.h"
#include "gallery/SheetSupport.h"
#include "editor/ShardexEditor.h"
#include "engine/ShardexLocalisedStringsManager.h"
#include "panels/ShardexMainComponent.h"
#include "plugin/ShardexPlugin.h"

namespace gallery
{
namespace
{
/** The rack of the process blocks as a 1100 x 579 editor of the gallery's theme shows it, in
    each of the six orders the processor can hold, each reached as a restored order reaches
    the rack (the rack follows the order's listeners). */
class RackSheet : public CaptionedShotsSheet
{
public:
    RackSheet (ShardexProcessor& processor, int theme) : CaptionedShotsSheet (true)
    {
        ShardexEditor editor (processor);
        editor.setTheme (theme == 0);
        editor.setShowingModulations (true);
        editor.setSize (1100, 579);
        auto& rack = editor.getMainPanel().getRack();
        auto& order = processor.getProcessOrder();
        const char* const names[] = { "bit-crusher", "frequency processor", "wave-crusher" };

        for (auto blocks : { juce::Array<int> { 0, 2, 1 }, { 0, 1, 2 }, { 1, 0, 2 }, { 1, 2, 0 }, { 2, 0, 1 }, { 2, 1, 0 } })
        {
            order.set (blocks);
            order.getState().sendStateChanged();
            rack.resized();  // every item in its cell at once, as when its slide has ended

            juce::StringArray caption;

            for (auto block : order.get())
                caption.add (names[block]);

            addShot (caption.joinIntoString (", ") + " (" + rack.getItemIDs().joinIntoString (" ") + "): "
                         + juce::String (rack.getWidth()) + " x " + juce::String (rack.getHeight()),
                     rack.createComponentSnapshot (rack.getLocalBounds(), true, 1.0f));
        }

        fitToShots (rack.getWidth());
    }
};

const SheetRegistration rackSheetRegistration ("rack", [] (SheetContext& context)
{
    auto processor = corvel::createPluginInstance<ShardexPlugin>();
    ShardexLocalisedStringsManager (nullptr).setLanguage (context.language);

    RackSheet sheet (*processor, context.theme);
    return writePng (sheet, context.folder.getChildFile ("rack.png"));
});
}
}
