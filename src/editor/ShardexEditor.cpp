#include "editor/ShardexEditor.h"
#include "controls/PluginSliderControl.h"
#include "controls/PluginTabControl.h"
#include "controls/PluginToggleControl.h"
#include "editor/AboutComponent.h"
#include "editor/PluginFooterComponent.h"
#include "editor/PluginHeaderComponent.h"
#include "editor/PluginWindowsHolder.h"
#include "editor/ShardexPrefsComp.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/BuiltInPaths.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/ControlStyle.h"
#include "panels/ShardexMainComponent.h"

namespace
{
const juce::Colour showModulationsButtonColour (0xff3d3c42), showModulationsTextColour (0xffdddddd);
const juce::Colour themeSwitchColour (0xff808080), themeSwitchOverColour (0xffd3d3d3);

juce::String themeSwitchTooltip()
{
    return TRANS ("Switch between Light/Dark UI theme");
}
}

ShardexEditor::ShardexEditor (ShardexProcessor& p)
    : corvel::PluginEditor (p, BarsLook::editors),
      shardexProcessor (p),
      aboutBox (std::make_unique<qz::Shardex::AboutComponent> (p)),
      instancePrefs (p.getInstancePrefs())
{
    // The framework's share of the display scale went to the framework looks only.
    productLookAndFeel.hiResDrawing = transparentButtonLookAndFeel.hiResDrawing = getWindowsLookAndFeel().hiResDrawing;

    defaultThemeDark = p.getSettings()->getValue (defaultThemeKey, "0") == "0";
    themeDark = readInstancePreference (themeKey, defaultThemeDark ? "0" : "1") == "0";

    // Its components hear of the look once, when the editor takes the product look below.
    mainPanel = std::make_unique<ShardexMainComponent> (p, *this, productLookAndFeel, getWindowsLookAndFeel());
    addAndMakeVisible (*mainPanel);

    showModulationsButton.onClick = [this] { setShowingModulations (! showingModulations); };
    showModulationsButton.setTriggeredOnMouseDown (true);
    showModulationsButton.setColour (juce::TextButton::buttonColourId, showModulationsButtonColour);
    showModulationsButton.setColour (juce::TextButton::textColourOffId, showModulationsTextColour);
    // Its text keeps the font the look gives the button's height, as the captions follow the
    // window; the button is made as wide as the text needs (placeShowModulationsButton).
    corvel::ControlStyle opaque;
    opaque.opaqueWhenDisabled = true;
    opaque.shrinksLongText = false;
    corvel::ControlStyle::set (showModulationsButton, opaque);
    addAndMakeVisible (showModulationsButton);

    setShowingModulations (readInstancePreference (showingModulationsKey, "1") == "1");

    getHeader().setRightLogoPath (corvel::loadBuiltInPath (corvel::BuiltInPath::productLogo));
    getHeader().setLeftLogoPath (corvel::loadBuiltInPath (corvel::BuiltInPath::makerLogo));

    createThemeSwitch();
    addPreferencesPage();

    aboutBox->setAlwaysOnTop (true);
    addChildComponent (*aboutBox);

    getHeader().onLeftLogoClicked = getHeader().onRightLogoClicked = [this] { aboutBox->setVisible (true); };
    getFooter().onPreferencesClicked = [this] { getWindowsHolder().showAboutAndPrefsWindow (true, 0); };

    handWindowSizeFactorsToHolder();
    setFirstSize();
    applyThemeToLooks (themeDark);
    showThemeOnPreferencesPage();
    // The one walk of the whole tree while the editor is built: every component hears of the
    // look, in the theme, at once.
    setLookAndFeel (&productLookAndFeel);
    applyThemeColoursToBars();
}

ShardexEditor::~ShardexEditor()
{
    // Off the screen before anything is taken apart (see PluginEditor's destructor).
    setVisible (false);
    juce::Desktop::getInstance().getAnimator().cancelAnimation (&showModulationsButton, false);

    // The looks stay as they are: they outlive every component (ShardexEditorLooks), and
    // handing the tree another look would rebuild what is about to go.
}

//==============================================================================
juce::String ShardexEditor::readInstancePreference (const char* key, const juce::String& defaultValue)
{
    const juce::ScopedLock sl (shardexProcessor.getStateLock());
    return instancePrefs.prefs.getValue (key, defaultValue);
}

void ShardexEditor::writeInstancePreference (const char* key, const juce::String& value)
{
    const juce::ScopedLock sl (shardexProcessor.getStateLock());
    instancePrefs.prefs.set (key, value);
}

void ShardexEditor::createThemeSwitch()
{
    const auto upright = corvel::loadBuiltInPath (corvel::BuiltInPath::themeSwitch);
    auto turned = upright;
    turned.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi));

    auto image = [] (const juce::Path& path, juce::Colour colour)
    {
        juce::DrawablePath d;
        d.setPath (path);
        d.setFill (colour);
        return d;
    };

    // Off (dark theme) shows the icon turned, on (light theme) upright.
    const auto normal = image (turned, themeSwitchColour), over = image (turned, themeSwitchOverColour);
    const auto normalOn = image (upright, themeSwitchColour), overOn = image (upright, themeSwitchOverColour);

    themeSwitch = std::make_unique<corvel::AnimatedDrawableButton> (juce::String(), juce::DrawableButton::ImageFitted);
    themeSwitch->animator.attachTo (themeSwitch.get(), 180, true);
    themeSwitch->animator.setEnterDuration (90);
    themeSwitch->setImages (&normal, &over, &normalOn, nullptr, &normalOn, &overOn, nullptr, nullptr);
    themeSwitch->setTriggeredOnMouseDown (true);
    themeSwitch->setClickingTogglesState (true);
    // The click has toggled the switch already: on is light.
    themeSwitch->onClick = [this] { setTheme (! themeSwitch->getToggleState()); };
    themeSwitch->setTooltip (themeSwitchTooltip());
    addAndMakeVisible (*themeSwitch);
}

void ShardexEditor::setFirstSize()
{
    // A stored size outside the limits (a damaged or foreign project) counts as none.
    const auto limits = getEditorSizeLimits();
    const auto storedWidth = shardexProcessor.getEditorWidth(), storedHeight = shardexProcessor.getEditorHeight();
    const auto storedFits = juce::isPositiveAndNotGreaterThan (storedWidth - limits.minWidth, limits.maxWidth - limits.minWidth)
                         && juce::isPositiveAndNotGreaterThan (storedHeight - limits.minHeight, limits.maxHeight - limits.minHeight);

    if (storedFits)
    {
        setSize (storedWidth, storedHeight);
        return;
    }

    // The size the user last dragged a window to, as far as it is a number from its first digit.
    auto& settings = shardexProcessor.getSettings().getFile();
    const auto chosenWidth = settings.getValue (defaultWidthKey, "-1").getIntValue();
    const auto chosenHeight = settings.getValue (defaultHeightKey, "-1").getIntValue();
    const auto width = chosenWidth >= 1 ? chosenWidth : defaultWidth;
    setSize (width, chosenHeight >= 1 ? chosenHeight : juce::roundToInt (width / getFixedAspectRatio()));
}

//==============================================================================
void ShardexEditor::setShowingModulations (bool show)
{
    showingModulations = show;
    mainPanel->setShowingModulations (show);
    showModulationsButtonText();
    showModulationsButton.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);

    // The width stays and the height follows the new proportions, within the limits.
    auto& sizeConstrainer = getSizeConstrainer();
    const auto oldBounds = getBounds();
    sizeConstrainer.setFixedAspectRatio (getFixedAspectRatio());
    sizeConstrainer.setBoundsForComponent (this, getBounds(), false, false, false, false);

    if (getBounds() == oldBounds)
        resized();

    writeInstancePreference (showingModulationsKey, show ? "1" : "0");
}

void ShardexEditor::showModulationsButtonText()
{
    // Repaints only when the text changes.
    showModulationsButton.setButtonText (TRANS (showingModulations ? hideModulationsText : showModulationsText));
}

void ShardexEditor::retranslate()
{
    corvel::PluginEditor::retranslate();
    showModulationsButtonText();

    if (themeSwitch != nullptr)
        themeSwitch->setTooltip (themeSwitchTooltip());

    if (preferencesPage != nullptr)
    {
        auto& tabs = getWindowsHolder().getAboutAndPrefsTabs();

        for (int i = 0; i < tabs.getNumTabs(); ++i)
            if (tabs.getTabContentComponent (i) == preferencesPage.getComponent())
                tabs.setTabName (i, ShardexPrefsComp::getTabTitle());
    }

    resized();
}

void ShardexEditor::setTheme (bool dark)
{
    applyThemeToLooks (dark);
    sendLookAndFeelChange();
    mainPanel->sendLookAndFeelChange();
    showThemeOnPreferencesPage();
}

void ShardexEditor::showThemeOnPreferencesPage()
{
    if (preferencesPage != nullptr)
        preferencesPage->showCurrentTheme (themeDark);
}

void ShardexEditor::applyThemeToLooks (bool dark)
{
    themeDark = dark;

    if (themeSwitch != nullptr)
        themeSwitch->setToggleState (! dark, juce::dontSendNotification);

    writeInstancePreference (themeKey, dark ? "0" : "1");
    productLookAndFeel.applyTheme (productLookAndFeel, dark ? 0 : 1);
    transparentButtonLookAndFeel.applyTheme (transparentButtonLookAndFeel, dark ? 0 : 1);
    setAccentColour (productLookAndFeel.findColour (corvel::colourIds::panelBackground));
}

void ShardexEditor::setDefaultTheme (bool dark)
{
    defaultThemeDark = dark;
    shardexProcessor.getSettings()->setValue (defaultThemeKey, dark ? "0" : "1");
}

void ShardexEditor::setAccentColour (juce::Colour colour)
{
    auto& editorHeader = getHeader();
    auto& editorFooter = getFooter();
    using namespace corvel::colourIds;

    editorHeader.setColour (barBackground, colour);
    editorFooter.setColour (barBackground, colour);

    const auto text = colour.getPerceivedBrightness() >= 0.5f ? juce::Colours::black : juce::Colours::white;
    editorHeader.setColour (barButtonText, text);

    const auto icons = colour.contrasting (0.8f);
    editorHeader.setColour (presetArrow, icons);
    editorHeader.setColour (barIcon, icons);
    editorFooter.setColour (barIcon, icons);
    editorHeader.setColour (headerLogo, icons);

    editorHeader.setColour (iconOver, text);
    editorFooter.setColour (iconOver, text);
}

void ShardexEditor::applyThemeColoursToBars()
{
    // Only in the product's look, and always in this window's theme.
    if (dynamic_cast<ShardexLookAndFeel*> (&getLookAndFeel()) == nullptr)
        return;

    setAccentColour (productLookAndFeel.findColour (corvel::colourIds::panelBackground));

    const auto accent = productLookAndFeel.findColour (corvel::colourIds::iconDown);
    getHeader().setColour (corvel::colourIds::iconDown, accent);
    getFooter().setColour (corvel::colourIds::iconDown, accent);
}

void ShardexEditor::colourChanged()
{
    applyThemeColoursToBars();
}

void ShardexEditor::lookAndFeelChanged()
{
    applyThemeColoursToBars();
}

//==============================================================================
void ShardexEditor::resized()
{
    const int w = getWidth(), h = getHeight();

    for (auto* look : { &productLookAndFeel, (ShardexLookAndFeel*) &transparentButtonLookAndFeel })
    {
        look->editorWidth = w;
        look->editorHeight = h;
    }

    const auto mainArea = getMainArea (w, h, showingModulations);
    const int footerHeight = h - mainArea.getBottom();

    getHeader().setBounds (0, 0, w, mainArea.getY());
    getFooter().setBounds (0, mainArea.getBottom(), w, footerHeight);
    mainPanel->setBounds (mainArea);
    aboutBox->setBounds (getLocalBounds());

    placeShowModulationsButton (mainArea, footerHeight);

    // The theme switch left of the footer's freezer button, centred below the footer's top
    // line; made once the modulation area has first been laid out. Placed from the button the
    // footer laid out (not from the footer's width), it never covers the button at any size.
    if (themeSwitch == nullptr)
        return;

    auto& editorFooter = getFooter();
    const int side = (int) (0.65f * (float) footerHeight);
    const int line = juce::jmin (footerHeight, 1);
    const int gap = juce::jmax (1, juce::roundToInt (0.15f * (float) side));
    themeSwitch->setBounds (editorFooter.getX() + editorFooter.getFreezerButton()->getX() - gap - side,
                            editorFooter.getY() + line + (footerHeight - line) / 2 - side / 2, side, side);
}

juce::Rectangle<int> ShardexEditor::getMainArea (int w, int h, bool showingModulations)
{
    // The bars keep their height when the window gets lower to hide the modulation area.
    const float barsScale = showingModulations ? 1.0f : hiddenBarsScale;
    const int headerHeight = juce::jmin (juce::roundToInt (0.1f * barsScale * (float) h), h);
    const int footerHeight = juce::jmin (juce::roundToInt (0.055f * barsScale * (float) h), h - headerHeight);
    return { 0, headerHeight, w, h - headerHeight - footerHeight };
}

void ShardexEditor::placeShowModulationsButton (juce::Rectangle<int> mainArea, int footerHeight)
{
    const int w = getWidth();
    const int unit = juce::roundToInt (0.6f * (float) footerHeight);
    // Centred, or with the modulations shown its right end 27.5 units right of the middle; at
    // least five units wide, wider where its text needs it.
    const int width = juce::jmax (5 * unit, showModulationsButton.getBestWidthForHeight (unit));
    const int middle = juce::roundToInt (0.5f * (float) w);
    const int x = showingModulations ? middle - 5 * unit / 2 + 30 * unit - width : middle - width / 2;
    const juce::Rectangle<int> target (x, mainArea.getY() + mainPanel->getRackBounds().getBottom(), width, unit);

    auto& animator = juce::Desktop::getInstance().getAnimator();
    const bool onTheRightSide = showingModulations == (showModulationsButton.getBounds().getCentreX() > juce::roundToInt (0.6f * (float) w));

    // Placed at once the first time, and wherever it already is on its side; else it slides over.
    if (showModulationsButton.getBounds().isEmpty() || (onTheRightSide && ! animator.isAnimating (&showModulationsButton)))
        showModulationsButton.setBounds (target);
    else
        animator.animateComponent (&showModulationsButton, target, 1.0f, 15 * unit, false, 1.2, 0.8);
}

//==============================================================================
void ShardexEditor::addPreferencesPage()
{
    // The page follows this editor's theme, whichever control switched it (setTheme), and only
    // tells the editor when it wrote a new default theme for new instances.
    ShardexPrefsComp::Themes themes;
    themes.defaultDark = defaultThemeDark;
    themes.currentDark = themeDark;
    themes.setCurrentTheme = [this] (bool dark) { setTheme (dark); };
    themes.defaultThemeChanged = [this] (bool dark) { defaultThemeDark = dark; };

    auto page = std::make_unique<ShardexPrefsComp> (shardexProcessor, *this, std::move (themes));
    preferencesPage = page.get();
    ShardexPrefsComp::addAsTab (std::move (page), getWindowsHolder().getAboutAndPrefsTabs());
}

void ShardexEditor::handWindowSizeFactorsToHolder()
{
    // Applied by the holder at the editor's next resize, which setFirstSize brings.
    auto& holder = getWindowsHolder();
    const auto toHolder = [] (juce::Point<float> f) { return corvel::PluginWindowsHolder::SizeFactors { f.x, f.y }; };

    holder.titleBarHeightFactor = windowSizeFactors.titleBarHeight;
    holder.tabBarDepthFactor = windowSizeFactors.tabBarDepth;
    holder.aboutWindowSize = toHolder (windowSizeFactors.about);
    holder.freezerWindowSize = toHolder (windowSizeFactors.freezer);
    holder.saveWindowSize = toHolder (windowSizeFactors.save);
    holder.browserWindowSize = toHolder (windowSizeFactors.browser);
    holder.confirmWindowSize = toHolder (windowSizeFactors.confirm);
}

//==============================================================================
int ShardexEditor::getControlParameterIndex (juce::Component& component)
{
    juce::AudioProcessorParameter* parameter = nullptr;

    if (auto* slider = component.findParentComponentOfClass<qz::PluginSliderControl>())
        parameter = slider->getParameters().getFirst();
    else if (auto* toggle = component.findParentComponentOfClass<qz::PluginToggleControl>())
        parameter = &toggle->getParameter();
    else if (auto* tabs = component.findParentComponentOfClass<qz::PluginTabControl>())
        parameter = &tabs->getParameter();

    return parameter != nullptr ? parameter->getParameterIndex() : -1;
}

void ShardexEditor::setHiResDrawing (bool shouldDrawHiRes)
{
    productLookAndFeel.hiResDrawing = transparentButtonLookAndFeel.hiResDrawing = shouldDrawHiRes;
    repaint();
}

void ShardexEditor::dragOperationStarted (const juce::DragAndDropTarget::SourceDetails&)
{
    setMouseCursor (dragHandCursor->get());
}

void ShardexEditor::dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

//==============================================================================
juce::String ShardexEditor::getReleaseNotesUrl()
{
    auto server = getUpdateServerUrl();
    return server.isEmpty() ? juce::String() : juce::URL (server).getChildURL ("releaseNotes/shardex").toString (false);
}

juce::String ShardexEditor::getProductPageUrl()
{
    auto server = getUpdateServerUrl();
    return server.isEmpty() ? juce::String() : juce::URL (server).getChildURL ("product/shardex").toString (false);
}
