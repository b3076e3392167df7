#include "PageCache.h"

#include "unit/support/PresetBankFixture.h"
#include "unit/support/RemoveTree.h"

#include "core/PluginProcessor.h"
#include "plugin/ShardexPlugin.h"
#include "presets_ui/PresetsBanksTreeComponent.h"
#include "presets_ui/PresetsBrowserComponent.h"
#include "presets_ui/PresetsTableModel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
constexpr int bankSize = 2000;

/** The product on folders of its own (never the real home), a user bank "Big" of bankSize
    presets made from a saved state, and a browser page of the user root with that bank and
    an empty one ("Empty") listed in its tree. */
struct BigBankWorld
{
    BigBankWorld()
    {
        root.createDirectory();
        ::setenv ("HOME", root.getChildFile ("home").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_CONFIG_HOME", root.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_DATA_HOME", root.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        ::setenv ("SHARDEX_SYSTEM_DATA_DIR", root.getChildFile ("system").getFullPathName().toRawUTF8(), 1);

        processor = corvel::createPluginInstance<ShardexPlugin>();
        auto& manager = *processor->getPresetManager();
        const auto templatePreset = manager.getRoots().user.getChildFile ("template.qzpreset");
        manager.getFileOperations().savePreset (templatePreset);
        bank = manager.getRoots().user.getChildFile ("Big");
        files = shardex::test::writePresetBank (templatePreset, bank, bankSize);
        empty = manager.getRoots().user.getChildFile ("Empty");
        empty.createDirectory();

        page = std::make_unique<corvel::PresetsBrowserComponent> (manager, 2);
        page->setSize (800, 500);
        page->getBanksTree().setRoot (manager.getRoots().user);
        pumpUntil ([this] { return tree().findItemFor (bank) != nullptr && tree().findItemFor (empty) != nullptr
                                       && ! page->getBanksTree().isScanning(); });
    }

    ~BigBankWorld()
    {
        page = nullptr;
        processor = nullptr;
        shardex::test::removeTree (root);
    }

    corvel::FolderTreeView& tree() { return page->getBanksTree().getFileTree(); }
    int rows() { return page->getPresetsTable().getModel().getNumRows(); }

    static void pumpUntil (const std::function<bool()>& condition)
    {
        const auto end = juce::Time::getMillisecondCounter() + 20000;

        while (! condition() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    /** Chooses the bank in the tree, as a click does, and waits until its rows are shown. */
    void choose (const juce::File& folder, int expectedRows)
    {
        tree().findItemFor (folder)->setSelected (true, true);
        pumpUntil ([&] { return rows() == expectedRows; });
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File root = juce::File::createTempFile ("shardex-bench");
    std::unique_ptr<ShardexProcessor> processor;
    juce::File bank, empty;
    juce::Array<juce::File> files;
    std::unique_ptr<corvel::PresetsBrowserComponent> page;
};

// Choosing a bank of 2,000 presets until its rows are shown. Cold: every file changed since it
// was last listed, so none of what the process keeps of them holds, and out of the page cache,
// so every read goes to the disk: what a fresh process meets after a reboot. Warm: listed
// before, unchanged.
void BM_PresetBankShown (benchmark::State& state)
{
    const bool cold = state.range (0) != 0;
    BigBankWorld world;
    world.choose (world.bank, bankSize);
    int64_t stamp = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        world.choose (world.empty, 0);

        if (cold)
        {
            for (auto& file : world.files)
                file.setLastModificationTime (juce::Time (1600000000000 + (++stamp) * 1000));

            shardex::bench::evictFromPageCache (world.files);
        }

        state.ResumeTiming();
        world.choose (world.bank, bankSize);
    }

    state.counters["rows"] = world.rows();
}
BENCHMARK (BM_PresetBankShown)->ArgName ("cold")->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond)->UseRealTime();

// A rename, a delete or a save of one preset while the 2,000-preset bank is shown, until the
// page's list shows it. The step is undone, untimed, before the next one.
void BM_PresetChangeReflected (benchmark::State& state)
{
    BigBankWorld world;
    auto& manager = *world.processor->getPresetManager();
    world.choose (world.bank, bankSize);
    const auto original = world.files[bankSize / 2];
    const auto renamed = world.bank.getChildFile ("Renamed.qzpreset");
    const auto saved = world.bank.getChildFile ("Saved.qzpreset");
    auto listed = [&] (const juce::File& f) { return world.page->getFiles().contains (f.getFullPathName()); };

    for (auto _ : state)
    {
        switch (state.range (0))
        {
            case 0:
                manager.getFileOperations().renamePreset (original, "Renamed");
                BigBankWorld::pumpUntil ([&] { return listed (renamed) && ! listed (original); });
                state.PauseTiming();
                manager.getFileOperations().renamePreset (renamed, original.getFileNameWithoutExtension());
                BigBankWorld::pumpUntil ([&] { return listed (original); });
                state.ResumeTiming();
                break;

            case 1:
            {
                state.PauseTiming();
                const auto copy = world.bank.getChildFile ("Doomed.qzpreset");
                original.copyFileTo (copy);
                world.page->refillList();
                BigBankWorld::pumpUntil ([&] { return listed (copy); });
                state.ResumeTiming();
                manager.getFileOperations().deletePreset (copy);
                BigBankWorld::pumpUntil ([&] { return ! listed (copy); });
                break;
            }

            default:
                manager.getFileOperations().savePreset (saved);
                BigBankWorld::pumpUntil ([&] { return listed (saved); });
                state.PauseTiming();
                manager.getFileOperations().deletePreset (saved);
                BigBankWorld::pumpUntil ([&] { return ! listed (saved); });
                state.ResumeTiming();
                break;
        }
    }
}
BENCHMARK (BM_PresetChangeReflected)->ArgName ("rename_delete_save")->Arg (0)->Arg (1)->Arg (2)
    ->Unit (benchmark::kMillisecond)->UseRealTime();
}
