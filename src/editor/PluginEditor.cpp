#include "editor/PluginEditor.h"
#include "controls/PlatformUi.h"
#include "controls/ResizeCorner.h"
#include "core/platform/Platform.h"
#include "core/platform/Utf8Text.h"
#include "core/PluginProcessor.h"
#include "core/presets/PresetFileManager.h"
#include "core/presets/PresetRefusalText.h"
#include "core/ThreadRules.h"
#include "editor/PluginFooterComponent.h"
#include "editor/PluginHeaderComponent.h"
#include "editor/PluginWindowsHolder.h"

#include <cstring>
#include <strings.h>

namespace corvel
{
/** Hears the editor's own size changes. */
class PluginEditor::SizeWatch : public juce::ComponentListener
{
public:
    explicit SizeWatch (PluginEditor& e) : editor (e) {}

    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        if (wasResized)
            editor.fitToDisplay();
    }

private:
    PluginEditor& editor;
};

PluginEditor::PluginEditor (PluginProcessor& p, BarsLook barsLook)
    : juce::AudioProcessorEditor (p), pluginProcessor (p), updateChecker (PluginProcessor::getVersionString())
{
    // Or under its lock: a Linux wrapper builds the editor on the host's thread.
    jassert (threadrules::isMessageThread());

    auto& settingsFile = settings();
    lastVersionCheck = settingsFile.getValue (lastVersionCheckKey, "0").getLargeIntValue();
    lastChangeLogTime = settingsFile.getValue (lastChangeLogTimeKey, "0").getLargeIntValue();
    checkVersionOnStartup = settingsFile.getValue (checkVersionKey, "1") == "1";
    allowHiResUI = settingsFile.getValue (allowHiResKey, "1") == "1";

    dialogWorkaroundButton.setName (dialogWorkaroundName);

    moveDetector = std::make_unique<PluginMoveDetector> (*this);
    displayScaleChanged (*moveDetector, moveDetector->isEvenScale());
    moveDetector->addListener (this);

    windowsHolder = std::make_unique<PluginWindowsHolder> (*this, p);

    for (auto& window : windowsHolder->getWindows())
        if (window != nullptr)
            window->setLookAndFeel (window == windowsHolder->getAboutAndPrefsWindow()
                                        ? static_cast<juce::LookAndFeel*> (&aboutAndPrefsLookAndFeel)
                                        : &windowsLookAndFeel);

    header = std::make_unique<PluginHeaderComponent> (*this, p);
    addAndMakeVisible (*header);

    if (barsLook == BarsLook::header)
        header->setLookAndFeel (&headerLookAndFeel);

    header->onLeftLogoClicked = header->onRightLogoClicked = [this] { windowsHolder->showAboutAndPrefsWindow (true, 0); };

    footer = std::make_unique<PluginFooterComponent> (p, *this);
    addAndMakeVisible (*footer);

    if (auto* confirmWindow = footer->getSaveMidiMapConfirmWindow())
        confirmWindow->setLookAndFeel (&windowsLookAndFeel);

    if (barsLook == BarsLook::header)
        footer->setLookAndFeel (&headerLookAndFeel);

    footer->onPreferencesClicked = [this] { windowsHolder->showAboutAndPrefsWindow (true, 1); };

    setConstrainer (&constrainer);
    setResizable (true, true);

    // JUCE's corner in place, as it is set up: ours resizes nothing on a right or ctrl drag.
    if (resizableCorner != nullptr)
    {
        auto corner = std::make_unique<ResizeCorner> (this, getConstrainer());
        corner->setBounds (resizableCorner->getBounds());
        corner->setVisible (resizableCorner->isVisible());
        corner->setAlwaysOnTop (true);
        removeChildComponent (resizableCorner.get());
        addChildComponent (*corner);
        resizableCorner = std::move (corner);
    }

    addAndMakeVisible (dialogWorkaroundButton);

    sizeWatch = std::make_unique<SizeWatch> (*this);
    addComponentListener (sizeWatch.get());

    updateChecker.addListener (this);

    addChildComponent (changeLogComponent);
    changeLogComponent.setLookAndFeel (&windowsLookAndFeel);
    changeLogComponent.addListener (this);

    languageWatch = std::make_unique<LanguageWatch> (*this, p.getTick());
}

PluginEditor::~PluginEditor()
{
    // Off the screen first. While it shows, every child removed, moved or restyled as the
    // editor comes apart asks the window system whether the window is minimised, a round trip
    // each (JUCE's Component::isShowing on Linux): hundreds of them made the Standalone take
    // a second or more to quit.
    setVisible (false);
    languageWatch = nullptr;

    // No result may arrive while the editor comes apart.
    updateChecker.removeListener (this);
    updateChecker.stop();

    removeComponentListener (sizeWatch.get());
    moveDetector->removeListener (this);
    header = nullptr;
    footer = nullptr;
    closePopups();
    changeLogComponent.removeListener (this);
    // The windows and the release notes keep their looks: both go before the looks do
    // (members in reverse), and a new look would only rebuild their widgets once more.
}

juce::PropertiesFile& PluginEditor::settings()
{
    return pluginProcessor.getSettings().getFile();
}

juce::String PluginEditor::getUpdateServerUrl() const
{
    auto fromEnvironment = platform::getEnvironmentVariable ("SHARDEX_UPDATE_SERVER");

    if (fromEnvironment.isNotEmpty())
        return fromEnvironment;

    return pluginProcessor.getSettings().getFile().getValue (updateServerKey);
}

void PluginEditor::setCheckVersionOnStartup (bool shouldCheck)
{
    checkVersionOnStartup = shouldCheck;
    settings().setValue (checkVersionKey, shouldCheck ? "1" : "0");
}

//==============================================================================
void PluginEditor::fitToDisplay()
{
    changeLogComponent.setBounds (getLocalBounds());

    // The display that shows the editor (not the one at its position within its parent,
    // which is (0, 0) in a plug-in window). Without any display the size is left alone.
    if (const auto display = platform::findDisplay (getScreenBounds()))
    {
        const int displayWidth = display->userArea.getWidth(), displayHeight = display->userArea.getHeight();
        // Kept at least at the minimum, as the constrainer requires: a very small screen is below it.
        constrainer.setMaximumSize (juce::jmax (constrainer.getMinimumWidth(), displayWidth),
                                    juce::jmax (constrainer.getMinimumHeight(), displayHeight - 90));
        const double ratio = constrainer.getFixedAspectRatio();

        // Each of these resizes the editor again, which brings it back here.
        if (getWidth() > displayWidth)
        {
            const int width = displayWidth - 10;
            setSize (width, ratio > 0.0 ? juce::roundToInt (width / ratio) : getHeight());
            return;
        }

        if (getHeight() > displayHeight)
        {
            const int height = displayHeight - 100;
            setSize (ratio > 0.0 ? juce::roundToInt (ratio * height) : getWidth(), height);
            return;
        }
    }

    juce::PopupMenu::dismissAllActiveMenus();
    pluginProcessor.setEditorSize (getWidth(), getHeight());

    // A drag of the corner is held at the display's edge by the constrainer: the window stays
    // where the user's hand has it.
    if (resizableCorner == nullptr || ! resizableCorner->isMouseButtonDown())
        ownWindow.editorResized();

    // Only the user's own choice becomes the size of new instances.
    if (resizableCorner != nullptr && resizableCorner->isMouseOverOrDragging())
    {
        settings().setValue (defaultWidthKey, juce::String (getWidth()));
        settings().setValue (defaultHeightKey, juce::String (getHeight()));
    }

    auto handSizeTo = [this] (CorvelLookAndFeel& look)
    {
        look.editorWidth = getWidth();
        look.editorHeight = getHeight();
    };

    handSizeTo (windowsLookAndFeel);
    handSizeTo (aboutAndPrefsLookAndFeel);

    if (auto* headerLook = dynamic_cast<PluginHeaderLookAndFeel*> (&header->getLookAndFeel()))
        handSizeTo (*headerLook);
}

//==============================================================================
void PluginEditor::versionChecked (UpdateChecker& checker, bool newVersionAvailable, juce::int64 releaseTimeMs)
{
    const auto now = juce::Time::currentTimeMillis();

    // Notes of a release less than a day old, or not shown for a week.
    if (newVersionAvailable && (now < releaseTimeMs + dayMs || now > lastChangeLogTime + weekMs))
    {
        checker.waitForThreadToExit (50);
        checker.setChangeLogMode (true);
        checker.startThread();
    }

    // Recorded whatever the outcome, so the next check waits a day.
    settings().setValue (lastVersionCheckKey, juce::String (now));
}

void PluginEditor::changeLogReceived (UpdateChecker&, const juce::String& text)
{
    if (text.isEmpty())
        return;

    changeLogComponent.setNotes (text);
    changeLogComponent.toFront (true);
    changeLogComponent.setVisible (true);
    setAllChildrenEnabled (false);
    changeLogComponent.setEnabled (true);

    // Written once the notes are shown: a failed fetch must not hold them back for a week.
    settings().setValue (lastChangeLogTimeKey, juce::String (juce::Time::currentTimeMillis()));
}

void PluginEditor::changeLogClosed (UpdateChangeLogComponent&, bool, bool)
{
    changeLogComponent.setVisible (false);
    setAllChildrenEnabled (true);
}

void PluginEditor::setAllChildrenEnabled (bool enabled)
{
    for (auto* child : getChildren())
        child->setEnabled (enabled);
}

//==============================================================================
bool PluginEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    const auto* presets = pluginProcessor.getPresetManager();

    if (presets == nullptr)
        return false;

    // Judged on the path's bytes: JUCE makes the dropped paths from whatever the system hands
    // over, and a name that is not valid UTF-8 must not be read as characters.
    const auto* path = files[0].toRawUTF8();
    const auto length = std::strlen (path);
    const auto* extension = presets->getRoots().extension.toRawUTF8();
    const auto extensionLength = std::strlen (extension);

    return path[0] == '/' && length > extensionLength && ::strncasecmp (path + length - extensionLength, extension, extensionLength) == 0;
}

void PluginEditor::filesDropped (const juce::StringArray& files, int, int)
{
    if (! isInterestedInFileDrag (files))
        return;

    const auto title = TRANS ("The preset was not loaded");

    if (! utf8::isValid (files[0]))
    {
        showRefusal (title, TRANS ("Its name is not valid UTF-8 text."));
        return;
    }

    pluginProcessor.getPresetManager()->getCurrentPreset().loadPresetFromAnywhere (
        juce::File (files[0]), pluginProcessor.getUndoManager(),
        [editor = juce::Component::SafePointer<PluginEditor> (this), title] (presetfile::Refusal why)
        {
            if (editor != nullptr && why != presetfile::Refusal::none)
                editor->showRefusal (title, describePresetRefusal (why));
        });
}

void PluginEditor::showRefusal (const juce::String& title, const juce::String& reason)
{
    refusalNotice = std::make_unique<NoticeWindow> (title, reason, windowsLookAndFeel);
    refusalNotice->addButton (TRANS ("OK"));
    refusalNotice->open ([this] (int) { refusalNotice.reset(); });
}

//==============================================================================
void PluginEditor::setHiResDrawing (bool shouldDrawHiRes)
{
    if (auto* look = dynamic_cast<CorvelLookAndFeel*> (&getLookAndFeel()))
        look->hiResDrawing = shouldDrawHiRes;

    repaint();
}

void PluginEditor::displayScaleChanged (PluginMoveDetector&, bool evenScale)
{
    const bool hiRes = evenScale && allowHiResUI;
    windowsLookAndFeel.hiResDrawing = hiRes;
    aboutAndPrefsLookAndFeel.hiResDrawing = hiRes;

    if (header != nullptr)
        if (auto* headerLook = dynamic_cast<PluginHeaderLookAndFeel*> (&header->getLookAndFeel()))
            headerLook->hiResDrawing = hiRes;

    setHiResDrawing (hiRes);
}

//==============================================================================
void PluginEditor::closePopups()
{
    // No widget of this product opens a call-out box, so popup menus are all there is.
    juce::PopupMenu::dismissAllActiveMenus();
}

void PluginEditor::pluginMoved (PluginMoveDetector&)
{
    closePopups();
}

void PluginEditor::hostActivityChanged (PluginMoveDetector&, bool becameInactive)
{
    if (becameInactive)
        closePopups();
}

void PluginEditor::focusLost (FocusChangeType)
{
    closePopups();
}

void PluginEditor::retranslate()
{
    windowsHolder->retranslate();
}
}
