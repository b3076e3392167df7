#pragma once

#include "core/MessageThreadBroadcaster.h"
#include "core/presets/PresetFile.h"
#include "core/presets/ProductDataFolders.h"

#include <juce_core/juce_core.h>

namespace corvel
{
/**
    The folders and files of one family of presets: the three root folders (FACTORY, DESIGNER,
    USER), the preset extension and the files a typed name makes in the user root.

    Every path that comes from outside must lead inside one of the roots before it is read,
    and inside the roots once links are resolved before it is written: a bank that links
    elsewhere is read from, never written to.

    The roots are fixed once made; any thread but the audio thread may ask. Its events are
    heard on the message thread.
*/
class PresetRoots
{
public:
    PresetRoots (const juce::String& factoryRootPath, const juce::String& designersRootPath,
                 const juce::String& userRootPath, const juce::String& extension);

    const juce::File factory, designers, user;
    /** With its leading dot. */
    const juce::String extension;

    /** True when the file lies below one of the three roots. */
    bool isInsideRoots (const juce::File& file) const;
    /** True for a file (not none) that lies below neither the factory nor the designers root:
        one of the user's own, which "Save" may write over. */
    bool isUserFile (const juce::File& file) const;
    /** True when the file lies below a root and writing it lands inside that root once links
        are resolved. */
    bool isWritableInsideRoots (const juce::File& file) const;

    /** The file for a preset name typed by the user, in a bank (a sub-folder of the user
        root; empty for the root itself). Both names are made legal file names, so the
        result always lies below the user root; an empty File when a name is unusable or too
        long (see presetfile::checkNameFits), or the bank links outside the user root. why,
        when given, is set to what was wrong (none when nothing was). */
    juce::File getUserPresetFile (const juce::String& bankName, const juce::String& presetName,
                                  presetfile::NameRefusal* why = nullptr) const;

    /** The file for a preset name typed by the user, in a bank given as a folder: the user
        root or a folder below it. The name is made one legal file name, so the file lies in
        that folder; an empty File when the name is unusable or too long, or the bank lies
        elsewhere or links outside the user root (readOnlyBank). why, when given, is set to
        what was wrong (none when nothing was). Nothing is created. */
    juce::File getUserPresetFileIn (const juce::File& bank, const juce::String& presetName,
                                    presetfile::NameRefusal* why = nullptr) const;

    /** The "init" preset in the FACTORY root, whether it exists or not. */
    juce::File getInitPresetFile() const;

    /** The folders of the product's own data inside the roots: no banks while they hold no
        preset. */
    ProductDataFolders& getProductDataFolders() noexcept { return productDataFolders; }
    const ProductDataFolders& getProductDataFolders() const noexcept { return productDataFolders; }
    /** False for a folder of the product's own data that holds no preset anywhere below (see
        ProductDataFolders); walks the folder, so meant for a listing thread. */
    bool isBank (const juce::File& folder) const { return productDataFolders.isBank (folder, extension); }

    /** A root folder as the manager found it when made (sent once, by tellFolders). */
    MessageThreadBroadcaster<const juce::File&> factoryFolderChanged, designersFolderChanged, userFolderChanged;

    /** Sends each root folder's event. */
    void tellFolders();

    /** Drops the events still posted; the owner's destructor calls it first. */
    void detachEvents();

private:
    ProductDataFolders productDataFolders;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetRoots)
};
}
