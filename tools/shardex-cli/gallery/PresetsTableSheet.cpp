#include "gallery/SamplePresetFolders.h"
#include "gallery/SheetSupport.h"
#include "core/presets/PresetFileManager.h"
#include "engine/ShardexLocalisedStringsManager.h"
#include "lookandfeel/PluginWindowsLookAndFeel.h"
#include "plugin/ShardexPlugin.h"
#include "presets_ui/PresetInfoComponent.h"
#include "presets_ui/PresetWindowLayouts.h"
#include "presets_ui/PresetsBrowserTabbedComponent.h"
#include "presets_ui/PresetsTable.h"
#include "presets_ui/PresetsTableModel.h"
#include "presets_ui/RecentPresetsTableComponent.h"

namespace gallery
{
namespace
{
/** The presets table and the information panel as the browser sizes them (a browser of
    760 x 420), in the windows look: a bank's table with a selection and a hovered row, the
    same table filtered by a search, a rename refused, the panel of the selected preset, and the
    recent tab. */
class PresetsTableSheet : public juce::Component
{
public:
    explicit PresetsTableSheet (corvel::PresetFileManager& manager)
        : pageTable (manager, &pageFiles), searchTable (manager, &pageFiles), renameTable (manager, &pageFiles),
          recent (manager)
    {
        setLookAndFeel (&windowsLook);

        // The row heights and font the browser's layout gives its pages.
        corvel::PresetsBrowserTabbedComponent browser (manager, 2, 0);
        juce::TextEditor search;
        juce::TextButton clear;
        juce::DrawablePath icon;
        browser.setSize (760, 420);
        recent.setBounds (0, 30, 760, 390);
        corvel::layoutBrowser (browser, search, clear, icon, recent);
        const int rowHeight = recent.getPresetsTable().getListBox().getRowHeight();

        pageFiles = manager.getLists().getUserList();
        pageFiles.addArray (manager.getLists().getFactoryList());

        for (auto* table : { &pageTable, &searchTable, &renameTable })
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

        // "Cold Lead" typed over "Warm Pad", its neighbour in the same bank: refused.
        place (renameTable, y, 460, 160, "A rename refused: the old name again, and why");
        renameTable.refreshContent();

        for (auto& path : pageFiles)
            if (path.endsWith ("/My Bank/Warm Pad" + manager.getRoots().extension))
                if (auto* name = dynamic_cast<juce::Label*> (renameTable.getListBox().getCellComponent (
                        corvel::PresetsTableModel::nameColumn, renameTable.getModel().indexOfPath (path))))
                    name->setText ("Cold Lead", juce::sendNotificationSync);

        place (info, y, 460, 130, "Preset information panel (" + juce::File (pageFiles[1]).getFileNameWithoutExtension() + ")");
        info.showPreset (manager.getChecker(), juce::File (pageFiles[1]));

        // The panels read the author and description they show on threads of their own.
        for (int waited = 0; (info.isReading() || recent.getInfoPanel().isReading()) && waited < 5000; waited += 10)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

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
    corvel::PresetsTable pageTable, searchTable, renameTable;
    corvel::PresetInfoComponent info;
    corvel::RecentPresetsTableComponent recent;
    juce::Array<Caption> captions;
};

const SheetRegistration presetsTableSheetRegistration ("presets-table", [] (SheetContext& context)
{
    SamplePresetFolders folders;
    auto processor = corvel::createPluginInstance<ShardexPlugin>();

    // The processor installed its own language: the sheet shows the one asked for.
    ShardexLocalisedStringsManager localisation (nullptr);
    localisation.setLanguage (context.language);

    auto& manager = *processor->getPresetManager();

    // Three recent presets, the last loaded first.
    for (auto index : { 3, 0, 2 })
        manager.getCurrentPreset().loadPresetFileHere (juce::File (manager.getLists().getUserList()[index]));

    bool written = false;
    {
        PresetsTableSheet sheet (manager);
        written = writePng (sheet, context.folder.getChildFile ("presets-table.png"));
    }
    return written;
});
}
}
