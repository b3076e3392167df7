#include "gallery/CaptionedShotsSheet.h"
#include "gallery/SheetSupport.h"
#include "editor/ShardexEditor.h"
#include "engine/ShardexProcessor.h"

namespace gallery
{
namespace
{
/** The product's window in the gallery's theme with the modulation area shown and hidden, at
    the width it opens with and at its smallest size, each with its size as a caption. The
    editor is built as the host builds it, without its creator's update check. */
class ProductEditorSheet : public CaptionedShotsSheet
{
public:
    ProductEditorSheet (ShardexProcessor& processor, int theme) : CaptionedShotsSheet (true)
    {
        struct Shot { int width; bool showing; };

        for (auto shot : { Shot { 1100, true }, Shot { 1100, false }, Shot { 300, true }, Shot { 300, false } })
        {
            ShardexEditor editor (processor);
            editor.setTheme (theme == 0);

            // Sized as the host's corner would: within the limits, in the area's proportions.
            const auto limits = editor.getEditorSizeLimits();
            auto& constrainer = editor.getSizeConstrainer();
            constrainer.setSizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);
            editor.setShowingModulations (shot.showing);
            editor.setSize (shot.width, juce::roundToInt (shot.width / editor.getFixedAspectRatio()));
            constrainer.checkComponentBounds (&editor);
            juce::Desktop::getInstance().getAnimator().cancelAnimation (&editor.getShowModulationsButton(), true);

            addShot (juce::String (editor.getWidth()) + " x " + juce::String (editor.getHeight())
                         + (shot.showing ? ", modulation area shown" : ", modulation area hidden"),
                     editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f));
        }

        fitToShots (1100);
    }
};

const SheetRegistration productEditorSheetRegistration ("product-editor", [] (SheetContext& context)
{
    auto processor = makeSheetProcessor (context);

    ProductEditorSheet sheet (*processor, context.theme);
    return writePng (sheet, context.folder.getChildFile ("product-editor.png"));
});
}
}
