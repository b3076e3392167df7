#include "gallery/SheetSupport.h"
#include "editor/AboutComponent.h"
#include "editor/PluginWindowsHolder.h"
#include "editor/ShardexEditor.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/ShardexLookAndFeel.h"

namespace gallery
{
namespace
{
/** The about box over a 1100 x 579 editor in the product theme, and the preferences window and
    the overwrite confirmation as they open over that editor with the product's window sizes,
    each with a caption. */
class AuxiliaryWindowsSheet : public juce::Component
{
public:
    AuxiliaryWindowsSheet (ShardexProcessor& processor, int theme)
    {
        // The editor hands the holder its window-size factors and adds its preferences page.
        ShardexEditor editor (processor);
        auto& holder = editor.getWindowsHolder();
        editor.setSize (1000, 526);
        editor.setSize (1100, 579);

        ShardexLookAndFeel look;
        look.applyTheme (look, theme);
        qz::Shardex::AboutComponent about (processor);
        about.setLookAndFeel (&look);
        about.setSize (1100, 579);
        add ("About box", about);
        about.setLookAndFeel (nullptr);

        holder.showAboutAndPrefsWindow (true, 0);
        add ("Preferences", holder.getAboutAndPrefsTopWindow());

        holder.getOverwriteConfirmWindow().showWindow (true);
        add ("Overwrite confirmation", holder.getOverwriteConfirmWindow());

        setSize (1100 + 2 * margin, 2 * (captionHeight + margin) + images[0].getHeight()
                                        + juce::jmax (images[1].getHeight(), images[2].getHeight()) + margin);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (sheetBackground);
        g.setFont (fonts->regular.withHeight (15.0f));

        for (int i = 0; i < images.size(); ++i)
        {
            const auto& image = images.getReference (i);
            const auto at = positions[i];
            g.setColour (sheetText);
            g.drawText (captions[i], at.x, at.y - captionHeight, image.getWidth(), captionHeight, juce::Justification::centredLeft);
            g.setColour (sheetDimText);
            g.drawRect (juce::Rectangle<int> (at.x, at.y, image.getWidth(), image.getHeight()).expanded (1));
            g.drawImageAt (image, at.x, at.y);
        }
    }

private:
    void add (const juce::String& caption, juce::Component& c)
    {
        // The first image on its own line, the others side by side below it.
        const int y = images.isEmpty() ? margin + captionHeight : positions[0].y + images[0].getHeight() + margin + captionHeight;
        const int x = images.size() < 2 ? margin : positions.getLast().x + images.getLast().getWidth() + margin;
        captions.add (caption + juce::String (" (") + juce::String (c.getWidth()) + " x " + juce::String (c.getHeight()) + ")");
        images.add (c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f));
        positions.add ({ x, y });
    }

    static constexpr int margin = 20, captionHeight = 26;

    Fonts fonts;
    juce::StringArray captions;
    juce::Array<juce::Image> images;
    juce::Array<juce::Point<int>> positions;
};

const SheetRegistration auxiliaryWindowsSheetRegistration ("aux-windows", [] (SheetContext& context)
{
    auto processor = makeSheetProcessor (context);

    AuxiliaryWindowsSheet sheet (*processor, context.theme);
    return writePng (sheet, context.folder.getChildFile ("aux-windows.png"));
});
}
}
