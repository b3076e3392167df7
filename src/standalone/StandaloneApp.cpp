#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "core/platform/SharedSettingsFile.h"

#include <memory>

/**
    The Standalone's application: JUCE's own (its StandaloneFilterApp), save that it holds its
    window settings itself.

    JUCE's juce::PropertiesFile reads its file as soon as it is made, its bytes as they are,
    with a parser that recurses at every level, and reads the "audioSetup" value again: a file
    nested too deep ends the process, a pipe in its place blocks it, and a check before JUCE's
    read proves nothing when another process renames a file into place in between. So JUCE
    never reads the file: the window gets the in-memory settings of a corvel::SharedSettingsFile,
    which reads the file once, parses exactly the bytes it checked (strict UTF-8 only, as only
    JUCE's writer made the file), moves a file that fails aside, and saves to the same path in
    JUCE's layout. A file that fails and cannot be moved (a pipe, a folder that cannot be
    written) is left where it is; the window then starts with JUCE's defaults.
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
    std::shared_ptr<corvel::SharedSettingsFile> openWindowSettings();

    std::shared_ptr<corvel::SharedSettingsFile> settings;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
};

std::shared_ptr<corvel::SharedSettingsFile> StandaloneApp::openWindowSettings()
{
    // The file JUCE's own app names (under $HOME on Linux).
    juce::PropertiesFile::Options options;
    options.applicationName = getApplicationName();
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
   #if JUCE_LINUX || JUCE_BSD
    options.folderName = "~/.config";
   #endif

    return corvel::SharedSettingsFile::open (options.getDefaultFile(), options, corvel::settingsformat::Decoding::strictUtf8);
}

void StandaloneApp::initialise (const juce::String&)
{
    settings = openWindowSettings();
    mainWindow = std::make_unique<juce::StandaloneFilterWindow> (getApplicationName(),
                                                                 juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                                                                 &settings->getProperties(), false);
    mainWindow->setVisible (true);
}

void StandaloneApp::shutdown()
{
    mainWindow = nullptr;
    settings = nullptr; // the settings file saves what is still unsaved as it goes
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
