#pragma once

#include "controls/LanguageWatch.h"
#include "controls/NoticeWindow.h"
#include "controls/PressRules.h"
#include "controls/Retranslatable.h"
#include "editor/EditorSizeConstrainer.h"
#include "editor/PluginMoveDetector.h"
#include "editor/SharedDefaultLookAndFeel.h"
#include "editor/UpdateChangeLogComponent.h"
#include "editor/UpdateChecker.h"
#include "editor/WindowPlacement.h"
#include "lookandfeel/AboutAndPrefsLookAndFeel.h"
#include "lookandfeel/LookRole.h"
#include "lookandfeel/PluginHeaderLookAndFeel.h"
#include "lookandfeel/PluginWindowsLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvel
{
class PluginFooterComponent;
class PluginHeaderComponent;
class PluginProcessor;
class PluginWindowsHolder;

/**
    The framework's plug-in window, base of the product's editor. It owns what the window has
    in common with the maker's other plug-ins: the header and footer bars, the auxiliary
    windows, the release-notes panel and the update checker, the watcher of the host's window,
    the three framework looks and a share of the process-wide default look.

    It keeps itself inside its display (a drag of its resize corner stops at the display's
    edge; in the Standalone its window moves to keep its bottom-right corner on the display
    when it grows otherwise), stores every size that settled there in the plug-in
    state (and in the settings when the user dragged the resize corner), loads a preset file
    dropped on it as one undoable step, draws hairlines on displays of an even scale when the
    settings allow, and closes popup menus when the host's window moves or the host goes to
    the background. Every press inside it, its windows' too, follows PressRules: right and ctrl
    clicks put no button down, and no click leaves a button holding the keyboard focus.

    Every text it shows follows the interface language: when another translation table is
    installed (a language chosen here or in another instance), its LanguageWatch has each of
    its components, its windows' too, set its texts again in place, keeping what is open,
    chosen, typed and scrolled. Message thread only.
*/
class PluginEditor : public juce::AudioProcessorEditor,
                     public juce::FileDragAndDropTarget,
                     private UpdateChecker::Listener,
                     private UpdateChangeLogComponent::Listener,
                     private PluginMoveDetector::Listener,
                     public corvel::LookRole,
                     public Retranslatable
{
public:
    corvel::LookRole::Kind getLookRole() const noexcept override { return corvel::LookRole::editor; }

    struct SizeLimits
    {
        int minWidth, minHeight, maxWidth, maxHeight;
    };

    /** Whose look draws the header and footer bars: the framework's header look, or the
        editor's own look, for an editor that sets one (the bars then take no look of their
        own and are not walked again when it comes). */
    enum class BarsLook
    {
        header,
        editors
    };

    explicit PluginEditor (PluginProcessor&, BarsLook = BarsLook::header);
    ~PluginEditor() override;

    /** Folder below which the update checker fetches its pages; empty when no server is set. */
    virtual juce::String getReleaseNotesUrl() = 0;
    virtual juce::String getProductPageUrl() = 0;
    virtual SizeLimits getEditorSizeLimits() = 0;
    virtual double getFixedAspectRatio() = 0;

    UpdateChecker& getUpdateChecker() noexcept { return updateChecker; }
    juce::ComponentBoundsConstrainer& getSizeConstrainer() noexcept { return constrainer; }

    bool shouldCheckVersionOnStartup() const noexcept { return checkVersionOnStartup; }
    void setCheckVersionOnStartup (bool shouldCheck);
    /** The settings' times as read when the editor opened. */
    juce::int64 getLastVersionCheck() const noexcept { return lastVersionCheck; }
    juce::int64 getLastChangeLogTime() const noexcept { return lastChangeLogTime; }

    /** The address "proceed to download page" opens. */
    void setProductPageUrl (const juce::String& url) { changeLogComponent.setProductPageUrl (juce::URL (url)); }
    const juce::URL& getProductPage() const noexcept { return changeLogComponent.getProductPageUrl(); }

    /** The update server's base address: the settings key "updateServerUrl", replaced by the
        environment variable SHARDEX_UPDATE_SERVER when that is set. Empty when neither is. */
    juce::String getUpdateServerUrl() const;

    /** Keeps the editor inside the display that shows it (its maximum size follows the
        display), then stores the size that settled there. Runs on every resize; the editor's
        creator runs it once more after setting the size limits. */
    void fitToDisplay();

    /** Sets the hairline flag of the editor's own look when it is a framework look, then
        repaints. */
    virtual void setHiResDrawing (bool shouldDrawHiRes);

    /** The footer's MIDI learn starts (true) or ends: the widgets of framework parameters
        follow it. The framework registers no such widget, so nothing happens here. */
    virtual void setPluginWidgetsDisabled (bool) {}

    PluginHeaderComponent& getHeader() noexcept { return *header; }
    PluginFooterComponent& getFooter() noexcept { return *footer; }
    PluginWindowsHolder& getWindowsHolder() noexcept { return *windowsHolder; }
    UpdateChangeLogComponent& getChangeLogComponent() noexcept { return changeLogComponent; }
    PluginMoveDetector& getMoveDetector() noexcept { return *moveDetector; }
    PluginWindowsLookAndFeel& getWindowsLookAndFeel() noexcept { return windowsLookAndFeel; }
    AboutAndPrefsLookAndFeel& getAboutAndPrefsLookAndFeel() noexcept { return aboutAndPrefsLookAndFeel; }
    PluginHeaderLookAndFeel& getHeaderLookAndFeel() noexcept { return headerLookAndFeel; }

    /** True for a list whose first path is a preset file (by its extension). */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    /** Loads the first file, wherever it lies, as one undoable step (see
        CurrentPreset::loadPresetFromAnywhere); the others are ignored. A file that is
        refused is said so, with the reason. */
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** Tells the user why what they asked for (a drop, a paste) did nothing: a small window
        with the title, the reason and a button that closes it. Replaces one still open. */
    void showRefusal (const juce::String& title, const juce::String& reason);
    /** Open from showRefusal until the user closes it. */
    NoticeWindow* getRefusalNotice() const noexcept { return refusalNotice.get(); }

    void focusLost (FocusChangeType) override;

    /** The windows' titles and questions; a product editor adds its own texts. */
    void retranslate() override;

    /** Follows the interface language; the editor's tick looks with it. */
    LanguageWatch& getLanguageWatch() noexcept { return *languageWatch; }

    static constexpr const char* checkVersionKey = "checkVersionOnStartup";
    static constexpr const char* lastVersionCheckKey = "lastVersionCheck";
    static constexpr const char* lastChangeLogTimeKey = "lastChangeLogTime";
    static constexpr const char* allowHiResKey = "allowHiResUI";
    static constexpr const char* defaultWidthKey = "defaultWidth";
    static constexpr const char* defaultHeightKey = "defaultHeight";
    static constexpr const char* updateServerKey = "updateServerUrl";

    /** The name of the zero-size child that the auxiliary windows leave enabled when they
        disable the editor's other children. */
    static constexpr const char* dialogWorkaroundName = "dialogWorkaroundTb";

    static constexpr juce::int64 dayMs = 86400000, weekMs = 7 * dayMs;

protected:
    PluginProcessor& pluginProcessor;

private:
    class SizeWatch;

    void closePopups();
    void setAllChildrenEnabled (bool enabled);
    juce::PropertiesFile& settings();

    void versionChecked (UpdateChecker&, bool newVersionAvailable, juce::int64 releaseTimeMs) override;
    void changeLogReceived (UpdateChecker&, const juce::String& text) override;
    void changeLogClosed (UpdateChangeLogComponent&, bool toDownloadPage, bool closed) override;
    void pluginMoved (PluginMoveDetector&) override;
    void hostActivityChanged (PluginMoveDetector&, bool becameInactive) override;
    void displayScaleChanged (PluginMoveDetector&, bool evenScale) override;

    // Built top to bottom, destroyed bottom to top: the looks outlive every component using them.
    juce::SharedResourcePointer<SharedDefaultLookAndFeel> defaultLookAndFeel;
    PluginWindowsLookAndFeel windowsLookAndFeel;
    AboutAndPrefsLookAndFeel aboutAndPrefsLookAndFeel;
    std::unique_ptr<SizeWatch> sizeWatch;
    PluginHeaderLookAndFeel headerLookAndFeel;
    std::unique_ptr<PluginHeaderComponent> header;
    std::unique_ptr<PluginFooterComponent> footer;
    std::unique_ptr<PluginWindowsHolder> windowsHolder;
    UpdateChangeLogComponent changeLogComponent;
    std::unique_ptr<PluginMoveDetector> moveDetector;
    EditorSizeConstrainer constrainer { *this };
    windowplacement::OwnWindowKeeper ownWindow { *this };
    UpdateChecker updateChecker;
    bool checkVersionOnStartup = true;
    juce::int64 lastVersionCheck = 0;
    juce::int64 lastChangeLogTime = 0;
    bool allowHiResUI = true;
    juce::TextButton dialogWorkaroundButton;
    std::unique_ptr<NoticeWindow> refusalNotice;
    // Right and ctrl clicks write nothing, and clicks leave no button the keyboard's target.
    PressRules pressRules { *this };
    std::unique_ptr<LanguageWatch> languageWatch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};
}
