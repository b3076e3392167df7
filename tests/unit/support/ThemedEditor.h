#pragma once

#include "unit/support/EditorTestSupport.h"
#include "unit/support/ProductWithEditor.h"
#include "unit/support/TestSupport.h"

#include "editor/PluginWindowsHolder.h"
#include "editor/ShardexEditor.h"
#include "modulation_ui/ModulationsComponent.h"
#include "modulation_ui/ModulatorsGallery.h"
#include "panels/ShardexMainComponent.h"
#include "presets_ui/SavePresetComponent.h"

#include <map>

namespace shardex::test
{
/** A new instance's product editor at the size it opens, in a theme, in folders of its own:
    for what the look draws, read from snapshots. */
struct ThemedEditor
{
    explicit ThemedEditor (bool dark)
    {
        editor.setTheme (dark);
        editor.setSize (1100, 579);
    }

    juce::Image snapshot() { return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f); }

    juce::Rectangle<int> areaOf (juce::Component& c) { return editor.getLocalArea (&c, c.getLocalBounds()); }

    /** Shows the modulator's frame over the gallery, as a click on its thumbnail does; null
        when no modulator has that title. */
    qz::FramedModulationComponent* showModulator (const juce::String& title)
    {
        auto& gallery = editor.getMainPanel().getModulationsPanel().getGallery();

        for (int i = 0; i < gallery.getNumModulators(); ++i)
            if (gallery.getModulator (i)->getName() == title)
            {
                gallery.showModulator (i);
                return gallery.getModulator (i);
            }

        return nullptr;
    }

    ScopedTestFolders folders;
    std::unique_ptr<ShardexProcessor> processor = corvel::createPluginInstance<ProductWithEditor>();
    OpenEditor open { *processor };
    ShardexEditor& editor = dynamic_cast<ShardexEditor&> (*open);
};

/** How many pixels of each colour an area of an image holds. */
inline std::map<juce::uint32, int> countColours (const juce::Image& image, juce::Rectangle<int> area)
{
    std::map<juce::uint32, int> counts;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ++counts[image.getPixelAt (x, y).getARGB()];

    return counts;
}

/** The colour most pixels of the counts have (transparent black for none). */
inline juce::Colour mostCommon (const std::map<juce::uint32, int>& counts)
{
    juce::uint32 best = 0;
    int most = 0;

    for (auto& [argb, n] : counts)
        if (n > most)
        {
            best = argb;
            most = n;
        }

    return juce::Colour (best);
}

/** Lets the editor's tick and posted messages run, then puts every animation at its end. The
    thumbnails take the pictures they were asked for, as they do on screen, and the banks trees
    of the save windows and the browser's pages the lists (folders, selections, a page's
    presets) their threads were asked for. */
inline void settleEditor (ShardexEditor& editor)
{
    auto& gallery = editor.getMainPanel().getModulationsPanel().getGallery();

    auto listed = [&editor] (corvel::PresetsBanksTreeComponent& tree, const std::function<bool()>& more)
    {
        pumpMessagesUntil ([&]
        {
            editor.getProcessor().getTick().tickNow();
            return ! tree.isScanning() && tree.getPendingSelection() == nullptr && more();
        });
    };

    auto& holder = editor.getWindowsHolder();

    for (auto* save : { &holder.getSavePresetWindow(), &holder.getSaveMidiPresetWindow() })
        listed (save->getDialog().getBanksTree(), [] { return true; });

    for (auto* browser : { holder.getPresetsBrowser(), holder.getMidiBrowser() })
    {
        if (browser == nullptr)
            continue;

        // Its tabs, each page's lists, and what the panels were asked to show.
        pumpMessagesUntil ([browser] { return ! browser->isWalkingRoots(); });

        for (auto* page : browser->getPresetPages())
            listed (page->getBanksTree(), [page] { return ! page->isListing() && ! page->getInfoPanel().isReading(); });

        pumpMessagesUntil ([browser] { return ! browser->getRecentPage().getInfoPanel().isReading(); });
    }

    for (int i = 0; i < 3; ++i)
    {
        editor.getProcessor().getTick().tickNow();
        runMessagesPostedSoFar();

        for (int t = 0; t < gallery.getNumModulators(); ++t)
            gallery.getThumbnail (t)->updateOnTick();
    }

    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);
}

/** The pixels where the two pictures differ, as the area that holds them; empty when none does. */
inline juce::Rectangle<int> differingArea (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return a.getBounds().getUnion (b.getBounds());

    juce::Rectangle<int> area;
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (pa.getPixelColour (x, y) != pb.getPixelColour (x, y))
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });

    return area;
}

/** Empty when the pictures are the same; else where they differ, both written as PNG files
    to the temporary folder for a look ("NAME-first.png", "NAME-second.png"). */
inline juce::String describeDifference (const juce::Image& first, const juce::Image& second, const juce::String& name)
{
    const auto differing = differingArea (first, second);

    if (differing.isEmpty())
        return {};

    juce::String said = "they differ in " + differing.toString() + "; pictures in";

    for (auto [picture, which] : { std::pair (first, "first"), std::pair (second, "second") })
    {
        const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name + "-" + which + ".png");
        juce::FileOutputStream out (file);
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (picture, out);
        said << " " << file.getFullPathName();
    }

    return said;
}
}
