#pragma once

#include "core/presets/PresetFileManager.h"
#include "presets_ui/PresetInfoComponent.h"
#include "presets_ui/PresetsTable.h"

#include <optional>
#include <vector>

namespace corvel
{
/**
    The preset browser's page of recent presets: a presets table over a copy of the lists'
    recent list (most recent first), a divider, and the information panel.

    The copy is renewed whenever the lists tell of a new recent list, and its first row is
    then selected and shown; the lists' own recent list is never read by the table, since a host's
    restore may write it meanwhile. A list reordered by a click in this table waits until the
    pointer leaves it, so that the second click of a double-click lands on the preset the first
    one chose. The panel shows the selected or hovered preset, and when the pointer leaves a
    row, the preset last loaded while it is listed. Message thread only.
*/
class RecentPresetsTableComponent : public juce::Component,
                                    private PresetsTableListener
{
public:
    /** On the manager's parts, which must outlive it. */
    explicit RecentPresetsTableComponent (PresetFileManager& presets);
    ~RecentPresetsTableComponent() override;

    PresetsTable& getPresetsTable() noexcept { return presetsTable; }
    PresetInfoComponent& getInfoPanel() noexcept { return infoPanel; }
    /** The list the table shows. */
    const juce::StringArray& getRecentFiles() const noexcept { return recentFiles; }

    void resized() override;
    void visibilityChanged() override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    void showRecentList (const juce::StringArray& list);
    void applyHeldList();
    void showPreset (const juce::String& path);

    // The current preset's, the file operations' and the lists' events.
    void presetLoaded (const juce::File& file);
    void presetRenamed (const juce::File& oldFile, const juce::File& newFile);
    void recentListChanged (const juce::StringArray& list);

    void rowDoubleClicked (const juce::MouseEvent&, PresetsTable*, const juce::String&) override {}
    void rowClicked (const juce::MouseEvent&, PresetsTable*, const juce::String&) override;
    void returnKeyPressed (PresetsTable*, const juce::String&) override {}
    void selectionChanged (PresetsTable*, const juce::String& path) override { showPreset (path); }
    void rowRenamed (PresetsTable*, const juce::String&, const juce::String&) override;
    void rowHovered (const juce::MouseEvent&, PresetsTable*, const juce::String& path) override { showPreset (path); }
    void rowHoverEnded (const juce::MouseEvent&, PresetsTable*, const juce::String&) override;

    const PresetFileChecker& checker;
    juce::StringArray recentFiles;
    // A new list kept back while the pointer stays over the table after a click there.
    std::optional<juce::StringArray> heldList;
    bool holdForPointer = false;
    juce::String lastLoaded;
    std::vector<ScopedSubscription> subscriptions;

    PresetsTable presetsTable;
    PresetInfoComponent infoPanel;
    juce::StretchableLayoutManager layout;
    std::unique_ptr<juce::StretchableLayoutResizerBar> divider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecentPresetsTableComponent)
};
}
