#include "gallery/SheetSupport.h"
#include "editor/ShardexEditor.h"
#include "engine/ShardexLocalisedStringsManager.h"
#include "engine/ShardexProcessor.h"

namespace gallery
{
namespace
{
/** The product's window as it opens, and with the release notes of a newer version over it
    at a few sizes, each with its size as a caption. The editor is built as the host builds
    it, without its creator's update check, so the sheet asks no server. */
class EditorSheet : public juce::Component
{
public:
    explicit EditorSheet (ShardexProcessor& processor)
    {
        struct Shot { int width, height; bool notes; };

        for (auto shot : { Shot { 1100, 579, false }, Shot { 1100, 579, true }, Shot { 800, 421, true }, Shot { 500, 263, true } })
        {
            ShardexEditor editor (processor);
            editor.setSize (shot.width, shot.height);

            if (shot.notes)
            {
                auto& panel = editor.getChangeLogComponent();
                panel.setNotes ("Version 1.2.0\n\n- A wider wave-crusher\n- Presets load faster\n"
                                "- Fixed: the limiter's release at 96 kHz");
                panel.setVisible (true);
            }

            captions.add (juce::String (shot.width) + " x " + juce::String (shot.height)
                          + (shot.notes ? ", release notes open" : ", as it opens"));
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

            // The editor paints no background of its own: a frame shows where it ends.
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

const SheetRegistration registration ("editor", [] (SheetContext& context)
{
    auto processor = corvel::createPluginInstance<ShardexProcessor>();

    // The processor installed the language of its settings: the sheet's language again,
    // without writing it into any settings.
    ShardexLocalisedStringsManager (nullptr).setLanguage (context.language);

    EditorSheet sheet (*processor);
    return writePng (sheet, context.folder.getChildFile ("editor.png"));
});
}
}
