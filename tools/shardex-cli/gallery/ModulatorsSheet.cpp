#include "gallery/CaptionedShotsSheet.h"
#include "gallery/SheetSupport.h"
#include "gallery/ShowModulator.h"
#include "editor/ShardexEditor.h"
#include "engine/ShardexLocalisedStringsManager.h"
#include "lookandfeel/ColourIds.h"
#include "modulation_ui/EnvControlsComponent.h"
#include "modulation_ui/ModulationsComponent.h"
#include "panels/MacrosComponent.h"
#include "panels/ShardexMainComponent.h"
#include "plugin/ShardexPlugin.h"

namespace gallery
{
namespace
{
/** The modulators' frames as a 1100 x 579 editor of the gallery's theme shows them: an LFO's,
    a step sequencer's and the envelope's; the LED with display values set by hand (silent,
    half and full, a peak above full); the drag handle as the mouse over it shows it; the
    macros panel with a name being typed; the envelope panel with its settings open. */
class ModulatorsSheet : public CaptionedShotsSheet
{
public:
    ModulatorsSheet (ShardexProcessor& processor, int theme) : CaptionedShotsSheet (true)
    {
        ShardexEditor editor (processor);
        editor.setTheme (theme == 0);
        editor.setShowingModulations (true);
        editor.setSize (1100, 579);
        auto& main = editor.getMainPanel();
        auto& gallery = main.getModulationsPanel().getGallery();

        for (auto* title : { "LFO 1", "SEQ 1", "ENV 1" })
            if (auto* frame = showModulator (gallery, title))
            {
                frame->updateLed();  // what its first tick on the screen shows
                shoot (juce::String ("frame ") + title, *frame);
            }

        auto* lfo = showModulator (gallery, "LFO 1");

        if (lfo == nullptr)
            return;

        struct Led { float left, right; const char* what; };

        for (auto led : { Led { 0.0f, 0.0f, "silent" }, Led { 0.5f, 0.25f, "left 0.5, right 0.25" },
                          Led { 1.0f, 0.8f, "left 1, right 0.8" }, Led { 1.6f, 0.0f, "left 1.6 (above full), right 0" } })
        {
            lfo->getSource()->displayLeft = led.left;
            lfo->getSource()->displayRight = led.right;
            lfo->updateLed();
            shootEnlarged (juce::String ("LED, ") + led.what, *lfo, lfo->getLed().getBounds());
        }

        // What the mouse over the handle shows.
        auto& handle = lfo->getDragHandle();
        shootEnlarged ("drag handle at rest", *lfo, handle.getBounds());
        handle.setColour (corvel::colourIds::dragHandleIcon, handle.findColour (corvel::colourIds::dragHandleIconOver));
        shootEnlarged ("drag handle under the mouse", *lfo, handle.getBounds());
        handle.removeColour (corvel::colourIds::dragHandleIcon);

        auto& macros = main.getMacrosPanel();
        auto& name = macros.getMacro (1).getNameLabel();
        const auto stored = name.getText();
        name.setText ({}, juce::dontSendNotification);  // a label hides its text while its editor shows
        showTyping (name, "bass growl");
        shoot ("macros, the second name being typed", macros);
        typing.reset();
        name.setText (stored, juce::dontSendNotification);

        if (auto* env = showModulator (gallery, "ENV 1"))
            if (auto* panel = dynamic_cast<qz::EnvControlsComponent*> (env->getContent()))
            {
                panel->getSettingsButton().onClick();  // as its mouse-down does
                shoot ("envelope, settings open", *env);
            }

        fitToShots (500);
    }

private:
    /** What the label shows while its editor is open, built as the label builds its editor
        (offscreen, the real one cannot take the keyboard focus it asks for). */
    void showTyping (juce::Label& label, const juce::String& text)
    {
        typing = std::make_unique<juce::TextEditor> (label.getName());
        typing->applyFontToAllText (label.getLookAndFeel().getLabelFont (label));
        label.copyAllExplicitColoursTo (*typing);
        typing->setBorder (label.getBorderSize());
        typing->setJustification (juce::Justification::centred);
        typing->applyColourToAllText (label.findColour (juce::Label::textWhenEditingColourId), true);
        label.addAndMakeVisible (*typing);
        typing->setBounds (label.getLocalBounds());
        typing->setText (text, false);
        typing->setCaretVisible (true);
    }

    void shoot (const juce::String& caption, juce::Component& c)
    {
        addShot (caption + ": " + juce::String (c.getWidth()) + " x " + juce::String (c.getHeight()),
                 c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f));
    }

    /** A part of the frame and a few pixels around it, six times enlarged. */
    void shootEnlarged (const juce::String& caption, juce::Component& frame, juce::Rectangle<int> part)
    {
        addShot (caption + " (x6)", frame.createComponentSnapshot (part.expanded (4), true, 6.0f));
    }

    std::unique_ptr<juce::TextEditor> typing;
};

const SheetRegistration modulatorsSheetRegistration ("modulators", [] (SheetContext& context)
{
    auto processor = corvel::createPluginInstance<ShardexPlugin>();
    ShardexLocalisedStringsManager (nullptr).setLanguage (context.language);

    ModulatorsSheet sheet (*processor, context.theme);
    return writePng (sheet, context.folder.getChildFile ("modulators.png"));
});
}
}
