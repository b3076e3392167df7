#include "gallery/CaptionedShotsSheet.h"
#include "gallery/SheetSupport.h"
#include "controls/ModulatableMultiSliderControl.h"
#include "editor/PluginHeaderComponent.h"
#include "editor/ShardexEditor.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/AnimatedTextButton.h"
#include "lookandfeel/ColourIds.h"

namespace gallery
{
namespace
{
/** A strip of the panels' background with a text button and two rows of bars of the step
    sequencer: bar 5 of the first under the mouse, bar 9 of the second being painted. */
class BarsStrip : public juce::Component
{
public:
    BarsStrip (ShardexProcessor& processor, ShardexLookAndFeel& look)
    {
        setLookAndFeel (&look);
        button.animator.attachTo (&button, 120, true);
        button.setColour (juce::TextButton::textColourOffId, look.findColour (juce::TextButton::textColourOffId));
        addAndMakeVisible (button);

        for (auto* row : { &hovered, &dragged })
        {
            juce::Array<qz::ExtendedParamWithIDModulatable*> levels;

            for (auto& level : processor.getStepSequencer (0).stepGainsL)
                levels.add (level.get());

            *row = std::make_unique<qz::ModulatableMultiSliderControl> (processor, processor.getModulationMatrix(), levels);
            addAndMakeVisible (**row);
        }

        setSize (740, 96);
        button.setBounds (10, 36, 120, 24);
        hovered->setBounds (150, 8, 280, 80);
        dragged->setBounds (450, 8, 280, 80);
    }

    ~BarsStrip() override
    {
        dragged->mouseUp (makeMouseEvent (*dragged->getSlider (9), {}).getEventRelativeTo (dragged.get()));
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override { g.fillAll (getLookAndFeel().findColour (corvel::colourIds::panelBackground)); }

    /** The button and bar 5 of the first row under the mouse, bar 9 of the second pressed. */
    void showHighlights()
    {
        button.animator.mouseEnter (makeMouseEvent (button, {}));

        for (int tick = 0; tick < 5; ++tick)
            button.animator.timerCallback();

        hovered->mouseMove (makeMouseEvent (*hovered->getSlider (5), {}).getEventRelativeTo (hovered.get()));
        dragged->mouseDown (makeMouseEvent (*dragged->getSlider (9), juce::ModifierKeys::leftButtonModifier).getEventRelativeTo (dragged.get()));
    }

private:
    corvel::AnimatedTextButton button { "Bitcrush" };
    std::unique_ptr<qz::ModulatableMultiSliderControl> hovered, dragged;
};

/** Hover states in both themes, as a user sees them: the header's preset name at rest,
    half-way into its hover, fully hovered, and back at rest after a pick from its menu with
    the pointer elsewhere; a panel's text button under the mouse and the highlighted bars of
    a multi-slider. The animators are driven tick by tick, as their timer would. */
class HoverStatesSheet : public CaptionedShotsSheet
{
public:
    explicit HoverStatesSheet (ShardexProcessor& processor) : CaptionedShotsSheet (true)
    {
        for (const bool dark : { true, false })
        {
            const juce::String theme (dark ? "dark" : "light");
            ShardexEditor editor (processor);
            editor.setTheme (dark);
            editor.setSize (1100, 579);

            auto& header = editor.getHeader();
            auto& name = *header.getPresetNameButton();
            auto& animator = dynamic_cast<corvel::GenericComponentAnimator&> (name).animator;
            auto ticks = [&animator] (int n)
            {
                for (int i = 0; i < n; ++i)
                    animator.timerCallback();
            };
            auto shotOfHeader = [&] (const juce::String& caption)
            { addShot (theme + ": the preset name " + caption, editor.createComponentSnapshot (header.getBounds(), true, 1.0f)); };

            shotOfHeader ("at rest");
            animator.mouseEnter (makeMouseEvent (name, {}));
            ticks (2);
            shotOfHeader ("half-way into the hover");
            ticks (5);

            // The bar's look draws the name's hover box only while the pointer is over it or
            // the animator runs: with no pointer here, a transition that shows nothing keeps
            // the animator running, as the pointer resting on the name would keep the box.
            animator.componentVisibilityChanged (name);
            shotOfHeader ("under the mouse");
            ticks (6);

            // A press opens the menu, which holds the pointer until an item is picked; then
            // the pointer is elsewhere.
            juce::Component menu;
            menu.enterModalState (false);
            animator.mouseDown (makeMouseEvent (name, juce::ModifierKeys::leftButtonModifier));
            menu.exitModalState (0);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
            ticks (6);
            shotOfHeader ("after a pick from its menu, the pointer elsewhere");

            BarsStrip strip (processor, editor.getProductLookAndFeel());
            editor.addAndMakeVisible (strip);
            strip.setTopLeftPosition (0, header.getBottom());
            strip.showHighlights();
            addShot (theme + ": a text button under the mouse; bar 6 of the first row under the mouse, bar 10 of the second painted",
                     editor.createComponentSnapshot (strip.getBounds(), true, 1.0f));
            editor.removeChildComponent (&strip);
        }

        fitToShots (1100);
    }
};

const SheetRegistration hoverStatesSheetRegistration ("hover-states", [] (SheetContext& context)
{
    auto processor = makeSheetProcessor (context);
    setSampleStepLevels (*processor, 0);

    HoverStatesSheet sheet (*processor);
    return writePng (sheet, context.folder.getChildFile ("hover-states.png"));
});
}
}
