#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace shardex::test
{
/** Options of the plug-in's settings file, saving that long after a change (-1: at once). */
inline juce::PropertiesFile::Options settingsFileOptions (int millisecondsBeforeSaving)
{
    juce::PropertiesFile::Options o;
    o.applicationName = "Shardex";
    o.filenameSuffix = "settings";
    o.millisecondsBeforeSaving = millisecondsBeforeSaving;
    return o;
}

/** Where a settings file that fails is moved. */
inline juce::File asideOf (const juce::File& file)
{
    return file.getSiblingFile (file.getFileNameWithoutExtension() + "-damaged" + file.getFileExtension());
}

/** What JUCE's own juce::PropertiesFile reads from the file (it writes nothing). */
inline juce::StringPairArray readBack (const juce::File& file)
{
    juce::PropertiesFile::Options o;
    o.doNotSave = true;
    juce::PropertiesFile reader (file, o);
    return reader.getAllProperties();
}
}
