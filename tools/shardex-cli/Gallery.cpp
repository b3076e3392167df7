// The console tool's gallery: renders every registered sheet (gallery/*.cpp) offscreen.

#include "Gallery.h"
#include "gallery/SheetSupport.h"

#include "engine/ShardexLocalisedStringsManager.h"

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

    corvel::CorvelLookAndFeel look;
    SheetContext context { look, folder, language, theme == "dark" ? 0 : 1 };
    bool ok = true;

    for (auto& [name, render] : getSheets())
    {
        // JUCE asks only its default look for the typefaces of fonts made by name, and caches
        // the answers for the whole process. Set before each sheet: an editor a sheet builds
        // makes its own look the default while it lives, and none once it is gone.
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        juce::Typeface::clearTypefaceCache();
        ok = render (context) && ok;
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
    return ok ? 0 : 1;
}
}
