// Not a fuzzer: the editor (whose save window lists the user's banks as it is made) and the
// preset browser's pages, built once over preset folders holding names that are not valid
// UTF-8 and links out to /proc/self and /, under AddressSanitizer. Every tree must list exactly
// the banks our own folder walk lists; a write past a string's buffer is a sanitizer report.

#include "Harness.h"

#include "core/platform/FolderScan.h"
#include "editor/PluginEditor.h"
#include "editor/PluginWindowsHolder.h"
#include "plugin/ShardexPlugin.h"
#include "presets_ui/PresetsBrowserTabbedComponent.h"
#include "presets_ui/SavePresetWindow.h"

#include <cstdio>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const std::string euroInWindows1252 ("100\x80 Bass.qzpreset");

std::string overlongName()
{
    std::string name;

    for (int i = 0; i < 30; ++i)
        name += "\xe0\x80\x80";

    return name;
}

std::string rawPath (const juce::File& folder, const std::string& name)
{
    return std::string (folder.getFullPathName().toRawUTF8()) + "/" + name;
}

bool makeRawFile (const juce::File& folder, const std::string& name)
{
    const int fd = ::open (rawPath (folder, name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool written = fd >= 0 && ::write (fd, "<Shardex/>", 10) == 10;

    if (fd >= 0)
        ::close (fd);

    return written;
}

/** Names that are not valid UTF-8 (files, a folder and a file inside it) and links to
    /proc/self and /, in the folder. */
bool makeHostileEntries (const juce::File& folder)
{
    const auto overlong = overlongName();

    return folder.createDirectory()
        && makeRawFile (folder, euroInWindows1252)
        && makeRawFile (folder, overlong + ".qzpreset")
        && ::mkdir (rawPath (folder, overlong).c_str(), 0755) == 0
        && makeRawFile (folder, overlong + "/" + euroInWindows1252)
        && ::symlink ("/proc/self", rawPath (folder, "proc").c_str()) == 0
        && ::symlink ("/", rawPath (folder, "everything").c_str()) == 0;
}

bool writeFixture (const juce::File& root)
{
    return makeHostileEntries (root) && makeHostileEntries (root.getChildFile ("Bank"))
        && root.getChildFile ("Fine.qzpreset").replaceWithText ("<Shardex/>")
        && root.getChildFile ("Bank/Sub").createDirectory();
}

std::set<juce::String> shownFolders (corvel::PresetsBanksTreeComponent& tree)
{
    std::set<juce::String> shown;

    std::function<void (juce::TreeViewItem&)> walk = [&] (juce::TreeViewItem& item)
    {
        for (int i = 0; i < item.getNumSubItems(); ++i)
        {
            shown.insert (item.getSubItem (i)->getUniqueName());
            walk (*item.getSubItem (i));
        }
    };

    if (auto* root = tree.getFileTree().getRootItem())
        walk (*root);

    return shown;
}

/** The banks below the root as the walk finds them: every folder but the product's own data
    folders while they hold no preset, and what lies in those. */
std::set<juce::String> scannedFolders (const juce::File& root, const corvel::PresetRoots& presets)
{
    corvel::folderscan::Options options;
    options.what = corvel::folderscan::What::folders;
    std::set<juce::String> found;

    const auto isShown = [&] (juce::File folder)
    {
        for (; folder != root && folder != folder.getParentDirectory(); folder = folder.getParentDirectory())
            if (! presets.isBank (folder))
                return false;

        return true;
    };

    for (auto& entry : corvel::folderscan::scan (root, options))
        if (isShown (entry.file))
            found.insert (entry.file.getFullPathName());

    return found;
}

bool settle (const juce::Array<corvel::PresetsBanksTreeComponent*>& trees)
{
    const auto end = juce::Time::getMillisecondCounter() + 60000;

    while (juce::Time::getMillisecondCounter() < end)
    {
        shardex::harness::pumpMessages();
        bool busy = false;

        for (auto* tree : trees)
            busy = busy || tree->isScanning() || tree->getPendingSelection() != nullptr;

        if (! busy)
            return true;

        juce::Thread::sleep (5);
    }

    return false;
}

int check (corvel::PresetsBanksTreeComponent& tree, const corvel::PresetRoots& presets, const char* what)
{
    const auto shown = shownFolders (tree);
    const auto scanned = scannedFolders (tree.getRoot(), presets);

    if (shown == scanned && ! scanned.empty())
        return 0;

    std::fprintf (stderr, "%s at %s lists other banks than the folder walk:\n", what, tree.getRoot().getFullPathName().toRawUTF8());

    for (auto& path : shown)
        std::fprintf (stderr, "  shown:   %s\n", path.toRawUTF8());

    for (auto& path : scanned)
        std::fprintf (stderr, "  scanned: %s\n", path.toRawUTF8());

    return 1;
}
}

int main()
{
    shardex::harness::startEnvironment();
    int failures = 0;

    {
        auto processor = corvel::createPluginInstance<ShardexPlugin>();
        auto* presets = processor->getPresetManager();

        if (presets == nullptr || ! writeFixture (presets->getRoots().user) || ! writeFixture (presets->getRoots().factory))
        {
            std::fprintf (stderr, "could not make the folders\n");
            return 2;
        }

        presets->getLists().refreshUserList();

        // The save window's tree starts listing while the editor is made.
        auto* editor = dynamic_cast<corvel::PluginEditor*> (processor->createEditorIfNeeded());
        auto& saveTree = editor->getWindowsHolder().getSavePresetWindow().getDialog().getBanksTree();

        auto browser = std::make_unique<corvel::PresetsBrowserTabbedComponent> (
            *presets, 2, corvel::PresetsBrowserTabbedComponent::factoryTab | corvel::PresetsBrowserTabbedComponent::userTab);
        juce::Array<corvel::PresetsBanksTreeComponent*> trees { &saveTree };

        // Its pages come once the walks of their roots found presets.
        for (const auto end = juce::Time::getMillisecondCounter() + 60000;
             browser->isWalkingRoots() && juce::Time::getMillisecondCounter() < end;)
        {
            shardex::harness::pumpMessages();
            juce::Thread::sleep (5);
        }

        for (auto* page : browser->getPresetPages())
            trees.add (&page->getBanksTree());

        if (trees.size() != 3 || ! settle (trees))
        {
            std::fprintf (stderr, "the trees never settled (%d trees)\n", trees.size());
            ++failures;
        }
        else
        {
            failures += check (saveTree, presets->getRoots(), "The save window's tree");

            for (auto* page : browser->getPresetPages())
                failures += check (page->getBanksTree(), presets->getRoots(), "A browser page's tree");
        }

        browser.reset();
        processor->editorBeingDeleted (editor);
        delete editor;
        processor.reset();
    }

    shardex::harness::stopEnvironment();

    if (failures == 0)
        std::printf ("The trees list what the folder walk lists\n");

    return failures == 0 ? 0 : 1;
}
