// The console tool's gallery: renders every registered sheet (gallery/*.cpp) offscreen.

#include "Gallery.h"
#include "gallery/SheetSupport.h"

#include "engine/ShardexLocalisedStringsManager.h"

#include <cstdlib>
#include <iostream>

namespace gallery
{
int renderGallery (const juce::File& folder, const juce::String& language, const juce::String& theme)
{
    if (theme != "dark" && theme != "light")
    {
        std::cerr << "shardex-cli: --theme takes dark or light" << std::endl;
        return 2;
    }

    ShardexLocalisedStringsManager localisation (nullptr);

    if (! localisation.setLanguage (language))
    {
        std::cerr << "shardex-cli: --language takes en, fr, es or pt" << std::endl;
        return 2;
    }

    if (! folder.createDirectory())
    {
        std::cerr << "shardex-cli: cannot create " << folder.getFullPathName() << std::endl;
        return 2;
    }

    // The sheets' processors keep their settings in a folder of their own, which goes with
    // the gallery: the user's settings (a language, a default size or theme) change no sheet,
    // and no sheet changes them.
    const juce::TemporaryFile settingsFolder;
    const auto userSettingsRoot = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const auto hadUserSettingsRoot = std::getenv ("XDG_CONFIG_HOME") != nullptr;
    ::setenv ("XDG_CONFIG_HOME", settingsFolder.getFile().getFullPathName().toRawUTF8(), 1);

    corvel::CorvelLookAndFeel look;
    SheetContext context { look, folder, language, theme == "dark" ? 0 : 1 };
    bool ok = true;

    for (auto& [name, render] : getSheets())
    {
        // JUCE asks only its default look for the typefaces of fonts made by name, and caches
        // the answers for the whole process. Set before each sheet: an editor a sheet builds
        // makes its own look the default while it lives, and none once it is gone. The
        // language too: a processor of an earlier sheet installed the one of its settings.
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        juce::Typeface::clearTypefaceCache();
        applySheetLanguage (context);
        ok = render (context) && ok;
    }

    removeSampleFolder (settingsFolder.getFile());

    if (hadUserSettingsRoot)
        ::setenv ("XDG_CONFIG_HOME", userSettingsRoot.toRawUTF8(), 1);
    else
        ::unsetenv ("XDG_CONFIG_HOME");

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
    return ok ? 0 : 1;
}
}
