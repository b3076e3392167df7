/*
 * Renders one sheet of the freezer, banks tree and save windows. A real editor supplies the
 * freezer window, the windows look and the save window's size, while the banks tree and the save
 * window are rebuilt over a throwaway banks folder. Most steps take effect asynchronously, so each
 * action is followed by running the message loop, either for a fixed time or with pumpUntil until
 * a condition holds. The save window is then led through its panels in a fixed order, each
 * dismissed before the next is brought up, with a shot after each.
 */
#include "gallery/CaptionedShotsSheet.h"
#include "gallery/SheetSupport.h"
#include "editor/PluginWindowsHolder.h"
#include "editor/ShardexEditor.h"
#include "engine/ShardexLocalisedStringsManager.h"
#include "plugin/ShardexPlugin.h"
#include "presets_ui/CreateBankComponent.h"
#include "presets_ui/PresetsBanksTreeComponent.h"
#include "presets_ui/SavePresetWindow.h"

namespace gallery
{
namespace
{
/** A few banks in a folder of their own, removed with the object: two plain banks, one with
    two sub-banks and a link back to the root, which the tree shows closed. */
struct SampleBanks
{
    SampleBanks()
    {
        // Creating the deepest folders also makes Textures along the way.
        for (auto* bank : { "Broken Radio", "Crushed Drums", "Textures/Harsh", "Textures/Soft" })
            root.getChildFile (bank).createDirectory();

        // A relative link to the parent folder gives the tree a loop to show, and
        // removeSampleFolder deletes the link without following it.
        juce::File::createSymbolicLink (root.getChildFile ("Textures/up"), "..", true);
    }

    ~SampleBanks() { removeSampleFolder (folder); }

    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getNonexistentChildFile ("shardex-gallery-banks", {});
    const juce::File root = folder.getChildFile ("presets");
};

// Polls done between 10 ms runs of the message loop. Because done is checked first, a condition
// that already holds returns at once, and after just over 5000 ms of waiting it gives up with
// false.
bool pumpUntil (const std::function<bool()>& done)
{
    for (int waited = 0; ! done(); waited += 10)
    {
        if (waited > 5000)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    return true;
}

/** The freezer window as it opens over a 1100 x 579 editor, with a few parameters frozen, the
    banks tree in the windows look with a sub-bank selected, and the save window at the size
    it opens at, in each of its modes and with its create-bank panel open, also saying why a
    bank name was refused. */
class SaveFreezerSheet : public CaptionedShotsSheet
{
public:
    explicit SaveFreezerSheet (ShardexProcessor& processor) : CaptionedShotsSheet (true)
    {
        ShardexEditor editor (processor);
        auto& holder = editor.getWindowsHolder();
        // A different size first makes the second setSize a real change, so the layout runs for
        // 1100 x 579.
        editor.setSize (1000, 526);
        editor.setSize (1100, 579);

        const auto& ids = holder.getFreezer().getParameterIDs();

        // These indices are zero-based, while the caption counts from one.
        for (int row : { 0, 2, 3, 6 })
            processor.getFrozenParams()->setFrozen (ids[row], true);

        holder.showWindowRelativeToEditor();
        auto& window = holder.getFreezerWindow();
        addShot (caption ("Freezer window", window) + ", rows 1, 3, 4 and 7 frozen",
                 window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f));
        window.showWindow (false);

        SampleBanks banks;
        corvel::PresetsBanksTreeComponent tree (banks.root, 2);
        tree.setLookAndFeel (&editor.getWindowsLookAndFeel());
        tree.getFileTree().setItemHeight (24);
        tree.setSize (260, 200);

        // Selecting is tried only once the scan is over, and a second wait lets a pending
        // selection land. If the scan outlasts the timeout, the shot is taken with nothing
        // selected.
        if (pumpUntil ([&] { return ! tree.isScanning(); }) && tree.selectFolder (banks.root.getChildFile ("Textures/Soft")))
            pumpUntil ([&] { return tree.getPendingSelection() == nullptr; });

        addShot (caption ("Banks tree", tree) + ", \"Soft\" selected, the link \"up\" back to the root shown closed",
                 tree.createComponentSnapshot (tree.getLocalBounds(), true, 1.0f));
        // The look belongs to the editor, so the tree lets go of it before it is destroyed.
        tree.setLookAndFeel (nullptr);

        addSaveWindowShots (processor, editor, banks);
        fitToShots (600);
    }

private:
    /** A save window like the editor's, on a presets manager of the sample banks (the real
        user folder is the user's own), sized as the editor's opens. */
    void addSaveWindowShots (ShardexProcessor& processor, ShardexEditor& editor, const SampleBanks& banks)
    {
        // Saves through this manager land in the sample banks, never in the user's presets.
        corvel::PresetFileManager manager (processor.getStateAccess(), processor.getProcessorParamsSet(), {}, {},
                                           banks.root.getFullPathName(), ".qzpreset", nullptr);
        auto& holder = editor.getWindowsHolder();
        // The editor's own save window is opened only to read the size it opens at, and is hidden
        // again at once.
        holder.showSaveWindow (holder.getSavePresetWindow());
        const auto size = holder.getSavePresetWindow().getBounds().withZeroOrigin();
        holder.getSavePresetWindow().showWindow (false);

        // It is given the name and background colour of the editor's window, but saves through the
        // sample manager.
        corvel::SavePresetWindow window (&manager, 2, holder.getSavePresetWindow().getName(),
                                         holder.getSavePresetWindow().findColour (juce::ResizableWindow::backgroundColourId),
                                         &editor);
        window.setLookAndFeel (&editor.getWindowsLookAndFeel());
        editor.addChildComponent (window);
        window.setBounds (size);
        window.showWindow (true);

        auto& dialog = window.getDialog();
        const auto bank = banks.root.getChildFile ("Textures/Soft");
        // Saving Warm Pad into Soft first means the later save under that name finds it and shows
        // the replace panel.
        manager.getFileOperations().savePreset (bank.getChildFile ("Warm Pad.qzpreset"));

        if (pumpUntil ([&] { return ! dialog.getBanksTree().isScanning(); }) && dialog.getBanksTree().selectFolder (bank))
            pumpUntil ([&] { return dialog.getBanksTree().getPendingSelection() == nullptr; });

        dialog.getNameEditor().setText ("Warm Pad");
        dialog.getAuthorEditor().setText ("Quenby");
        dialog.getDescriptionEditor().setText ("Slow frequency shift over a crushed pad.");
        runDispatchLoop (50);

        auto shot = [&] (const juce::String& what)
        {
            addShot (caption ("Save window", window) + ", " + what, window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f));
        };

        auto& panel = dialog.getCreateBankPanel();
        // The panel slides open. The name is typed once the click has been handled, and the shot
        // waits for the slide to end.
        dialog.getNewBankButton().triggerClick();
        runDispatchLoop (20);
        panel.getBankNameEditor().setText ("Drones");
        pumpUntil ([&] { return ! dialog.getAnimator().isAnimating (&panel); });
        shot ("the form with the create-bank panel open");
        panel.getBankNameEditor().setText ("..");
        panel.getCreateButton().triggerClick();
        runDispatchLoop (20);
        pumpUntil ([&] { return ! dialog.getAnimator().isAnimating (&panel); });
        shot ("the create-bank panel saying why \"..\" was refused");
        panel.getCancelButton().triggerClick();
        // Waits for the panel to be both still and hidden, so the next shots show the form without
        // it.
        pumpUntil ([&] { return ! dialog.getAnimator().isAnimating (&panel) && ! panel.isVisible(); });

        dialog.getSaveButton().triggerClick();
        runDispatchLoop (20);
        shot ("\"Warm Pad\" is in the bank already: the replace panel");

        dialog.getReplaceCancelButton().triggerClick();
        // With the replace panel dismissed and no bank selected, the same save ends at the no-bank
        // panel instead.
        dialog.getBanksTree().getFileTree().clearSelectedItems();
        dialog.getSaveButton().triggerClick();
        runDispatchLoop (20);
        shot ("no bank chosen: the no-bank panel");

        dialog.getNoBankOkButton().triggerClick();
        dialog.getNameEditor().setText ("..");
        // The bank is selected again so that the name ".." is what the failure reports.
        dialog.getBanksTree().getFileTree().findItemFor (bank)->setSelected (true, true);
        dialog.getSaveButton().triggerClick();
        runDispatchLoop (20);
        shot ("a name with nothing usable: the failure panel, saying why");

        // The longest of the disk's reasons, from a presets folder that is a file for a moment.
        dialog.getFailureOkButton().triggerClick();
        dialog.getNameEditor().setText ("Warm Pad 2");
        // The folder is moved aside under a sibling name and a text file takes its place. The shot
        // is taken only if both steps worked.
        const auto aside = banks.root.getSiblingFile (banks.root.getFileName() + "-aside");

        if (banks.root.moveFileTo (aside) && banks.root.replaceWithText ("a file"))
        {
            dialog.getSaveButton().triggerClick();
            runDispatchLoop (20);
            shot ("the presets folder is a file: the failure panel, saying why");
            // The text file goes first so the folder can move back under its own name, and that
            // move back runs whether or not the shot was taken.
            banks.root.deleteFile();
        }

        aside.moveFileTo (banks.root);

        window.showWindow (false);
        editor.removeChildComponent (&window);
        // Reset before the window is destroyed at the end of the method, since the look belongs to
        // the editor.
        window.setLookAndFeel (nullptr);
    }

    static void runDispatchLoop (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    static juce::String caption (const juce::String& what, juce::Component& c)
    {
        // For example, a 260 x 200 tree captioned "Banks tree" gives "Banks tree (260 x 200)".
        return what + " (" + juce::String (c.getWidth()) + " x " + juce::String (c.getHeight()) + ")";
    }
};

const SheetRegistration saveFreezerSheetRegistration ("save-freezer", [] (SheetContext& context)
{
    auto processor = corvel::createPluginInstance<ShardexPlugin>();

    // The sheet's language, without writing it into any settings.
    ShardexLocalisedStringsManager (nullptr).setLanguage (context.language);

    // Built after the language is set, so every window is drawn in it. All shots are taken during
    // construction, and writePng then snapshots the finished sheet.
    SaveFreezerSheet sheet (*processor);
    return writePng (sheet, context.folder.getChildFile ("save-freezer.png"));
});
}
}
