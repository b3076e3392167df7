#include "gallery/SheetSupport.h"
#include "editor/ShardexEditor.h"
#include "engine/ShardexLocalisedStringsManager.h"
#include "engine/ShardexProcessor.h"

namespace gallery
{
namespace
{
/** The product's window in the gallery's theme with the modulation area shown and hidden, at
    the width it opens with and at its smallest size, each with its size as a caption. The
    editor is built as the host builds it, without its creator's update check. */
class ProductEditorSheet : public juce::Component
{
public:
    ProductEditorSheet (ShardexProcessor& processor, int theme)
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

            captions.add (juce::String (editor.getWidth()) + " x " + juce::String (editor.getHeight())
                          + (shot.showing ? ", modulation area shown" : ", modulation area hidden"));
            images.add (editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f));
        }

        int height = margin;

        for (auto& image : images)
            height += captionHeight + image.getHeight() + margin;

        setSize (1100 + 2 * margin, height);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (sheetBackground);
        int y = margin;

        for (int i = 0; i < images.size(); ++i)
        {
            g.setColour (sheetText);
            g.setFont (fonts->regular.withHeight (15.0f));
            g.drawText (captions[i], margin, y, getWidth() - 2 * margin, captionHeight, juce::Justification::centredLeft);
            y += captionHeight;

            const auto& image = images.getReference (i);
            g.setColour (sheetDimText);
            g.drawRect (juce::Rectangle<int> (margin, y, image.getWidth(), image.getHeight()).expanded (1));
            g.drawImageAt (image, margin, y);
            y += image.getHeight() + margin;
        }
    }

private:
    static constexpr int margin = 20, captionHeight = 26;

    Fonts fonts;
    juce::StringArray captions;
    juce::Array<juce::Image> images;
};

const SheetRegistration registration ("product-editor", [] (SheetContext& context)
{
    auto processor = corvel::createPluginInstance<ShardexProcessor>();

    // The processor installed the language of its settings: the sheet's language again,
    // without writing it into any settings.
    ShardexLocalisedStringsManager (nullptr).setLanguage (context.language);

    ProductEditorSheet sheet (*processor, context.theme);
    return writePng (sheet, context.folder.getChildFile ("product-editor.png"));
});
}
}
