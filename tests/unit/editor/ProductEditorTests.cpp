/*
 * Checks the product editor opened on fresh instances: its sizes with the modulation area shown or
 * hidden, the sliding show/hide button, per-instance and default themes, the shared default look
 * and when it is deleted, the bars' colours and layout at every allowed size, the transparent
 * button look, the logos and drag cursor, the preferences tab, finding a control's parameter
 * index, the first size chosen, and the button text fitting in every language. The helpers cast an
 * OpenEditor to ShardexEditor, read an instance preference with a visible fallback, click a button
 * and deliver the click, and report where an animated component will end up. ProductEditorRig
 * bundles test folders, a processor and its open editor in that order.
 */
#include "unit/support/EditorTestSupport.h"
#include "unit/support/ProductWithEditor.h"
#include "unit/support/TestSupport.h"

#include "controls/DragHandCursor.h"
#include "controls/PluginSliderControl.h"
#include "controls/PluginTabControl.h"
#include "controls/PluginToggleControl.h"
#include "core/presets/PresetFileManager.h"
#include "editor/PluginFooterComponent.h"
#include "editor/PluginHeaderComponent.h"
#include "editor/ShardexEditor.h"
#include "editor/ShardexPrefsComp.h"
#include "editor/PluginWindowsHolder.h"
#include "lookandfeel/ColourIds.h"
#include "modulation_ui/ModulationsComponent.h"
#include "panels/ShardexMainComponent.h"

#include <gtest/gtest.h>

using namespace shardex::test;
using juce::Rectangle;

namespace
{
ShardexEditor& product (OpenEditor& open)
{
    // The opened editor must be the product's own editor type; the check records a failure if it
    // is not.
    auto* editor = dynamic_cast<ShardexEditor*> (open.get());
    EXPECT_NE (editor, nullptr);
    return *editor;
}

/** A new instance's product editor, in folders of its own. */
struct ProductEditorRig
{
    // Declaration order makes the test folders exist before the processor is created, and the
    // editor reference is bound only after open has opened it.
    ScopedTestFolders folders;
    std::unique_ptr<ShardexProcessor> processor = corvel::createPluginInstance<ProductWithEditor>();
    OpenEditor open { *processor };
    ShardexEditor& editor = product (open);
};

juce::String instancePref (ShardexProcessor& p, const char* key)
{
    // The "(none)" fallback tells an unset preference apart from any value that was stored.
    return p.getInstancePrefs().prefs.getValue (key, "(none)");
}

/** Clicks the button as the mouse would and lets the click arrive. */
void click (juce::Button& button)
{
    button.triggerClick();
    // Pumping messages after triggerClick lets the asynchronous click reach the button's handlers
    // before the test reads their effects.
    pumpMessages (20);
}

/** Where the button ends up: where it slides to while it slides. */
Rectangle<int> destinationOf (juce::Component& c)
{
    auto& animator = juce::Desktop::getInstance().getAnimator();
    // A sliding component reports its animation target, anything else its current bounds, so tests
    // can compare final places without waiting for the slide.
    return animator.isAnimating (&c) ? animator.getComponentDestination (&c) : c.getBounds();
}
}

TEST (ProductEditor, NewInstanceOpensAtTheWorkedSizesWithTheModulationAreaShownOrHidden)
{
    ScopedTestFolders folders;

    struct Case
    {
        const char* showing;   // the instance preference, or null for none
        int height, buttonX, buttonWidth;
        const char* buttonText;
    };

    // No preference and "1" show the area; "0" and "no" both hide it, giving the 418-high window
    // with the button at x 482.
    for (auto c : { Case { nullptr, 579, 943, 130, "Hide Modulations" }, Case { "1", 579, 943, 130, "Hide Modulations" },
                    Case { "0", 418, 482, 136, "Show Modulations" }, Case { "no", 418, 482, 136, "Show Modulations" } })
    {
        SCOPED_TRACE (c.showing != nullptr ? c.showing : "no preference");
        auto p = corvel::createPluginInstance<ProductWithEditor>();

        if (c.showing != nullptr)
            p->getInstancePrefs().prefs.set ("showingModulations", c.showing);

        OpenEditor open (*p);
        auto& editor = product (open);
        EXPECT_EQ (editor.getLocalBounds(), Rectangle<int> (1100, c.height));

        // The bars keep their height in the lower window.
        EXPECT_EQ (editor.getHeader().getBounds(), Rectangle<int> (0, 0, 1100, 58));
        // The header keeps 58 at the top and the footer 32 at the bottom, so the main panel gets
        // c.height − 90, e.g. 579 − 90 = 489.
        EXPECT_EQ (editor.getFooter().getBounds(), Rectangle<int> (0, c.height - 32, 1100, 32));
        EXPECT_EQ (editor.getMainPanel().getBounds(), Rectangle<int> (0, 58, 1100, c.height - 90));
        EXPECT_EQ (editor.getAboutBox().getBounds(), editor.getLocalBounds());

        // The button sits on the rack's bottom edge, placed at once as the window opens, as
        // wide as its text needs.
        auto& button = editor.getShowModulationsButton();
        // Rack bounds are in the main panel's coordinates, so the header's 58 is added to get the
        // editor's coordinates.
        const auto rackBottom = 58 + editor.getMainPanel().getRackBounds().getBottom();
        EXPECT_EQ (button.getBounds(), Rectangle<int> (c.buttonX, rackBottom, c.buttonWidth, 19));
        // On opening, the button is placed directly rather than animated.
        EXPECT_FALSE (juce::Desktop::getInstance().getAnimator().isAnimating (&button));
        EXPECT_EQ (button.getButtonText(), c.buttonText);
        EXPECT_TRUE (button.getTriggeredOnMouseDown());

        // Worked value: the footer top is height − 32, then 1 + 15 − 10 is added, so at 579 the
        // switch sits at y 553 and at 418 at y 392.
        EXPECT_EQ (editor.getThemeSwitch().getBounds(), Rectangle<int> (1007, c.height - 32 + 1 + 15 - 10, 20, 20));
    }
}

TEST (ProductEditor, TheButtonSlidesToTheOtherSideAndTheWindowTakesTheOtherProportions)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ProductWithEditor>();
    OpenEditor open (*p);
    // The preset's dirty state is taken before any click so the end of the test can show that
    // neither the area nor the theme changed it.
    const bool dirtyBefore = p->getPresetManager()->getCurrentPreset().isDirty();
    // The desktop's animator counts time from its last tick: a tick an earlier test left
    // pending would count the whole pause since.
    pumpMessages (100);
    auto& editor = product (open);
    auto& button = editor.getShowModulationsButton();
    auto& animator = juce::Desktop::getInstance().getAnimator();

    // The button as wide as its text needs: "Show Modulations" centred, "Hide Modulations"
    // ending 27.5 units of 19 pixels right of the middle.
    struct Step { bool shown; int height, buttonX, buttonWidth; const char* stored; };

    // The editor opens shown, so the first click hides it (stored "0") and the second shows it
    // again (stored "1").
    for (auto step : { Step { false, 418, 482, 136, "0" }, Step { true, 579, 943, 130, "1" } })
    {
        SCOPED_TRACE (step.stored);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        click (button);

        EXPECT_EQ (editor.isShowingModulations(), step.shown);
        EXPECT_EQ (editor.getHeight(), step.height);
        EXPECT_EQ (editor.getWidth(), 1100);
        // The processor keeps the editor's height too, which is what a reopened editor uses.
        EXPECT_EQ (p->getEditorHeight(), step.height);
        EXPECT_EQ (instancePref (*p, "showingModulations"), step.stored);
        EXPECT_EQ (editor.getMainPanel().getModulationsPanel().isVisible(), step.shown);

        // 15 units of 19 pixels: 285 ms.
        EXPECT_TRUE (animator.isAnimating (&button));
        EXPECT_EQ (destinationOf (button), Rectangle<int> (step.buttonX, 58 + editor.getMainPanel().getRackBounds().getBottom(), step.buttonWidth, 19));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! animator.isAnimating (&button); }, 3000));
        // The clock started before the click, so the slide must take at least 285 ms, with 20 ms
        // of slack.
        EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, 285.0 - 20.0);
        EXPECT_EQ (button.getX(), step.buttonX);
    }

    // Neither the area nor the theme is part of a preset.
    click (editor.getThemeSwitch());
    EXPECT_EQ (p->getPresetManager()->getCurrentPreset().isDirty(), dirtyBefore);
}

TEST (ProductEditor, TheThemeBelongsToTheInstanceAndTheDefaultThemeOnlyToNewOnes)
{
    ScopedTestFolders folders;
    auto a = corvel::createPluginInstance<ProductWithEditor>();
    auto b = corvel::createPluginInstance<ProductWithEditor>();

    {
        // Both instances are open at once and both start dark.
        OpenEditor first (*a), second (*b);
        auto& one = product (first);
        auto& two = product (second);
        EXPECT_TRUE (one.isThemeDark());
        // The switch is off while dark and on once light; its tooltip is fixed text.
        EXPECT_FALSE (one.getThemeSwitch().getToggleState());
        EXPECT_EQ (one.getThemeSwitch().getTooltip(), "Switch between Light/Dark UI theme");

        // The preferences page's "Current theme" box shows the theme the window shows, also
        // after the footer's switch.
        auto* page = dynamic_cast<ShardexPrefsComp*> (one.getWindowsHolder().getAboutAndPrefsTabs().getTabContentComponent (0));
        ASSERT_NE (page, nullptr);
        EXPECT_EQ (page->getCurrentThemeBox().getText(), "Dark");
        click (one.getThemeSwitch());

        EXPECT_FALSE (one.isThemeDark());
        EXPECT_EQ (page->getCurrentThemeBox().getText(), "Light");
        EXPECT_TRUE (one.getThemeSwitch().getToggleState());
        // currentTheme is 1 for light and 0 for dark; only a's look and a's instance preference
        // change, and the footer switch never writes the shared defaultTheme.
        EXPECT_EQ (one.getProductLookAndFeel().currentTheme, 1);
        EXPECT_EQ (two.getProductLookAndFeel().currentTheme, 0);
        EXPECT_EQ (instancePref (*a, "theme"), "1");
        EXPECT_EQ (instancePref (*b, "theme"), "0");
        EXPECT_EQ (a->getSettings()->getValue ("defaultTheme", "(none)"), "(none)");

        // Both share the product's default look, which stays dark.
        auto* shared = ProductDefaultLookAndFeel::getSharedInstance();
        ASSERT_NE (shared, nullptr);
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), shared);
        EXPECT_EQ (shared->currentTheme, 0);
        EXPECT_EQ (&one.getLookAndFeel(), &one.getProductLookAndFeel());
        EXPECT_EQ (&one.getHeader().getLookAndFeel(), &one.getProductLookAndFeel());
        EXPECT_EQ (&one.getFooter().getLookAndFeel(), &one.getProductLookAndFeel());

        // The instance's theme comes back with its state; the default theme goes to new instances.
        one.setDefaultTheme (false);
        EXPECT_EQ (a->getSettings()->getValue ("defaultTheme"), "1");
        EXPECT_EQ (two.getProductLookAndFeel().currentTheme, 0);
    }

    juce::MemoryBlock state;
    // b's state is taken while it is still dark, after both editors have closed.
    b->getStateInformation (state);

    for (auto* processor : { a.get(), b.get() })
    {
        OpenEditor reopened (*processor);
        // On reopening, a comes back light from its instance preference and b comes back dark.
        EXPECT_EQ (product (reopened).isThemeDark(), processor == b.get());
    }

    // A fresh instance has no theme of its own, so it takes the light default set earlier.
    auto fresh = corvel::createPluginInstance<ProductWithEditor>();
    {
        OpenEditor open (*fresh);
        EXPECT_FALSE (product (open).isThemeDark());
        EXPECT_FALSE (product (open).isDefaultThemeDark());
        EXPECT_EQ (product (open).getProductLookAndFeel().currentTheme, 1);
    }

    // A dark instance restored into a new one stays dark under a light default.
    auto restored = corvel::createPluginInstance<ProductWithEditor>();
    // Restoring b's dark state into a new instance keeps it dark despite the light default.
    restored->setStateInformation (state.getData(), (int) state.getSize());
    OpenEditor open (*restored);
    EXPECT_TRUE (product (open).isThemeDark());
}

TEST (ProductEditor, EditorsShareTheProductsDefaultLookAndTheLastToCloseDeletesIt)
{
    ScopedTestFolders folders;
    auto a = corvel::createPluginInstance<ProductWithEditor>();
    auto b = corvel::createPluginInstance<ProductWithEditor>();

    // The loop closes the two editors in both orders: the shared look stays while either editor is
    // open, and once the last one closes it is gone and the default look is no longer a
    // CorvelLookAndFeel.
    for (bool firstClosesFirst : { true, false })
    {
        OpenEditor first (*a);
        auto* shared = ProductDefaultLookAndFeel::getSharedInstance();
        ASSERT_NE (shared, nullptr);
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), shared);

        OpenEditor second (*b);
        EXPECT_EQ (ProductDefaultLookAndFeel::getSharedInstance(), shared);

        (firstClosesFirst ? first : second).close();
        EXPECT_EQ (ProductDefaultLookAndFeel::getSharedInstance(), shared);
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), shared);

        (firstClosesFirst ? second : first).close();
        EXPECT_EQ (ProductDefaultLookAndFeel::getSharedInstance(), nullptr);
        EXPECT_EQ (dynamic_cast<corvel::CorvelLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    }
}

TEST (ProductEditor, BarsTakeTheThemesPanelColourWithTextAndIconsThatReadOnIt)
{
    ProductEditorRig rig;
    auto& editor = rig.editor;
    auto& header = editor.getHeader();
    auto& footer = editor.getFooter();
    using namespace corvel::colourIds;

    for (const bool dark : { false, true })
    {
        SCOPED_TRACE (dark ? "dark" : "light");
        editor.setTheme (dark);
        const auto& look = editor.getProductLookAndFeel();
        const auto panel = look.findColour (panelBackground);
        // The expected text colour is white on the dark theme and black on the light one.
        const auto text = dark ? juce::Colours::white : juce::Colours::black;

        EXPECT_EQ (header.findColour (barBackground), panel);
        EXPECT_EQ (footer.findColour (barBackground), panel);
        EXPECT_EQ (header.findColour (barButtonText), text);
        EXPECT_EQ (header.findColour (iconOver), text);
        EXPECT_EQ (footer.findColour (iconOver), text);

        for (auto id : { presetArrow, barIcon, headerLogo })
            EXPECT_EQ (header.findColour (id), panel.contrasting (0.8f));

        EXPECT_EQ (footer.findColour (barIcon), panel.contrasting (0.8f));

        const auto accent = look.findColour (iconDown);
        EXPECT_EQ (header.findColour (iconDown), accent);
        EXPECT_EQ (footer.findColour (iconDown), accent);

        // The bars and their menus are drawn by the product look in the window's theme; the
        // framework's header look, for editors without a look of their own, keeps its colours.
        EXPECT_EQ (&header.getLookAndFeel(), &look);
        EXPECT_EQ (&footer.getLookAndFeel(), &look);
        EXPECT_EQ (header.getLookAndFeel().findColour (juce::PopupMenu::backgroundColourId),
                   look.findColour (juce::PopupMenu::backgroundColourId));
        // The framework's header look keeps these two fixed menu colours whatever the window's
        // theme.
        EXPECT_EQ (editor.getHeaderLookAndFeel().findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff191919));
        EXPECT_EQ (editor.getHeaderLookAndFeel().findColour (juce::PopupMenu::textColourId), juce::Colour (0xffaeaeae));
    }

    // A bright fill gets black text, a dark one white.
    editor.setAccentColour (juce::Colour (0xffe0e0e0));
    EXPECT_EQ (header.findColour (barButtonText), juce::Colours::black);
    editor.setAccentColour (juce::Colour (0xff202020));
    EXPECT_EQ (header.findColour (barButtonText), juce::Colours::white);
}

TEST (ProductEditor, AtEveryAllowedSizeTheBarsButtonsStayApartAndInsideTheirBar)
{
    ProductEditorRig rig;
    auto& editor = rig.editor;
    auto& header = editor.getHeader();
    auto& footer = editor.getFooter();
    // The arrows are shown so that the previous and next buttons are included in the overlap
    // checks.
    header.setArrowsVisible (true);

    const std::pair<juce::Component*, const char*> names[] = {
        { header.getLeftLogoButton(), "left logo" },   { header.getRightLogoButton(), "right logo" },
        { header.getPresetNameButton(), "name" },      { header.getPreviousButton(), "previous" },
        { header.getNextButton(), "next" },            { header.getUndoButton(), "undo" },
        { header.getRedoButton(), "redo" },            { header.getStateAButton(), "A" },
        { header.getStateBButton(), "B" },             { header.getCopyStateButton(), "copy" },
        { header.getRandomizeButton(), "randomise" },  { footer.getFreezerButton(), "freezer" },
        { footer.getPreferencesButton(), "preferences" }, { &footer.getTooltipLine(), "tooltip line" },
        { footer.getMidiMapButton(), "MIDI map" },     { footer.getMidiButton(), "MIDI switch" },
    };

    // Buttons not in the table are reported by their component name.
    auto nameOf = [&] (juce::Component* c) -> juce::String
    {
        for (auto& [component, name] : names)
            if (component == c)
                return name;

        return c->getName();
    };

    /** The bar's visible buttons (and the footer's tooltip line, which no button may cover),
        in the bar's own coordinates. */
    auto partsOf = [&] (juce::Component& bar)
    {
        std::vector<std::pair<juce::String, juce::Rectangle<int>>> parts;

        // Only visible buttons, plus the footer's tooltip line, are collected, each in bar
        // coordinates.
        for (auto* child : bar.getChildren())
            if (child->isVisible() && (dynamic_cast<juce::Button*> (child) != nullptr || child == &footer.getTooltipLine()))
                parts.emplace_back (nameOf (child), child->getBounds());

        if (&bar == &footer)
            parts.emplace_back ("theme switch", editor.getThemeSwitch().getBounds() - footer.getPosition());

        return parts;
    };

    auto firstProblem = [&] (juce::Component& bar) -> juce::String
    {
        const auto parts = partsOf (bar);

        // Each part is checked for containment before checking overlaps with the parts after it,
        // and only the first problem found is returned; an empty string means none.
        for (size_t i = 0; i < parts.size(); ++i)
        {
            if (! bar.getLocalBounds().contains (parts[i].second))
                return parts[i].first + " " + parts[i].second.toString() + " outside " + bar.getLocalBounds().toString();

            for (size_t j = i + 1; j < parts.size(); ++j)
                if (parts[i].second.intersects (parts[j].second))
                    return parts[i].first + " " + parts[i].second.toString() + " meets " + parts[j].first + " "
                           + parts[j].second.toString();
        }

        return {};
    };

    const auto limits = editor.getEditorSizeLimits();
    int sizesChecked = 0;

    // A host's state may switch MIDI on, which shows the footer's map button.
    for (const auto& [showing, midi] : { std::pair (true, false), std::pair (false, false), std::pair (true, true) })
    {
        editor.setShowingModulations (showing);
        rig.processor->setMidiEnabled (midi);

        // Every width below 800 is tried, then every 19th, keeping the loop short at large sizes.
        for (int width = limits.minWidth; width <= limits.maxWidth; width += width < 800 ? 1 : 19)
        {
            // The height follows the fixed aspect ratio, and widths whose height falls outside the
            // limits are skipped rather than clamped.
            const int height = juce::roundToInt ((double) width / editor.getFixedAspectRatio());

            if (height < limits.minHeight || height > limits.maxHeight)
                continue;

            editor.setSize (width, height);
            ++sizesChecked;

            for (auto* bar : { (juce::Component*) &header, (juce::Component*) &footer })
            {
                const auto problem = firstProblem (*bar);
                // The assertion stops at the first bad size, reporting the size, the bar and the
                // problem.
                ASSERT_TRUE (problem.isEmpty()) << editor.getWidth() << " x " << editor.getHeight() << ", "
                                                << (bar == &header ? "header: " : "footer: ") << problem;
            }
        }
    }

    // More than 800 sizes in total shows that the limits did not skip most widths.
    EXPECT_GT (sizesChecked, 800);
}

TEST (ProductEditor, TheTransparentButtonLookFollowsTheWindowsSizeAndTheme)
{
    ProductEditorRig rig;
    auto& editor = rig.editor;
    auto& transparent = editor.getTransparentButtonLookAndFeel();

    for (auto [width, dark] : { std::pair (1100, true), std::pair (800, false), std::pair (1400, true) })
    {
        // For each width the size is set before the theme; the transparent look must then match
        // the editor's width, height, theme (0 dark, 1 light) and accent.
        editor.setSize (width, juce::roundToInt (width / editor.getFixedAspectRatio()));
        editor.setTheme (dark);
        EXPECT_EQ (transparent.editorWidth, editor.getWidth());
        EXPECT_EQ (transparent.editorHeight, editor.getHeight());
        EXPECT_EQ (transparent.currentTheme, dark ? 0 : 1);
        EXPECT_EQ (transparent.findColour (corvel::colourIds::accent),
                   editor.getProductLookAndFeel().findColour (corvel::colourIds::accent));
    }
}

TEST (ProductEditor, LogosShowTheAboutBoxAndTheWholeWindowIsTheDragContainer)
{
    ProductEditorRig rig;
    auto& editor = rig.editor;

    auto& about = editor.getAboutBox();
    EXPECT_FALSE (about.isVisible());
    // The about box starts hidden and always on top; each logo callback is run after hiding it
    // again, so both callbacks are shown to open it.
    EXPECT_TRUE (about.isAlwaysOnTop());

    for (auto* logoClick : { &editor.getHeader().onLeftLogoClicked, &editor.getHeader().onRightLogoClicked })
    {
        about.setVisible (false);
        ASSERT_NE (*logoClick, nullptr);
        (*logoClick)();
        EXPECT_TRUE (about.isVisible());
    }

    EXPECT_NE (editor.getFooter().onPreferencesClicked, nullptr);
    // The editor itself is the drag container found from the main panel.
    EXPECT_EQ (juce::DragAndDropContainer::findParentDragContainerFor (&editor.getMainPanel()),
               static_cast<juce::DragAndDropContainer*> (&editor));

    juce::DragAndDropTarget::SourceDetails drag ("LfoProcessor0", &editor.getMainPanel(), {});
    editor.dragOperationStarted (drag);
    // While a drag runs the editor shows the shared drag-hand cursor, and after it ends the normal
    // cursor.
    EXPECT_EQ (editor.getMouseCursor(), juce::SharedResourcePointer<corvel::DragHandCursor>()->get());
    editor.dragOperationEnded (drag);
    EXPECT_EQ (editor.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST (ProductEditor, ThePreferencesPageIsTabZeroOfTheAboutAndPreferencesWindowAndFollowsTheTheme)
{
    ProductEditorRig rig;
    auto& editor = rig.editor;
    auto& tabs = editor.getWindowsHolder().getAboutAndPrefsTabs();

    // The preferences page is the only tab.
    ASSERT_EQ (tabs.getNumTabs(), 1);
    auto* page = dynamic_cast<ShardexPrefsComp*> (tabs.getTabContentComponent (0));
    ASSERT_NE (page, nullptr);
    EXPECT_EQ (tabs.getTabBackgroundColour (0), juce::Colour (0xffd3d3d3));
    EXPECT_EQ (&page->getLookAndFeel(), &tabs.getLookAndFeel());
    EXPECT_TRUE (tabs.getTabbedButtonBar().getTabButton (0)->getTriggeredOnMouseDown());

    // The footer's button opens the window on the preferences.
    editor.getFooter().onPreferencesClicked();
    auto* window = editor.getWindowsHolder().getAboutAndPrefsWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (tabs.getCurrentTabIndex(), 0);
}

TEST (ProductEditor, AControlsParameterIndexIsFoundFromAnyComponentInsideIt)
{
    ProductEditorRig rig;
    auto& p = rig.processor;
    auto& editor = rig.editor;
    auto& tree = p->getParameterTree();
    // indexOf gives the parameter index for an id, which the editor's answers are compared
    // against.
    auto indexOf = [&tree] (const char* id) { return tree.getParameter (id)->getParameterIndex(); };

    qz::PluginSliderControl slider (*p, *tree.getParameter ("bitCrusherDrive"), juce::Slider::RotaryVerticalDrag, "Drive");
    qz::PluginToggleControl toggle (*p, *tree.getParameter ("bitCrusherActive"), "Bitcrush", "off", "on");
    qz::PluginTabControl tabs (*p, *tree.getParameter ("stepSequencer0Direction"));
    juce::Component outside;

    // The controls are added under the main panel so the editor's search can start from their
    // inner parts.
    for (juce::Component* c : { (juce::Component*) &slider, (juce::Component*) &toggle, (juce::Component*) &tabs, &outside })
        editor.getMainPanel().addAndMakeVisible (c);

    // Starting from a control's inner slider, button or tab, the search finds the parameter of the
    // control enclosing it.
    EXPECT_EQ (editor.getControlParameterIndex (slider.getSlider()), indexOf ("bitCrusherDrive"));
    EXPECT_EQ (editor.getControlParameterIndex (toggle.getButton()), indexOf ("bitCrusherActive"));
    ASSERT_GT (tabs.getNumTabs(), 0);
    EXPECT_EQ (editor.getControlParameterIndex (*tabs.getTab (0)), indexOf ("stepSequencer0Direction"));

    // The search starts above the component; outside every control there is none.
    EXPECT_EQ (editor.getControlParameterIndex (toggle), -1);
    EXPECT_EQ (editor.getControlParameterIndex (outside), -1);
    EXPECT_EQ (editor.getControlParameterIndex (editor.getMainPanel()), -1);
}

TEST (ProductEditor, FirstSizeIsTheStoredOneThenTheUsersDefaultThenTheDefaultWidth)
{
    ScopedTestFolders folders;

    struct Case
    {
        int storedWidth, storedHeight;
        const char *defaultWidth, *defaultHeight, *showing;
        int width, height;
    };

    // A stored size wins; otherwise a default width of 900 gives 474 shown or 342 hidden from the
    // aspect ratio; an unparsable or non-positive default width falls back to 1100, giving 579
    // shown or 418 hidden.
    for (auto c : { Case { 800, 421, "900", "474", "1", 800, 421 }, Case { -1, -1, "900", "-1", "1", 900, 474 },
                    Case { -1, -1, "900", "-1", "0", 900, 342 }, Case { -1, -1, "900", "474", "1", 900, 474 },
                    Case { -1, -1, "abc", "-1", "1", 1100, 579 }, Case { -1, -1, "-1", "-1", "0", 1100, 418 },
                    Case { -1, -1, "0", "x", "1", 1100, 579 } })
    {
        SCOPED_TRACE (juce::String (c.defaultWidth) + " x " + c.defaultHeight + ", showing " + c.showing);
        auto p = corvel::createPluginInstance<ProductWithEditor>();
        // A stored size of −1 by −1 counts as none, as the cases relying on defaults show.
        p->setEditorSize (c.storedWidth, c.storedHeight);
        p->getSettings()->setValue ("defaultWidth", c.defaultWidth);
        p->getSettings()->setValue ("defaultHeight", c.defaultHeight);
        p->getInstancePrefs().prefs.set ("showingModulations", c.showing);

        OpenEditor open (*p);
        EXPECT_EQ (open->getWidth(), c.width);
        EXPECT_EQ (open->getHeight(), c.height);
    }
}

// The show/hide button of the modulation area in every language, shown and hidden, from a
// small editor to a large one: its text is written at the size its button's height gives (the
// button follows the window, as the captions do) and fits on one line.
TEST (ProductEditor, TheShowHideButtonsTextGrowsWithTheWindowAndFitsOnOneLine)
{
    for (auto* language : { "en", "fr", "es", "pt" })
    {
        ScopedTestFolders folders;
        auto p = corvel::createPluginInstance<ProductWithEditor>();
        // Each language must be accepted before its button text is measured.
        ASSERT_TRUE (p->getLocalisation().setLanguage (language));

        {
            OpenEditor open (*p);
            auto& editor = product (open);
            auto& button = editor.getShowModulationsButton();

            for (bool shown : { true, false })
                for (int width : { 600, 1100, 2200 })
                {
                    SCOPED_TRACE (juce::String (language) + (shown ? ", shown, " : ", hidden, ") + juce::String (width));
                    editor.setShowingModulations (shown);
                    // The size passes through the editor's constrainer, so it is the size a user's
                    // resize would give.
                    editor.getSizeConstrainer().setBoundsForComponent (
                        &editor, { width, juce::roundToInt (width / editor.getFixedAspectRatio()) }, false, false, true, true);
                    // Cancelling all animations moves the button to its destination, so its bounds
                    // are measured where it ends up.
                    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);

                    // The font is the one the button's look uses at its height; it must be at
                    // least 0.75 of that height, and the text must fit within the button's width.
                    const auto font = button.getLookAndFeel().getTextButtonFont (button, button.getHeight());
                    EXPECT_GE (font.getHeight(), 0.75f * (float) button.getHeight()) << button.getBounds().toString();
                    EXPECT_LE (font.getStringWidthFloat (button.getButtonText()), (float) button.getWidth())
                        << "\"" << button.getButtonText() << "\" at " << font.getHeight() << " px in " << button.getBounds().toString();
                    EXPECT_TRUE (editor.getLocalBounds().contains (button.getBounds())) << button.getBounds().toString();
                }
        }

        // English is set again so the next language, or a later test, does not start from this
        // one.
        p->getLocalisation().setLanguage ("en");
    }
}
