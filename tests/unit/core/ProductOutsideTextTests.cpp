// Text from outside (files, a host's state, the clipboard) becomes a string only once its bytes
// are known to be valid UTF-8: JUCE copies over-long forms as they are into a buffer sized for
// what they decode to.

#include "unit/support/SplintTestSupport.h"
#include "unit/support/StateBlock.h"
#include "unit/support/Utf8Bytes.h"

#include "core/presets/PresetFile.h"
#include "editor/PresetClipboard.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
std::string presetWithWavetablePath (const std::string& path, const std::string& rootTag = "Shardex")
{
    return "<" + rootTag + " company=\"Quenby\" version=\"1.1.4\"><PARAMS dry=\"-10\"/>"
           "<MORPHWAVETABLE path=\"" + path + "\" type=\"WAVETABLE\"/></" + rootTag + ">";
}

void writeBytes (const juce::File& file, const std::string& content)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithData (content.data(), content.size()));
}
}

TEST (OutsideText, AnOverLongWavetablePathIsHarmlessWhereverItEnters)
{
    SplintWorld world;
    const auto hostile = presetWithWavetablePath (overlongWavetablePath());
    const auto preset = world.user.getChildFile ("Hostile.qzpreset");
    writeBytes (preset, hostile);
    writeBytes (world.splint.getChildFile ("From Splint.qzpreset"), presetWithWavetablePath (overlongWavetablePath(), "Splint"));
    auto& p = world.start();
    auto& m = world.manager();

    // A preset file: read as text that is not UTF-8, so the path names no file; the rest loads.
    m.getCurrentPreset().loadPresetFile (preset, &m.getCurrentPreset().getUndoManager());
    EXPECT_EQ (m.getCurrentPreset().getPath(), preset.getFullPathName());
    EXPECT_FLOAT_EQ (world.value ("dry"), -10.0f);
    juce::MemoryBlock saved;
    p.getStateInformation (saved);

    // A host's state and the clipboard: refused whole.
    world.set ("dry", -3.0f);
    const auto state = stateBlockOf (hostile.data(), hostile.size());
    p.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FALSE (corvel::presetclipboard::pasteStateText (m.getChecker(), m.getCurrentPreset(), p.getUndoManager(),
                                                           juce::String::fromUTF8 (hostile.data(), (int) hostile.size())));
    EXPECT_FLOAT_EQ (world.value ("dry"), -3.0f);

    // A Splint preset's text is read the same way as a preset's. (Written again, each of its
    // characters becomes a reference: too many for a preset to be read back, but harmless.)
    const auto result = world.import().importAll ({}, {});
    EXPECT_EQ (result.converted + result.failed, 1);
}
