/*
 * Points the three folder variables at a fresh temporary root while the object lives and, unless
 * asked for none, writes seven small preset files into it. The constructor saves each variable's
 * old value before overwriting it. The destructor puts those values back and then deletes the
 * whole root. So the object has to be made before anything reads those variables.
 */
#include "gallery/SamplePresetFolders.h"
#include "gallery/SheetSupport.h"

#include <cstdlib>
#include <iterator>

namespace gallery
{
SamplePresetFolders::SamplePresetFolders (Contents contents)
{
    // An unset variable is saved as an empty string, and the destructor treats an empty saved
    // value as unset.
    for (auto* name : names)
        saved.add (std::getenv (name) != nullptr ? juce::String (std::getenv (name)) : juce::String());

    root.createDirectory();
    ::setenv ("XDG_CONFIG_HOME", root.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_DATA_HOME", root.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
    ::setenv ("SHARDEX_SYSTEM_DATA_DIR", root.getChildFile ("system").getFullPathName().toRawUTF8(), 1);

    // Empty mode leaves the root with no subfolders at all, since only write makes them.
    if (contents == Contents::empty)
        return;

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

SamplePresetFolders::~SamplePresetFolders()
{
    for (int i = 0; i < (int) std::size (names); ++i)
        if (saved[i].isEmpty())
            ::unsetenv (names[i]);
        else
            ::setenv (names[i], saved[i].toRawUTF8(), 1);

    removeSampleFolder (root);
}

// Each preset is a Shardex element with an empty PARAMS child. An empty author or description
// leaves that attribute out rather than writing it blank.
void SamplePresetFolders::write (const juce::File& file, const juce::String& author, const juce::String& description)
{
    juce::XmlElement preset ("Shardex");

    if (author.isNotEmpty())
        preset.setAttribute ("author", author);

    if (description.isNotEmpty())
        preset.setAttribute ("description", description);

    preset.createNewChildElement ("PARAMS");
    // Banks are nested folders, so the parent chain is made before the file is written into it.
    file.getParentDirectory().createDirectory();
    preset.writeTo (file);
}
}
