/*
 * Lays out one component that stacks three Splint import prompts and then a row with a progress
 * window and a failure notice, so that the whole can be written to a single PNG. The constructor
 * walks a fixed list of samples and moves a running y past each captioned area. It then places the
 * two notice windows side by side at the final y and sizes itself from its children's right edges.
 * Captions and editor areas are plain rectangles that are only painted; the prompts and the two
 * windows are real child components. The registration builds a processor, constructs the sheet on
 * the stack and writes it out.
 */
#include "controls/SplintPresetConverterComponent.h"
#include "core/splint/SplintImportOffer.h"
#include "editor/ShardexEditor.h"
#include "engine/ShardexProcessor.h"
#include "gallery/SheetSupport.h"
#include "lookandfeel/PluginWindowsLookAndFeel.h"

namespace gallery
{
namespace
{
using corvel::SplintPresetConverterComponent;

/** The offer to import Splint presets at the sizes the editor gives it (its default size, a
    larger one and its smallest), with the tick box at rest, under the mouse and ticked, and
    the import's progress window and its notice of failures, all in the editor's windows look
    as the editor gives it to them. */
class SplintImportSheet : public juce::Component
{
public:
    explicit SplintImportSheet (ShardexProcessor& processor)
    {
        // Each sample pairs an editor size with the mouse state to force on the tick box and
        // whether the box starts ticked.
        struct Sample { int editorWidth, editorHeight; Interaction tickBox; bool ticked; };
        // Only the middle sample shows the box hovered and ticked, which is why only its caption
        // gets the suffix about the mouse and the tick.
        const Sample samples[] = { { 1100, 579, Interaction::rest, false },
                                   { 1600, 842, Interaction::hover, true },
                                   { 300, 158, Interaction::rest, false } };
        // Running top edge. Each sample moves it to its area's bottom plus 16, so the areas stack
        // with a gap between them.
        int y = 10;

        for (auto& s : samples)
        {
            // The editor's area around the prompt, as much of it as the prompt needs.
            const auto prompt = SplintPresetConverterComponent::getBoundsInMainArea (
                ShardexEditor::getMainArea (s.editorWidth, s.editorHeight, true));
            // The area starts one caption below y and pads the prompt by margin on every side. For
            // example, a prompt of w x h gives an area of (w + 40) x (h + 40) whose left edge is
            // at x 20.
            const juce::Rectangle<int> area (margin, y + captionHeight, prompt.getWidth() + 2 * margin,
                                             prompt.getHeight() + 2 * margin);
            // The caption takes the strip of captionHeight directly above the area, with the
            // area's x and width.
            captions.add ({ area.withY (y).withHeight (captionHeight),
                            "in an editor of " + juce::String (s.editorWidth) + " x " + juce::String (s.editorHeight) + ": "
                                + juce::String (prompt.getWidth()) + " x " + juce::String (prompt.getHeight())
                                + (s.ticked ? ", tick box under the mouse and ticked" : "") });
            editorAreas.add (area);

            // The prompts array owns each prompt for the sheet's lifetime. Each prompt gets the
            // processor's preset lists.
            auto& c = *prompts.add (std::make_unique<SplintPresetConverterComponent> (processor, processor.getPresetManager()->getLists()));
            // The look is a member of the sheet, so the destructor detaches it from every prompt
            // before the members go away.
            c.setLookAndFeel (&windowsLook);
            addAndMakeVisible (c);
            // reduced (margin) takes back the padding added to the area, so the prompt gets
            // exactly the size computed from the editor's main area.
            c.setBounds (area.reduced (margin));
            // The state is set without notification, so no listener reacts to the sample's ticked
            // state.
            c.getDontAskAgainBox().setToggleState (s.ticked, juce::dontSendNotification);
            // Forces the sample's interaction state on the tick box, passing the box's own
            // animator so the look draws that state without a real pointer.
            showInteraction (c.getDontAskAgainBox(), &c.getDontAskAgainBox().animator,
                             s.tickBox);
            y = area.getBottom() + 16;
        }

        // The message is empty, so the window shows only the progress title and its bar.
        progress = std::make_unique<corvel::NoticeWindow> (SplintPresetConverterComponent::progressTitle, juce::String(), windowsLook);
        // The callback always returns 0.4, which matches the 40 % in the caption.
        progress->showProgress ([] { return 0.4; });
        captions.add ({ { margin, y, 600, captionHeight }, "progress window, 40 % done (no cancel button)" });
        addAndMakeVisible (*progress);
        progress->setTopLeftPosition (margin, y + captionHeight);

        // What the user is told when some presets could not be imported.
        corvel::SplintImportResult failures;
        // The failure count and the list of failed names are filled in separately.
        // describeFailures builds the notice text from both.
        failures.failed = 8;
        failures.splintFolder = juce::File ("/home/musician/.local/share/Quenby/Splint/presets");

        for (auto* name : { "Bass/Growl.qzpreset", "Bass/Sub Drop.qzpreset", "Drums/Crushed Kit.qzpreset",
                            "Leads/Screamer.qzpreset", "Pads/Old Tape.qzpreset" })
            failures.failures.push_back ({ name, 0 });
        // The notice has no title; its message is whatever describeFailures makes of the result
        // above.
        notice = std::make_unique<corvel::NoticeWindow> (juce::String(), corvel::splintoffer::describeFailures (failures), windowsLook);
        notice->addButton (TRANS ("OK"));
        // The notice sits to the right of the progress window, separated by three margins (60
        // pixels).
        const int noticeX = progress->getRight() + 3 * margin;
        captions.add ({ { noticeX, y, 600, captionHeight }, "after an import with failures" });
        addAndMakeVisible (*notice);
        notice->setTopLeftPosition (noticeX, y + captionHeight);
        // The final y clears the taller of the two windows plus two margins, and it becomes the
        // sheet's height.
        y = juce::jmax (progress->getBottom(), notice->getBottom()) + 2 * margin;

        int width = 0;

        // The width is the rightmost child edge plus two margins, taken over every child,
        // including both windows.
        for (auto* c : getChildren())
            width = juce::jmax (width, c->getRight() + 2 * margin);

        // The width is at least 700 even when every child is narrower.
        setSize (juce::jmax (width, 700), y);
    }

    // Each prompt points at windowsLook, which is destroyed with the sheet, so its look is cleared
    // first.
    ~SplintImportSheet() override
    {
        for (auto* p : prompts)
            p->setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (sheetBackground);

        // The editor areas are painted beneath the prompts, which are children and paint on top.
        for (auto& area : editorAreas)
        {
            g.setColour (editorBackground);
            g.fillRect (area);
        }

        g.setFont (fonts->regular.withHeight (13.0f));
        g.setColour (sheetText);

        // Each caption's rectangle is widened to the sheet's full width, so a long text is not
        // clipped to the area below it.
        for (auto& caption : captions)
            g.drawText (caption.text, caption.area.withWidth (getWidth()), juce::Justification::centredLeft);
    }

private:
    struct Caption
    {
        juce::Rectangle<int> area;
        juce::String text;
    };

    // margin pads each prompt inside its area and separates the windows. captionHeight is the
    // strip above each area.
    static constexpr int margin = 20, captionHeight = 24;
    // The stand-in editor's background behind the prompt.
    const juce::Colour editorBackground { 0xff1d1f24 };

    Fonts fonts;
    corvel::PluginWindowsLookAndFeel windowsLook;
    juce::Array<Caption> captions;
    juce::Array<juce::Rectangle<int>> editorAreas;
    juce::OwnedArray<SplintPresetConverterComponent> prompts;
    // Both windows are owned here and are laid out by position only.
    std::unique_ptr<corvel::NoticeWindow> progress, notice;
};

// Registered as "splint-import". The result of writePng is the registration's result.
const SheetRegistration splintImportSheetRegistration ("splint-import", [] (SheetContext& context)
{
    auto processor = makeSheetProcessor (context);

    SplintImportSheet sheet (*processor);
    return writePng (sheet, context.folder.getChildFile ("splint-import.png"));
});
}
}
