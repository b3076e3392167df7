// Wavetable files: the file rule, loading on the wavetable's own thread, the shared cache,
// the loader's undo, saved state and restored copies, and hostile saved elements.

#include "engine/Wavetable.h"
#include "engine/WavetableLoader.h"
#include "engine/WavetablePaths.h"

#include "unit/support/TestSupport.h"
#include "unit/support/WavetableFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace shardex::test;

namespace
{
// Looks the file up in the cache and waits up to 5 seconds. A timeout is recorded as a failure but
// the wavetable is still returned, so callers go on checking it.
Wavetable::Ptr loadAndWait (WavetableCache& cache, const juce::File& file)
{
    auto wt = getCachedWavetable (cache, file.getFullPathName());
    EXPECT_TRUE (wt->waitUntilFinished (5000));
    return wt;
}

// Copies channel 0 over the buffer's whole length, which lets tests compare tables as vectors.
std::vector<float> samplesOf (const Wavetable& wt)
{
    auto* p = wt.getSamples().getReadPointer (0);
    return { p, p + wt.getSamples().getNumSamples() };
}

bool allZero (const Wavetable& wt)
{
    for (auto v : samplesOf (wt))
        if (v != 0.0f)
            return false;
    return true;
}

// Every file below a folder, relative paths, for "nothing was created" checks.
juce::StringArray listTree (const juce::File& folder)
{
    // The first walk skips hidden entries and the second adds names that start with a dot, so the
    // list also covers hidden entries. Links are not followed, so a link that leads outside is
    // listed but never entered. Sorting makes two listings compare equal whatever order the walk
    // returns.
    juce::StringArray names;
    for (auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, true, "*",
                                          juce::File::FollowSymlinks::no))
        names.add (f.getRelativePathFrom (folder));
    for (auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, true, ".*", juce::File::FollowSymlinks::no))
        names.addIfNotAlreadyThere (f.getRelativePathFrom (folder));
    names.sort (false);
    return names;
}

// Counts each preset-state notification, which lets a test tell how many real switches the loader
// made.
struct StateCounter : corvel::PresetStateManager::Listener
{
    void presetStateChanged (corvel::PresetStateManager*) override { ++count; }
    int count = 0;
};

// Counts change broadcasts. These arrive through the message loop, so tests pump messages before
// reading the count.
struct TableChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

class WavetableFixture : public ::testing::Test
{
protected:
    // Each test gets a fresh loader that already knows both folders. The restored folder is a
    // hidden folder under the user presets.
    void SetUp() override
    {
        waves = folders.root.getChildFile ("system/presets/waves");
        restored = folders.root.getChildFile ("user/presets/.restoredWaves");
        outside = folders.root.getChildFile ("outside");
        waves.createDirectory();
        restored.createDirectory();
        outside.createDirectory();
        loader = std::make_unique<WavetableLoader>();
        loader->setWavesFolder (waves);
        loader->setRestoredFolder (restored);
    }

    // Drops the loader, and with it any loading in flight, while the test folders still exist.
    void TearDown() override { loader.reset(); }

    // Loads without undo and waits until the current wavetable has finished.
    Wavetable::Ptr loadCurrent (const juce::File& file)
    {
        loader->loadWavetable (file.getFullPathName(), nullptr);
        auto wt = loader->getCurrentWavetable();
        EXPECT_TRUE (wt != nullptr && wt->waitUntilFinished (5000));
        return wt;
    }

    juce::XmlElement savedElement()
    {
        juce::XmlElement e ("MORPHWAVETABLE");
        loader->saveState (e);
        return e;
    }

    // Waits only when the state left a current wavetable, because a refused state may leave none.
    void loadElement (const juce::XmlElement& e)
    {
        loader->loadState (e);
        if (auto wt = loader->getCurrentWavetable())
            wt->waitUntilFinished (5000);
    }

    ScopedTestFolders folders;
    juce::File waves, restored, outside;
    std::unique_ptr<WavetableLoader> loader;
};
}

//==============================================================================
TEST_F (WavetableFixture, FileRuleTakesOnlyNamedAudioFilesOfExactlyOneTable)
{
    auto link = waves.getChildFile ("link.wav");
    writePcmWav (outside.getChildFile ("target.wav"), 2048);
    // The link is named like a table but leads to an endless device. The rule must refuse it and
    // must not read it.
    ASSERT_EQ (::symlink ("/dev/zero", link.getFullPathName().toRawUTF8()), 0);
    auto fifo = waves.getChildFile ("fifo.wav");
    // Opening a FIFO for reading blocks until a writer appears, so judging this name must finish
    // without waiting on one.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    writePcmWav (waves.getChildFile ("mono.wav"), 2048);
    writePcmWav (waves.getChildFile ("upper.WAV"), 2048);
    writePcmWav (waves.getChildFile ("stereo.wave"), 2048, 2);
    writePcmWav (waves.getChildFile ("short.wav"), 1000);
    writePcmWav (waves.getChildFile ("long.wav"), 5000);
    writePcmWav (waves.getChildFile ("norate.wav"), 2048, 1, 0);
    writePcmWav (waves.getChildFile ("wrongname.flac"), 2048);
    writeRawFloats (waves.getChildFile ("raw.wav.rest"), std::vector<float> (2048, 0.5f));
    waves.getChildFile ("garbage.wav").replaceWithText (juce::String::repeatedString ("not audio ", 1000));
    waves.getChildFile ("folder.wav").createDirectory();

    struct Case { const char* name; bool expected; };
    // Extensions match in any letter case and .wave counts. A two-channel file of 2048 frames is
    // one table. Length, rate and extension must all fit, and a raw .rest copy fails this rule
    // even though it loads.
    const Case cases[] = {
        { "mono.wav", true }, { "upper.WAV", true }, { "stereo.wave", true },
        { "short.wav", false }, { "long.wav", false }, { "norate.wav", false }, { "wrongname.flac", false },
        { "raw.wav.rest", false }, { "garbage.wav", false }, { "folder.wav", false }, { "missing.wav", false },
        { "link.wav", false }, { "fifo.wav", false },
    };

    for (auto& c : cases)
        EXPECT_EQ (loader->isWavetableFile (waves.getChildFile (c.name)), c.expected) << c.name;

    // The .rest forms are included so that restored copies can be chosen as well.
    EXPECT_EQ (WavetableLoader::getWavetableWildcards(),
               "*.wav;*.aif;*.wave;*.aiff;*.aiff.rest;*.wave.rest;*.aif.rest;*.wav.rest");
}

TEST_F (WavetableFixture, LoadingReadsTheFirstChannelOfOneTableOrRawFloats)
{
    WavetableCache cache;
    writePcmWav (waves.getChildFile ("mono.wav"), 2048);
    writePcmWav (waves.getChildFile ("stereo.wav"), 2048, 2);
    writePcmWav (waves.getChildFile ("short.wav"), 1000);
    writePcmWav (waves.getChildFile ("long.wav"), 5000);

    // Mono, stereo and long files give 2048 samples of their first channel. The short file gives
    // its 1000 samples, then zeros.
    for (auto* name : { "mono.wav", "stereo.wav", "short.wav", "long.wav" })
    {
        auto file = waves.getChildFile (name);
        auto wt = loadAndWait (cache, file);
        const int expected = juce::String (name) == "short.wav" ? 1000 : 2048;
        auto s = samplesOf (*wt);

        ASSERT_EQ (s.size(), 2048u);
        EXPECT_EQ (wt->getLoadedPath(), file.getFullPathName()) << name;
        for (int i = 0; i < 2048; ++i)
            ASSERT_FLOAT_EQ (s[(size_t) i], i < expected ? quantised (i) : 0.0f) << name << " sample " << i;
        EXPECT_FALSE (wt->getThumbnail().isEmpty());
    }

    // A restored copy: raw floats, of which only one table's worth is read.
    std::vector<float> raw (5000);
    // A ramp of 5000 floats is written so that a read going past one table would show in the
    // compared values.
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = (float) i * 0.0001f;
    auto rawFile = restored.getChildFile ("x.wav.rest");
    writeRawFloats (rawFile, raw);
    auto wt = loadAndWait (cache, rawFile);
    EXPECT_TRUE (wt->hasLoaded());
    EXPECT_EQ (samplesOf (*wt), std::vector<float> (raw.begin(), raw.begin() + 2048));

    // 100 bytes: 25 samples, zeros after them.
    auto shortRaw = restored.getChildFile ("y.wav.rest");
    // 100 bytes hold 25 floats.
    shortRaw.replaceWithData (raw.data(), 100);
    wt = loadAndWait (cache, shortRaw);
    auto s = samplesOf (*wt);
    EXPECT_EQ (std::vector<float> (s.begin(), s.begin() + 25), std::vector<float> (raw.begin(), raw.begin() + 25));
    EXPECT_EQ (std::vector<float> (s.begin() + 25, s.end()), std::vector<float> (2048 - 25, 0.0f));
}

TEST_F (WavetableFixture, DevicesPipesFoldersAndMissingFilesGiveZerosWithoutHanging)
{
    WavetableCache cache;
    auto fifo = outside.getChildFile ("pipe.wav");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    // An endless device, a random device, a pipe, a folder, a missing file and an empty path. Each
    // must finish within 5 seconds with no loaded path and zero samples.
    for (auto path : { juce::String ("/dev/zero"), juce::String ("/dev/urandom"), fifo.getFullPathName(),
                       outside.getFullPathName(), outside.getChildFile ("missing.wav").getFullPathName(), juce::String() })
    {
        auto wt = getCachedWavetable (cache, path);
        ASSERT_TRUE (wt->waitUntilFinished (5000)) << path;
        EXPECT_FALSE (wt->hasLoaded()) << path;
        EXPECT_TRUE (wt->getLoadedPath().isEmpty());
        EXPECT_TRUE (allZero (*wt)) << path;
    }
}

TEST_F (WavetableFixture, CacheSharesOneWavetablePerFileAndRetriesAMissingOneOnceItExists)
{
    juce::SharedResourcePointer<WavetableCache> first;
    auto file = waves.getChildFile ("later.wav");
    // The file does not exist yet, so the cache stores a wavetable marked as missing.
    auto missing = loadAndWait (*first, file);
    EXPECT_TRUE (missing->fileWasMissing());

    {
        juce::SharedResourcePointer<WavetableCache> second;
        // While one SharedResourcePointer lives, a second one reaches the same cache, and that
        // cache returns the same wavetable for the path.
        EXPECT_EQ (&*first, &*second);
        EXPECT_EQ (getCachedWavetable (*second, file.getFullPathName()), missing);
    }

    writePcmWav (file, 2048);
    // Once the file exists, asking again makes a new wavetable rather than handing back the
    // missing one, and the cache then keeps the new one.
    auto retried = loadAndWait (*first, file);
    EXPECT_NE (retried, missing);
    EXPECT_TRUE (retried->hasLoaded());
    EXPECT_EQ (getCachedWavetable (*first, file.getFullPathName()), retried);

    // A restored copy is filed under its original's name, case counts.
    EXPECT_EQ (WavetableCache::keyFor ("/a/sub/bell.wav.rest"), "/a/sub/bell.wav");
    // LATER.wav is a different key from later.wav, so it gets its own wavetable even though it is
    // missing.
    auto upper = loadAndWait (*first, waves.getChildFile ("LATER.wav"));
    EXPECT_NE (upper, retried);
}

TEST_F (WavetableFixture, DestroyingTheCacheWhileFilesLoadStopsEveryThread)
{
    for (int i = 0; i < 20; ++i)
        writePcmWav (waves.getChildFile ("w" + juce::String (i) + ".wav"), 2048);

    auto cache = std::make_unique<WavetableCache>();
    // Twenty distinct paths start twenty loads, which are still running when the cache is
    // destroyed. The test passes only if reset returns.
    for (int i = 0; i < 20; ++i)
        getCachedWavetable (*cache, waves.getChildFile ("w" + juce::String (i) + ".wav").getFullPathName());

    EXPECT_EQ (cache->getNumWavetablesMade(), 20);
    cache.reset();
}

//==============================================================================
TEST_F (WavetableFixture, LoaderSwitchesWithUndoAndTellsItsListeners)
{
    auto a = waves.getChildFile ("a.wav"), b = waves.getChildFile ("b.wav");
    writePcmWav (a, 2048);
    // The second file holds a constant 0.25, so its samples differ from the first file's.
    writeFloatWav (b, std::vector<float> (2048, 0.25f));

    StateCounter states;
    TableChangeCounter changes;
    loader->addListener (&states);
    loader->addChangeListener (&changes);

    juce::UndoManager undo;
    loadCurrent (a);
    undo.beginNewTransaction();
    loader->loadWavetable (b.getFullPathName(), &undo);
    loader->getCurrentWavetable()->waitUntilFinished (5000);
    EXPECT_EQ (loader->getCurrentWavetable()->getLoadedPath(), b.getFullPathName());

    // The same file again (loaded already) changes nothing and adds no undo step.
    loader->loadWavetable (b.getFullPathName(), &undo);
    // Two switches, a then b. Asking for the current file again adds no notification.
    EXPECT_EQ (states.count, 2);

    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (loader->getCurrentWavetable()->getLoadedPath(), a.getFullPathName());
    ASSERT_TRUE (undo.redo());
    EXPECT_EQ (loader->getCurrentWavetable()->getLoadedPath(), b.getFullPathName());
    // The undo and the redo each notify once more, giving 4.
    EXPECT_EQ (states.count, 4);

    // Up to 250 rounds of 20 ms, so the change message gets 5 seconds to arrive.
    for (int i = 0; i < 250 && changes.count == 0; ++i)
        pumpMessages (20);
    EXPECT_GE (changes.count, 1);

    loader->removeChangeListener (&changes);
    loader->removeListener (&states);
}

TEST_F (WavetableFixture, PathsDifferingOnlyInLetterCaseAreDifferentFiles)
{
    auto lower = waves.getChildFile ("bell.wav"), upper = waves.getChildFile ("Bell.wav");
    writePcmWav (lower, 2048);
    writeFloatWav (upper, std::vector<float> (2048, 0.75f));

    loadCurrent (lower);
    // If the two names shared a cache entry, the sample check below would read the PCM file's
    // first sample instead of 0.75.
    auto wt = loadCurrent (upper);
    EXPECT_EQ (wt->getLoadedPath(), upper.getFullPathName());
    EXPECT_FLOAT_EQ (wt->getSamples().getSample (0, 0), 0.75f);
}

TEST_F (WavetableFixture, ChangeMessageArrivesOnceTheNewWavetableHasLoaded)
{
    auto a = waves.getChildFile ("a.wav");
    writePcmWav (a, 2048);
    TableChangeCounter changes;
    loader->addChangeListener (&changes);
    loader->loadWavetable (a.getFullPathName(), nullptr);

    for (int i = 0; i < 250 && changes.count == 0; ++i)
        pumpMessages (20);

    EXPECT_GE (changes.count, 1);
    EXPECT_TRUE (loader->getCurrentWavetable()->hasLoaded());
    loader->removeChangeListener (&changes);
}

TEST_F (WavetableFixture, SetUpLoadsEveryWavetableOfTheFolderAndStartsWithTheFirstInNaturalOrder)
{
    // a9, a10 and b are written at the top level, and a1 in a sub-folder.
    for (auto* name : { "b.wav", "a10.wav", "a9.wav", "sub/a1.wav" })
        writePcmWav (waves.getChildFile (name), 2048);
    // a0.wav holds only 1000 samples and a00.txt has the wrong extension, so neither is listed
    // even though both sort first.
    writePcmWav (waves.getChildFile ("a0.wav"), 1000);
    waves.getChildFile ("a00.txt").replaceWithText ("x");

    loader->setUpFolders (waves, restored);

    juce::StringArray names;
    for (auto& f : loader->findWavetableFiles())
        names.add (f.getRelativePathFrom (waves));
    // Natural order puts a9 before a10. The sub-folder's table comes after the top-level ones
    // because its relative path sorts last.
    EXPECT_EQ (names, juce::StringArray ({ "a9.wav", "a10.wav", "b.wav", "sub/a1.wav" }));
    EXPECT_EQ (loader->getCurrentWavetable()->getPath(), waves.getChildFile ("a9.wav").getFullPathName());
    ASSERT_TRUE (loader->waitUntilPreloaded (5000));
    // One wavetable is made for each of the four listed files.
    EXPECT_EQ (loader->getCache().getNumWavetablesMade(), 4);

    // An empty folder leaves a wavetable of zeros current.
    auto empty = folders.root.getChildFile ("empty");
    empty.createDirectory();
    loader->setUpFolders (empty, restored);
    EXPECT_TRUE (loader->findWavetableFiles().isEmpty());
    EXPECT_TRUE (loader->getCurrentWavetable()->waitUntilFinished (5000));
    EXPECT_FALSE (loader->getCurrentWavetable()->hasLoaded());
}

//==============================================================================
TEST_F (WavetableFixture, SavedElementCarriesRelativePathSizeAndSamples)
{
    auto file = waves.getChildFile ("sub/bell.wav");
    writePcmWav (file, 2048);
    auto wt = loadCurrent (file);

    auto e = savedElement();
    // The path is stored relative to the waves folder.
    EXPECT_EQ (e.getStringAttribute ("path"), "sub/bell.wav");
    EXPECT_EQ (e.getIntAttribute ("size"), 2048);

    auto data = e.getStringAttribute ("data");
    EXPECT_TRUE (data.startsWith ("8192."));
    // 8192 bytes are 65536 bits, and at 6 bits per character that needs (65536 + 5) / 6 = 10923
    // characters after the 5-character prefix.
    EXPECT_EQ (data.length(), 5 + 10923);

    juce::MemoryBlock block;
    ASSERT_TRUE (WavetableLoader::decodeData (data, block));
    ASSERT_EQ (block.getSize(), 8192u);
    EXPECT_EQ (std::memcmp (block.getData(), wt->getSamples().getReadPointer (0), 8192), 0);

    // One character short still reads every byte, the last four bits zero.
    juce::MemoryBlock shorter;
    ASSERT_TRUE (WavetableLoader::decodeData (data.dropLastCharacters (1), shorter));
    EXPECT_EQ (shorter.getSize(), 8192u);

    // No wavetable: no attributes.
    WavetableLoader empty;
    // A loader that never loaded a table writes no attributes.
    juce::XmlElement none ("MORPHWAVETABLE");
    empty.saveState (none);
    EXPECT_EQ (none.getNumAttributes(), 0);
}

TEST_F (WavetableFixture, MissingFileIsRestoredFromTheSavedSamplesAndFoundAgainWhenBack)
{
    auto file = waves.getChildFile ("sub/bell.wav");
    writePcmWav (file, 2048);
    auto original = samplesOf (*loadCurrent (file));
    auto saved = savedElement();

    // Another instance opens the preset after the file was deleted.
    file.deleteFile();
    // A new loader stands in for another plug-in instance that opens the saved state.
    loader = std::make_unique<WavetableLoader>();
    loader->setWavesFolder (waves);
    loader->setRestoredFolder (restored);
    loadElement (saved);

    // The copy is written under the restored folder at the same relative path with .rest added. It
    // holds 2048 floats, which is 8192 bytes.
    auto copy = restored.getChildFile ("sub/bell.wav.rest");
    ASSERT_TRUE (copy.existsAsFile());
    EXPECT_EQ (copy.getSize(), 8192);
    auto wt = loader->getCurrentWavetable();
    EXPECT_EQ (wt->getLoadedPath(), copy.getFullPathName());
    EXPECT_EQ (samplesOf (*wt), original);

    auto resaved = savedElement();
    // The new state names the copy relative to the restored folder and carries the same data.
    EXPECT_EQ (resaved.getStringAttribute ("path"), "sub/bell.wav.rest");
    EXPECT_EQ (resaved.getStringAttribute ("data"), saved.getStringAttribute ("data"));

    // The copy is reused, not written again.
    copy.setLastModificationTime (juce::Time (2001, 0, 1, 0, 0));
    // Clearing the current table first keeps the next load from being ignored as a reload of the
    // same file.
    loader->loadWavetable ({}, nullptr);
    loadElement (resaved);
    EXPECT_EQ (copy.getLastModificationTime(), juce::Time (2001, 0, 1, 0, 0));
    EXPECT_EQ (loader->getCurrentWavetable()->getLoadedPath(), copy.getFullPathName());

    // The original is back: it is found again.
    writePcmWav (file, 2048);
    // A state naming the .rest copy resolves to the original in the waves folder once that file
    // exists again.
    loadElement (resaved);
    EXPECT_EQ (loader->getCurrentWavetable()->getLoadedPath(), file.getFullPathName());
}

TEST_F (WavetableFixture, RestoredCopyHoldsWhatTheDataHoldsUpToOneTable)
{
    std::vector<float> floats (25, 0.125f);
    juce::XmlElement e ("MORPHWAVETABLE");
    e.setAttribute ("path", "gone.wav");
    // The data holds only 25 floats, which is 100 bytes.
    e.setAttribute ("data", juce::MemoryBlock (floats.data(), 100).toBase64Encoding());
    loadElement (e);

    auto copy = restored.getChildFile ("gone.wav.rest");
    // The copy holds exactly the 100 decoded bytes. The table reads them and zeros after them.
    EXPECT_EQ (copy.getSize(), 100);
    auto s = samplesOf (*loader->getCurrentWavetable());
    EXPECT_FLOAT_EQ (s[24], 0.125f);
    EXPECT_FLOAT_EQ (s[25], 0.0f);
}

TEST_F (WavetableFixture, ElementWithoutPathKeepsTheWavetableAndOneWithoutDataGivesZeros)
{
    auto a = waves.getChildFile ("a.wav");
    writePcmWav (a, 2048);
    auto wt = loadCurrent (a);

    juce::XmlElement noPath ("MORPHWAVETABLE"), emptyPath ("MORPHWAVETABLE");
    emptyPath.setAttribute ("path", "");
    loadElement (noPath);
    loadElement (emptyPath);
    // A state with no path, or an empty one, leaves the very same wavetable object current.
    EXPECT_EQ (loader->getCurrentWavetable(), wt);

    juce::XmlElement noData ("MORPHWAVETABLE");
    noData.setAttribute ("path", "missing.wav");
    loadElement (noData);
    EXPECT_FALSE (loader->getCurrentWavetable()->hasLoaded());
    EXPECT_TRUE (allZero (*loader->getCurrentWavetable()));
    // A path with no data gives zeros and writes no restored copy.
    EXPECT_FALSE (restored.getChildFile ("missing.wav.rest").exists());
}

TEST_F (WavetableFixture, UnrestorableWavetableSavesTheLoadedDataNotZeros)
{
    auto file = waves.getChildFile ("bell.wav");
    writePcmWav (file, 2048);
    loadCurrent (file);
    auto saved = savedElement();
    file.deleteFile();

    // The restored folder cannot be made (a file is in the way).
    auto blocked = folders.root.getChildFile ("blocked");
    // A file named blocked stands where the restored folder's parent would have to be created.
    blocked.replaceWithText ("x");
    loader->setRestoredFolder (blocked.getChildFile ("restored"));
    loader->loadWavetable ({}, nullptr);
    loadElement (saved);
    EXPECT_FALSE (loader->getCurrentWavetable()->hasLoaded());

    auto resaved = savedElement();
    // The copy could not be written, yet the state saved again keeps the original path and the
    // data it came with, not zeros.
    EXPECT_EQ (resaved.getStringAttribute ("path"), "bell.wav");
    EXPECT_EQ (resaved.getStringAttribute ("data"), saved.getStringAttribute ("data"));

    // Once the copy can be written, the same state loads the samples after all.
    loader->setRestoredFolder (restored);
    loadElement (saved);
    const auto reloaded = loader->getCurrentWavetable();
    ASSERT_NE (reloaded, nullptr);
    EXPECT_TRUE (reloaded->hasLoaded());
}

TEST_F (WavetableFixture, HostileElementsCreateNothingAndReadNothingOutside)
{
    // A private file outside, and a restored sub-folder that leads outside. (Links the user
    // made inside the waves folder are followed for reading, as its scan follows them.)
    auto secret = outside.getChildFile ("secret.wav");
    writePcmWav (secret, 2048);
    // A folder link inside the restored folder leads outside. Writing a copy through it would
    // create a file in the outside folder.
    ASSERT_EQ (::symlink (outside.getFullPathName().toRawUTF8(), restored.getChildFile ("escape").getFullPathName().toRawUTF8()), 0);
    // The link's target does not exist, so writing the copy through this link would create that
    // file outside.
    ASSERT_EQ (::symlink (outside.getChildFile ("dangling.wav.rest").getFullPathName().toRawUTF8(),
                          restored.getChildFile ("dangling.wav.rest").getFullPathName().toRawUTF8()), 0);

    // Two links that point at each other, so resolving either one never ends.
    ASSERT_EQ (::symlink ("loopb", waves.getChildFile ("loopa").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("loopa", waves.getChildFile ("loopb").getFullPathName().toRawUTF8()), 0);

    auto mine = waves.getChildFile ("mine.wav");
    writePcmWav (mine, 2048);
    auto wt = loadCurrent (mine);
    auto before = savedElement();
    auto outsideBefore = listTree (outside);
    auto restoredBefore = listTree (restored);

    const auto goodData = before.getStringAttribute ("data");
    struct Case { juce::String path, data; };
    // fresh.wav does not exist, so any data accepted for it would write fresh.wav.rest into the
    // restored folder. An unchanged restored folder therefore shows that each data string was
    // refused.
    const Case cases[] = {
        { outside.getChildFile ("created.wav").getFullPathName(), goodData },
        { secret.getFullPathName(), goodData },
        { "/dev/zero", goodData },
        { "../../../outside/created.wav", goodData },
        { "sub/../../outside/created.wav", goodData },
        { "..\\outside\\created.wav", goodData },
        { "~/created.wav", goodData },
        { "sub/~/created.wav", "0." },
        // No such user: longer than the folder's path, and without a slash once JUCE takes it
        // for a home folder.
        { "sub/~" + juce::String::repeatedString ("x", 300), "0." },
        { "escape/created.wav", goodData },
        { "dangling.wav", goodData },
        { "loopa/x.wav", goodData },
        { "fresh.wav", "-1.AAAA" },
        { "fresh.wav", "99999999999." },
        { "fresh.wav", "8193." + goodData.fromFirstOccurrenceOf (".", false, false) + "A" },
        { "fresh.wav", "8192.AAAA" },
        { "fresh.wav", "8192." + goodData.fromFirstOccurrenceOf (".", false, false) + "AA" },
        { "fresh.wav", "8192." + goodData.fromFirstOccurrenceOf (".", false, false).replaceCharacter ('A', '!') },
        { "fresh.wav", "0." },
        { "fresh.wav", ".AAAA" },
        { "fresh.wav", "1e3.AAAA" },
    };

    for (auto& c : cases)
    {
        juce::XmlElement e ("MORPHWAVETABLE");
        e.setAttribute ("path", c.path);
        e.setAttribute ("data", c.data);
        loadElement (e);

        EXPECT_EQ (listTree (outside), outsideBefore) << c.path;
        EXPECT_FALSE (outside.getChildFile ("dangling.wav.rest").exists()) << c.path;
        EXPECT_EQ (listTree (restored), restoredBefore) << c.path << " " << c.data.substring (0, 20);

        // Whatever happened, nothing outside was read.
        if (auto current = loader->getCurrentWavetable(); current != nullptr && current->hasLoaded())
        {
            EXPECT_FALSE (current->getLoadedPath().startsWith (outside.getFullPathName())) << c.path;
        }
    }

    // Refused paths leave the wavetable as it was.
    juce::XmlElement absolute ("MORPHWAVETABLE");
    absolute.setAttribute ("path", secret.getFullPathName());
    // The cases may have switched tables, so mine is made current again. The cache hands back the
    // same object for it, which is what the comparison relies on.
    loader->loadWavetable (mine.getFullPathName(), nullptr);
    loadElement (absolute);
    EXPECT_EQ (loader->getCurrentWavetable(), wt);
}

TEST (WavetablePathRules, RelativePathsMayNotClimbOrBeAbsolute)
{
    struct Case { const char* path; bool safe; };
    // Dots inside a file name and a leading "./" are allowed. Backslashes count as separators, so
    // "a\..\x.wav" climbs. A part starting with "~" is refused anywhere, as are empty, absolute
    // and network paths.
    const Case cases[] = {
        { "bell.wav", true }, { "sub/bell.wav", true }, { "sub/bell..wav", true }, { "./bell.wav", true },
        { "", false }, { "/etc/passwd", false }, { "~/x.wav", false }, { "..", false }, { "../x.wav", false },
        { "a/../../x.wav", false }, { "a\\..\\x.wav", false }, { "\\\\server\\x.wav", false },
        { "sub/~x.wav", false }, { "sub/~x\\y.wav.rest", false },
    };

    for (auto& c : cases)
        EXPECT_EQ (WavetablePaths::isSafeRelativePath (c.path), c.safe) << c.path;
}


TEST (WavetablePathRules, LongAndDeepPathsAreJudgedWithoutRecursion)
{
    ScopedTestFolders folders;
    const auto waves = folders.root.getChildFile ("waves");
    waves.createDirectory();
    folders.root.getChildFile ("waves2").createDirectory();

    // Thousands of parts: judged as text, never one call per part.
    const auto deep = juce::String::repeatedString ("a/", 2000) + "x.wav";
    // 2000 parts are accepted and judged inside the folder, while 3000 are refused.
    EXPECT_TRUE (WavetablePaths::isSafeRelativePath (deep));
    EXPECT_TRUE (WavetablePaths::isInsideFolder (waves.getChildFile (deep), waves));
    EXPECT_FALSE (WavetablePaths::isSafeRelativePath (juce::String::repeatedString ("a/", 3000) + "x.wav"));

    // A folder whose name only starts like the waves folder's is outside it.
    EXPECT_FALSE (WavetablePaths::isInsideFolder (folders.root.getChildFile ("waves2/x.wav"), waves));
    // The folder itself does not count as inside itself.
    EXPECT_FALSE (WavetablePaths::isInsideFolder (waves, waves));
}

//==============================================================================
namespace
{
// Samples no audio file should hand the engine, and what each must become.
const std::vector<std::pair<float, float>> hostileSamples = {
    { std::numeric_limits<float>::quiet_NaN(), 0.0f }, { std::numeric_limits<float>::infinity(), 0.0f },
    { -std::numeric_limits<float>::infinity(), 0.0f }, { 1.0e30f, 1.0f }, { -1.0e30f, -1.0f },
    { 1.5f, 1.0f }, { -0.25f, -0.25f }, { 0.75f, 0.75f },
};

std::vector<float> tableOfHostileSamples()
{
    // The other samples are a plain 0.5, so any change to them shows.
    std::vector<float> table (2048, 0.5f);
    for (size_t i = 0; i < hostileSamples.size(); ++i)
        table[i] = hostileSamples[i].first;
    return table;
}

void expectMadeSafe (const std::vector<float>& samples, const juce::String& what)
{
    ASSERT_EQ (samples.size(), 2048u) << what;
    for (size_t i = 0; i < hostileSamples.size(); ++i)
        EXPECT_EQ (samples[i], hostileSamples[i].second) << what << " sample " << i;
    // ASSERT stops at the first changed sample instead of reporting thousands.
    for (size_t i = hostileSamples.size(); i < samples.size(); ++i)
        ASSERT_EQ (samples[i], 0.5f) << what << " sample " << i;
}

std::vector<float> rawTableFloatsOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    // The file's size divided by 4 gives the number of floats, so a copy of the wrong size fails
    // the size check in expectMadeSafe.
    std::vector<float> samples (bytes.getSize() / sizeof (float));
    std::memcpy (samples.data(), bytes.getData(), samples.size() * sizeof (float));
    return samples;
}
}

TEST_F (WavetableFixture, NonFiniteAndHugeSamplesAreMadeSafeWhateverTheSource)
{
    const auto table = tableOfHostileSamples();

    // A 32-bit float file in the waves folder.
    writeFloatWav (waves.getChildFile ("float.wav"), table);
    expectMadeSafe (samplesOf (*loadCurrent (waves.getChildFile ("float.wav"))), "float file");

    // A restored copy written by an earlier version.
    writeRawFloats (restored.getChildFile ("old.wav.rest"), table);
    expectMadeSafe (samplesOf (*loadCurrent (restored.getChildFile ("old.wav.rest"))), "old restored copy");

    // A state's or a preset's samples: the restored copy on disk holds them made safe.
    juce::XmlElement e ("MORPHWAVETABLE");
    e.setAttribute ("path", "gone.wav");
    e.setAttribute ("data", juce::MemoryBlock (table.data(), table.size() * sizeof (float)).toBase64Encoding());
    loadElement (e);
    expectMadeSafe (rawTableFloatsOf (restored.getChildFile ("gone.wav.rest")), "restored copy on disk");
    expectMadeSafe (samplesOf (*loader->getCurrentWavetable()), "state's samples");

    // And so does what is saved again.
    juce::MemoryBlock saved;
    ASSERT_TRUE (saved.fromBase64Encoding (savedElement().getStringAttribute ("data")));
    // The decoded data is read as 2048 floats. Its size was not checked, so this relies on the
    // saved data holding a whole table.
    expectMadeSafe (std::vector<float> ((const float*) saved.getData(), (const float*) saved.getData() + 2048), "saved again");
}

TEST_F (WavetableFixture, AWavetableReachedThroughALinkIsListedLoadedAndRestoredAlikeWhereverItLeads)
{
    // The user links tables kept elsewhere into the waves folder (one file, one folder), and a
    // folder of the waves folder under a second name.
    const auto elsewhere = folders.root.getChildFile ("elsewhere");
    writePcmWav (elsewhere.getChildFile ("bell.wav"), 2048);
    writePcmWav (elsewhere.getChildFile ("pads/pad.wav"), 2048);
    ASSERT_EQ (::symlink (elsewhere.getChildFile ("bell.wav").getFullPathName().toRawUTF8(),
                          waves.getChildFile ("bell.wav").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink (elsewhere.getChildFile ("pads").getFullPathName().toRawUTF8(),
                          waves.getChildFile ("pads").getFullPathName().toRawUTF8()), 0);
    writePcmWav (waves.getChildFile ("own.wav"), 2048);
    writePcmWav (waves.getChildFile ("sub/deep.wav"), 2048);
    // A relative link that names the sub folder a second time, so the same table can be reached by
    // two paths.
    ASSERT_EQ (::symlink ("sub", waves.getChildFile ("same").getFullPathName().toRawUTF8()), 0);

    // Listed through every link, and the first of them, from outside, is the start-up table.
    juce::StringArray listed;
    loader->setUpFolders (waves, restored);
    for (auto& f : loader->findWavetableFiles())
        listed.add (f.getRelativePathFrom (waves));
    // sub is listed once through each of its two names. The linked bell.wav sorts first, so it
    // becomes the start-up table.
    EXPECT_EQ (listed, juce::StringArray ({ "bell.wav", "own.wav", "pads/pad.wav", "same/deep.wav", "sub/deep.wav" }));
    EXPECT_EQ (loader->getCurrentWavetable()->getPath(), waves.getChildFile ("bell.wav").getFullPathName());

    for (auto& name : { "bell.wav", "pads/pad.wav", "same/deep.wav" })
    {
        const auto file = waves.getChildFile (name);
        loadCurrent (file);
        const auto saved = savedElement();
        // The saved path goes through the link, not to where the link leads.
        EXPECT_EQ (saved.getStringAttribute ("path"), name);

        // A new instance restores the same table from the same place, not from saved data.
        WavetableLoader restoring;
        restoring.setUpFolders (waves, restored);
        // Another table is made current first, so the state has to switch to the saved one.
        restoring.loadWavetable (waves.getChildFile ("own.wav").getFullPathName(), nullptr);
        restoring.loadState (saved);
        auto current = restoring.getCurrentWavetable();
        ASSERT_TRUE (current != nullptr && current->waitUntilFinished (5000));
        EXPECT_EQ (current->getLoadedPath(), file.getFullPathName()) << name;
        EXPECT_EQ (samplesOf (*current), samplesOf (*loader->getCurrentWavetable())) << name;
    }

    // Every linked table was found again, so no restored copy was ever written.
    EXPECT_TRUE (listTree (restored).isEmpty()) << listTree (restored).joinIntoString (" ");
}
