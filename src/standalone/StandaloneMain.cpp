#include "core/platform/SharedSettingsFile.h"

#include <juce_events/juce_events.h>

// JUCE's wrapper defines it (JUCE_CREATE_APPLICATION_DEFINE) for its StandaloneFilterApp.
juce::JUCEApplicationBase* juce_CreateApplication();

namespace
{
    // The window settings JUCE's StandaloneFilterApp opens, named by the same options it gives
    // juce::PropertiesFile (under $HOME on Linux).
    juce::File standaloneSettingsFile()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = juce::CharPointer_UTF8 (JucePlugin_Name);
        options.filenameSuffix = ".settings";
        options.folderName = "~/.config";
        return options.getDefaultFile();
    }
}

// The Standalone's entry point: JUCE's own (JUCE_MAIN_FUNCTION_DEFINITION), after one check.
// The app reads its window settings, and its "audioSetup" value again, with JUCE's parser,
// one call deeper per level, before any code of ours runs: a file nested too deep would end
// the process at every start. It is read first as our own settings are, through the guarded
// parser, and one that fails is moved aside as damaged, so JUCE starts with none.
extern "C" int main (int argc, char* argv[])
{
    corvel::SharedSettingsFile::setAsideIfDamaged (standaloneSettingsFile());

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
