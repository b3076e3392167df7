#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "core/platform/SharedSettingsFile.h"

#include <memory>

/**
    The Standalone's application: JUCE's own (its StandaloneFilterApp), save that it opens its
    window settings itself, after a check.

    JUCE's juce::PropertiesFile reads its file as soon as it is made, its bytes as they are,
    with a parser that recurses at every level, and reads the "audioSetup" value again: a file
    nested too deep ends the process at every start, and a pipe in its place blocks it. The
    file is first read as our own settings are (corvel::SharedSettingsFile::prepareForJuceReader):
    one that fails is moved aside, and one that fails and cannot be moved (a pipe, a folder
    that cannot be written) is never opened: the window then starts with JUCE's defaults,
    kept in memory.
*/
class StandaloneApp final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return juce::CharPointer_UTF8 (JucePlugin_Name); }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override;
    void shutdown() override;
    void systemRequestedQuit() override;

private:
    std::unique_ptr<juce::PropertySet> openWindowSettings();

    std::unique_ptr<juce::PropertySet> settings;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
};

std::unique_ptr<juce::PropertySet> StandaloneApp::openWindowSettings()
{
    // The file JUCE's own app names (under $HOME on Linux).
    juce::PropertiesFile::Options options;
    options.applicationName = getApplicationName();
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
   #if JUCE_LINUX || JUCE_BSD
    options.folderName = "~/.config";
   #endif

    if (corvel::SharedSettingsFile::prepareForJuceReader (options.getDefaultFile()))
        return std::make_unique<juce::PropertiesFile> (options);

    return std::make_unique<juce::PropertySet>();
}

void StandaloneApp::initialise (const juce::String&)
{
    settings = openWindowSettings();
    mainWindow = std::make_unique<juce::StandaloneFilterWindow> (getApplicationName(),
                                                                 juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                                                                 settings.get(), false);
    mainWindow->setVisible (true);
}

void StandaloneApp::shutdown()
{
    mainWindow = nullptr;
    settings = nullptr; // a settings file saves what is still unsaved as it goes
}

void StandaloneApp::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        mainWindow->pluginHolder->savePluginState();

    // As JUCE's app: a modal window still open is asked to close first, and the quit retried.
    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        juce::Timer::callAfterDelay (100, []
        {
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
        });
    }
    else
    {
        quit();
    }
}

// JUCE's wrapper calls it to make the application (JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP).
juce::JUCEApplicationBase* juce_CreateApplication();

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new StandaloneApp();
}
