#pragma once

#include "core/platform/FolderScan.h"
#include "core/presets/PresetFileManager.h"
#include "presets_ui/BankFilter.h"
#include "presets_ui/FolderListingThread.h"
#include "presets_ui/PresetInfoComponent.h"
#include "presets_ui/PresetSummaryReading.h"
#include "presets_ui/PresetsBanksTreeComponent.h"
#include "presets_ui/PresetsTable.h"

#include <vector>

namespace corvel
{
/**
    One page of the preset browser: a preset root's banks tree on the left, and on the right
    the presets table over the preset information panel, with dividers to drag between them.

    Choosing a bank (again) lists every valid preset below it, sub-banks included, in natural
    order of their full paths, so that a sub-bank's presets come at the sub-bank's place. The
    listing runs on a thread of the page ("PresetBankList"), through the presets' kept
    summaries: a file is parsed only when it is new or changed, and the rows fill in as the
    files are read (what the bank showed before stays below them until the listing arrives).
    A bank that vanished shows no presets once its listing finds nothing. The page follows the
    current preset: a load makes that preset the page's current one (shown in the panel, its
    row selected whenever it is listed; a preset in the root itself shows the root's list), and
    a save, rename or delete changes the list for that one preset; a renamed preset stays
    selected and shown under its new name. A click on a preset that proves gone lists the bank
    again. The panel shows the selected or hovered preset, and the current one again when the
    pointer leaves a row. The page never looks at a file or folder on the message thread: what
    is on the disk comes from its threads' listings and reads. Message thread only.
*/
class PresetsBrowserComponent : public juce::Component,
                                private PresetsBanksTreeComponent::Listener,
                                private PresetsTableListener
{
public:
    /** A page without a root on the manager's parts, which must outlive it; its tree's folders
        are drawn with the icon of that style. */
    explicit PresetsBrowserComponent (PresetFileManager& presets, int iconFolderStyle = 0);
    ~PresetsBrowserComponent() override;

    PresetsBanksTreeComponent& getBanksTree() noexcept { return banksTree; }
    PresetsTable& getPresetsTable() noexcept { return presetsTable; }
    PresetInfoComponent& getInfoPanel() noexcept { return infoPanel; }

    /** The presets of the bank chosen in the tree, in listing order (before any search). */
    const juce::StringArray& getFiles() const noexcept { return files; }
    /** The bank the list shows; empty until the tree reports one. */
    const juce::String& getBankFolder() const noexcept { return bankFolder; }
    /** The preset loaded last. */
    const juce::String& getCurrentFile() const noexcept { return currentFile; }

    /** Brings the preset into view: asks the tree for its bank when another one is shown,
        and selects its row when it is listed. The row follows once the bank's list is in. */
    void revealPreset (const juce::File& file);

    /** Filters the table by the text (a preset's name or its bank's). The selected row stays
        when it is still shown; else the current preset's row is selected when it is. */
    void setSearchText (const juce::String& text);

    /** Lists the bank's presets again and selects the current preset's row once they are
        listed. */
    void refillList();

    /** True from a listing asked for until it is shown. */
    bool isListing() const { return bankListing.isBusy(); }

    /** The valid presets below the folder, each real file once, in listing order (none for a
        folder that is gone); on the listing thread (or any but the audio thread). Once
        shouldStop says so, the listing ends (cut short) at the next file. */
    static juce::Array<juce::File> listPresets (const PresetSummaryReading& reading, const juce::File& folder,
                                                const std::function<bool()>& shouldStop = {},
                                                const FolderListingThread::SoFar& soFar = {});

    /** How long a listing reads before it first hands over the rows found so far, and then
        between two hand-overs. */
    static constexpr juce::uint32 firstRowsAfterMs = 40, moreRowsEveryMs = 200;
    // How many files a bank's listing asks of the disk ahead of the one it reads.
    static constexpr int readAheadFiles = 64;

    static constexpr const char* listingThreadName = "PresetBankList";

    /** Fills the information panel with the preset (the fallbacks for an empty path). */
    void showPresetInfo (const juce::String& path);

    void resized() override;

    /** The table over the information panel, with a divider between them. */
    class SmallVerticalCompHolder : public juce::Component
    {
    public:
        SmallVerticalCompHolder (juce::Component& top, juce::Component& bottom);
        void resized() override;

    private:
        juce::Component &top, &bottom;
        juce::StretchableLayoutManager layout;
        juce::StretchableLayoutResizerBar divider { &layout, 1, false };
    };

private:
    /** The files, each real file once (links may reach one by several paths), in order. */
    static juce::Array<folderscan::Entry> listedOnce (juce::Array<folderscan::Entry> found);
    void bankSelected (PresetsBanksTreeComponent&, const juce::File& folder) override;
    void selectCurrentRow();
    /** Asks for the bank's listing; selectCurrent: the current preset's row is selected once it
        arrives, else the selected row stays. */
    void listBank (bool selectCurrent);
    void showListing (const juce::File& folder, const juce::Array<juce::File>& presets);
    /** The rows read so far of the bank being listed, above the rows it showed before. */
    void showPartListing (const juce::File& folder, const juce::Array<juce::File>& presetsSoFar);

    /** The list follows one preset a file operation changed (gone: oldPath, come: newPath; either
        may be empty), in listing order; the whole bank is listed again only while a listing
        is on its way, which may predate the change. */
    void followChange (const juce::String& oldPath, const juce::File& newFile);

    // The current preset's and the file operations' events.
    void presetLoaded (const juce::File& file);
    void presetRenamed (const juce::File& oldFile, const juce::File& newFile);

    void rowDoubleClicked (const juce::MouseEvent&, PresetsTable*, const juce::String&) override {}
    void rowClicked (const juce::MouseEvent&, PresetsTable*, const juce::String& path) override { listAgainForCurrent (path); }
    void returnKeyPressed (PresetsTable*, const juce::String& path) override { listAgainForCurrent (path); }
    /** A preset removed from outside: the rest of the bank may have changed too. */
    void rowGone (PresetsTable*, const juce::String&) override { listBank (false); }
    /** The current preset while clean is not read by a load: the bank is listed again, which
        drops it when it is gone. */
    void listAgainForCurrent (const juce::String& path);
    void selectionChanged (PresetsTable*, const juce::String& path) override { showPresetInfo (path); }
    void rowRenamed (PresetsTable*, const juce::String&, const juce::String&) override {}
    void rowHovered (const juce::MouseEvent&, PresetsTable*, const juce::String& path) override { showPresetInfo (path); }
    void rowHoverEnded (const juce::MouseEvent&, PresetsTable*, const juce::String&) override;

    const PresetFileChecker& checker;
    CurrentPreset& currentPreset;
    PresetFileOperations& fileOperations;
    // The tree's bank test, on the tree's listing thread, which may outlive the page.
    const BankFilter bankFilter { checker.getRoots() };
    const PresetSummaryReading reading { checker };
    PresetsBanksTreeComponent banksTree;
    juce::String bankFolder, currentFile;
    // The preset the panel shows; empty for none.
    juce::String infoPath;
    std::vector<ScopedSubscription> subscriptions;
    // The bank whose whole listing the rows show last.
    juce::String listedBank;
    juce::StringArray files;
    PresetsTable presetsTable;
    PresetInfoComponent infoPanel;
    juce::StretchableLayoutManager layout;
    juce::StretchableLayoutResizerBar divider { &layout, 1, true };
    // Goes first: it holds the table and the panel without owning them.
    SmallVerticalCompHolder rightColumn { presetsTable, infoPanel };
    bool selectCurrentWhenListed = false;
    // Goes first of all: its thread reads by what it holds and hands listings to the page.
    FolderListingThread bankListing { listingThreadName,
                                      [this] (const juce::File& folder, const juce::Array<juce::File>& presets) { showListing (folder, presets); },
                                      [read = reading] (const juce::File& folder, const std::function<bool()>& shouldStop,
                                                        const FolderListingThread::SoFar& soFar)
                                      { return listPresets (read, folder, shouldStop, soFar); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsBrowserComponent)
};
}
