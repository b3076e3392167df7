#include "core/presets/PresetRoots.h"
#include "core/platform/SafeFiles.h"
#include "core/ThreadRules.h"

namespace corvel
{
namespace
{
    juce::File rootFromPath (const juce::String& path)
    {
        return path.isEmpty() ? juce::File() : presetfile::fileFromAbsolutePath (path);
    }
}

PresetRoots::PresetRoots (const juce::String& factoryRootPath, const juce::String& designersRootPath,
                          const juce::String& userRootPath, const juce::String& ext)
    : factory (rootFromPath (factoryRootPath)),
      designers (rootFromPath (designersRootPath)),
      user (rootFromPath (userRootPath)),
      extension (ext.startsWithChar ('.') ? ext : "." + ext)
{
}

void PresetRoots::tellFolders()
{
    factoryFolderChanged.send (factory);
    designersFolderChanged.send (designers);
    userFolderChanged.send (user);
}

void PresetRoots::detachEvents()
{
    for (auto* event : { &factoryFolderChanged, &designersFolderChanged, &userFolderChanged })
        event->detach();
}

bool PresetRoots::isInsideRoots (const juce::File& file) const
{
    return presetfile::isInside (file, factory)
        || presetfile::isInside (file, user)
        || presetfile::isInside (file, designers);
}

bool PresetRoots::isUserFile (const juce::File& file) const
{
    return file != juce::File() && ! presetfile::isInside (file, factory) && ! presetfile::isInside (file, designers);
}

bool PresetRoots::isWritableInsideRoots (const juce::File& file) const
{
    jassert (! threadrules::isAudioThread());

    // Links inside a root are followed for reading, but a write (or a move to the Trash)
    // must land inside the root once they are resolved: a bank that links elsewhere is read
    // from, never written to.
    for (auto& root : { factory, user, designers })
        if (presetfile::isInside (file, root))
            return safefiles::writeLandsInside (file, root);

    return false;
}

juce::File PresetRoots::getUserPresetFile (const juce::String& bankName, const juce::String& presetName,
                                           presetfile::NameRefusal* why) const
{
    jassert (! threadrules::isAudioThread());

    if (why != nullptr)
        *why = presetfile::NameRefusal::none;

    if (user == juce::File())
        return {};

    if (bankName.trim().isEmpty())
        return getUserPresetFileIn (user, presetName, why);

    const auto bank = presetfile::makeLegalName (bankName, extension);
    const auto fit = presetfile::checkNameFits (user, bank, extension, true);

    if (fit != presetfile::NameRefusal::none)
    {
        if (why != nullptr)
            *why = fit;

        return {};
    }

    // Joined as text: getChildFile would take a name starting with "~" for a home path.
    return getUserPresetFileIn (juce::File (user.getFullPathName() + "/" + bank), presetName, why);
}

juce::File PresetRoots::getUserPresetFileIn (const juce::File& bank, const juce::String& presetName,
                                             presetfile::NameRefusal* why) const
{
    jassert (! threadrules::isAudioThread());

    const auto name = presetfile::makeLegalName (presetName, extension);
    const auto fit = presetfile::checkNameFits (bank, name, extension);

    if (why != nullptr)
        *why = fit;

    if (fit != presetfile::NameRefusal::none || user == juce::File() || (bank != user && ! presetfile::isInside (bank, user)))
        return {};

    // The legal name holds no separator and no leading dot: the file lies in the bank.
    const juce::File file (bank.getFullPathName() + "/" + name + extension);

    if (! presetfile::isInside (file, user))
        return {};

    // A loop of links in the bank's place, or the presets folder's: no write lands anywhere.
    if (presetfile::cannotBeReached (bank))
    {
        if (why != nullptr)
            *why = presetfile::NameRefusal::unreachableFolder;

        return {};
    }

    // A bank that links outside is listed and read, never written (see PresetFileOperations::savePreset).
    if (! safefiles::writeLandsInside (file, user))
    {
        if (why != nullptr)
            *why = presetfile::NameRefusal::readOnlyBank;

        return {};
    }

    return file;
}

juce::File PresetRoots::getInitPresetFile() const
{
    return factory.getChildFile ("init" + extension);
}
}
