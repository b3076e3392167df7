#include "gallery/SheetSupport.h"
#include "core/presets/PresetFileManager.h"
#include "engine/ShardexLocalisedStringsManager.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/PluginWindowsLookAndFeel.h"
#include "presets_ui/PresetInfoComponent.h"
#include "presets_ui/PresetsBrowserTabbedComponent.h"
#include "presets_ui/PresetsTable.h"
#include "presets_ui/PresetsTableModel.h"
#include "presets_ui/RecentPresetsTableComponent.h"

#include <cstdlib>
#include <iterator>

namespace gallery
{
namespace
{
/** Points the plug-in's folders into a temporary folder while it lives, so the sheet shows
    sample presets of its own whatever the user's folders hold. */
class SamplePresetFolders
{
public:
    SamplePresetFolders()
    {
        for (auto* name : names)
            saved.add (std::getenv (name) != nullptr ? juce::String (std::getenv (name)) : juce::String());

        root.createDirectory();
        ::setenv ("XDG_CONFIG_HOME", root.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_DATA_HOME", root.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        ::setenv ("SHARDEX_SYSTEM_DATA_DIR", root.getChildFile ("system").getFullPathName().toRawUTF8(), 1);

        const auto user = root.getChildFile ("data/Quenby/Shardex/presets");
        const auto factory = root.getChildFile ("system/presets");
        write (factory.getChildFile ("Basics/Init.qzpreset"), {}, {});
        write (factory.getChildFile ("Basics/Broken Radio.qzpreset"), "Quenby", "Ring modulation at a low frequency.");
        write (factory.getChildFile ("Pads/Glass Bells.qzpreset"), "Quenby", "Bright harmonics over a soft wave-crusher.");
        write (user.getChildFile ("My Bank/Warm Pad.qzpreset"), "Ann",
               "Slow frequency shift over a crushed pad, the output filter half open.");
        write (user.getChildFile ("My Bank/Cold Lead.qzpreset"), {}, {});
        write (user.getChildFile ("MoonBank/Tides.qzpreset"), "Ann", "Two LFOs against each other.");
        write (user.getChildFile ("Live/Full Moon.qzpreset"), "Bo", {});
    }

    ~SamplePresetFolders()
    {
        for (int i = 0; i < (int) std::size (names); ++i)
            if (saved[i].isEmpty())
                ::unsetenv (names[i]);
            else
                ::setenv (names[i], saved[i].toRawUTF8(), 1);

        root.deleteRecursively();
    }

private:
    static void write (const juce::File& file, const juce::String& author, const juce::String& description)
    {
        juce::XmlElement preset ("Shardex");

        if (author.isNotEmpty())
            preset.setAttribute ("author", author);

        if (description.isNotEmpty())
            preset.setAttribute ("description", description);

        preset.createNewChildElement ("PARAMS");
        file.getParentDirectory().createDirectory();
        preset.writeTo (file);
    }

    static constexpr const char* names[] = { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "SHARDEX_SYSTEM_DATA_DIR" };
    const juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("shardex-gallery-presets", {}, false);
    juce::StringArray saved;
};

/** The presets table and the information panel as the browser sizes them (a browser of
    760 x 420), in the windows look: a bank's table with a selection and a hovered row, the
    same table filtered by a search, the panel of the selected preset, and the recent tab. */
class PresetsTableSheet : public juce::Component
{
public:
    explicit PresetsTableSheet (corvel::PresetFileManager& manager)
        : pageTable (manager, &pageFiles), searchTable (manager, &pageFiles), recent (manager)
    {
        setLookAndFeel (&windowsLook);

        // The row heights and font the browser's layout gives its pages.
        corvel::PresetsBrowserTabbedComponent browser;
        juce::TextEditor search;
        juce::TextButton clear;
        juce::DrawablePath icon;
        browser.setSize (760, 420);
        recent.setBounds (0, 30, 760, 390);
        windowsLook.layoutPresetsBrowser (browser, search, clear, icon, recent);
        const int rowHeight = recent.getPresetsTable().getListBox().getRowHeight();

        pageFiles = manager.getUserList();
        pageFiles.addArray (manager.getFactoryList());

        for (auto* table : { &pageTable, &searchTable })
        {
            table->getListBox().setRowHeight (rowHeight);
            table->getListBox().setHeaderHeight (rowHeight);
        }

        info.setFontHeight (recent.getInfoPanel().getFontHeight());

        int y = margin;
        place (pageTable, y, 460, 250, "Presets table: a selected row and the mouse over another one");
        pageTable.refreshContent();
        pageTable.selectPath (pageFiles[1]);
        corvel::PresetsTableModel::setCellHighlight (pageTable.getListBox(), 1, 3, true);
        corvel::PresetsTableModel::setCellHighlight (pageTable.getListBox(), 2, 3, true);

        searchTable.getModel().setSearchText ("moon");
        place (searchTable, y, 460, 130, "The same presets, searched for \"moon\" (a name or a bank)");
        searchTable.refreshContent();

        place (info, y, 460, 130, "Preset information panel (" + juce::File (pageFiles[1]).getFileNameWithoutExtension() + ")");
        info.showPreset (manager, juce::File (pageFiles[1]));

        const int rightX = 460 + 3 * margin;
        int rightY = margin;
        captions.add ({ { rightX, rightY, 560, captionHeight }, "Recent tab: the recent presets, the most recent selected" });
        addAndMakeVisible (recent);
        recent.setBounds (rightX, rightY + captionHeight, 460, 400);
        rightY = recent.getBottom() + margin;

        setSize (rightX + 460 + margin, juce::jmax (y, rightY));
    }

    ~PresetsTableSheet() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (sheetBackground);

        for (auto* c : getChildren())
        {
            g.setColour (windowBackground);
            g.fillRect (c->getBounds().expanded (8));
        }

        g.setFont (fonts->regular.withHeight (14.0f));
        g.setColour (sheetText);

        for (auto& caption : captions)
            g.drawText (caption.text, caption.area, juce::Justification::centredLeft);
    }

private:
    struct Caption
    {
        juce::Rectangle<int> area;
        juce::String text;
    };

    void place (juce::Component& c, int& y, int width, int height, const juce::String& caption)
    {
        captions.add ({ { margin, y, width + 200, captionHeight }, caption });
        addAndMakeVisible (c);
        c.setBounds (margin, y + captionHeight, width, height);
        y = c.getBottom() + margin;
    }

    static constexpr int margin = 24, captionHeight = 26;
    // The browser window's background behind its pages.
    const juce::Colour windowBackground { 0xffd3d3d3 };

    Fonts fonts;
    corvel::PluginWindowsLookAndFeel windowsLook;
    juce::StringArray pageFiles;
    corvel::PresetsTable pageTable, searchTable;
    corvel::PresetInfoComponent info;
    corvel::RecentPresetsTableComponent recent;
    juce::Array<Caption> captions;
};

const SheetRegistration registration ("presets-table", [] (SheetContext& context)
{
    SamplePresetFolders folders;
    auto processor = corvel::createPluginInstance<ShardexProcessor>();

    // The processor installed its own language: the sheet shows the one asked for.
    ShardexLocalisedStringsManager localisation (nullptr);
    localisation.setLanguage (context.language);

    auto& manager = *processor->getPresetManager();

    // Three recent presets, the last loaded first.
    for (auto index : { 3, 0, 2 })
        manager.loadPresetFile (juce::File (manager.getUserList()[index]), nullptr);

    bool written = false;
    {
        PresetsTableSheet sheet (manager);
        written = writePng (sheet, context.folder.getChildFile ("presets-table.png"));
    }
    return written;
});
}
}
