/*
 * Offers to import Splint presets. offerImport searches on a DetachableWorker; searchFinished
 * stores the candidates and shows this component with the given look. The dialog's answer stores
 * the tick box, and "yes" starts the converter with a progress window. The converter's onFinished
 * closes that window, records the result and opens a failure notice when failures are described.
 * The destructor stops the search, unregisters from the dialog and closes the windows before
 * stopping the converter.
 */
#include "controls/SplintPresetConverterComponent.h"
#include "core/PluginProcessor.h"
#include "core/splint/SplintImportOffer.h"

namespace corvel
{
SplintPresetConverterComponent::SplintPresetConverterComponent (PluginProcessor& p, PresetLists& lists)
    : processor (p), converter (lists, SplintImport::forProcessor (p))
{
    // The dialog and tick box are made with empty texts; retranslate fills them right after.
    dialog = std::make_unique<ConfirmDialogComponent> (juce::String(), juce::String(), juce::String());
    dontAskAgain = std::make_unique<AnimatedToggleButton> (juce::String());
    retranslate();
    addAndMakeVisible (*dialog);
    addAndMakeVisible (*dontAskAgain);
    dontAskAgain->animator.attachTo (dontAskAgain.get(), 120, true);
    dialog->addListener (this);
    converter.onFinished = [this] (const SplintImportResult& result) { importFinished (result); };
}

SplintPresetConverterComponent::~SplintPresetConverterComponent()
{
    search.stop (0);
    dialog->removeListener (this);
    failureNotice.reset();
    progressWindow.reset();
    converter.stop();
    dontAskAgain.reset();
    dialog.reset();
    // Drops the reference to the look given to offerImport.
    setLookAndFeel (nullptr);
}

void SplintPresetConverterComponent::retranslate()
{
    dialog->setTexts (splintoffer::getQuestion(), TRANS ("no"), TRANS ("yes"));
    dontAskAgain->setButtonText (splintoffer::getDontAskAgainText());
}

bool SplintPresetConverterComponent::offerImport (juce::LookAndFeel& look)
{
    // Cleared first, so a declined or still-running offer does not report the previous offer's
    // candidates.
    candidates.clearQuick();

    if (splintoffer::isDeclinedForGood (processor))
        return false;

    offerLook = &look;
    // Shared, so the worker writes the list that the finishing callback later moves out.
    auto found = std::make_shared<juce::Array<juce::File>>();

    // The import settings and remembered failures are copied into the worker, so the search never
    // reads the processor.
    return search.start ([found, import = SplintImport::forProcessor (processor),
                          remembered = splintoffer::readRememberedFailures (processor)] (const DetachableWorker::ShouldStop&)
                         {
                             *found = splintoffer::findOfferedPresets (import, remembered);
                         },
                         [this, found] { searchFinished (std::move (*found)); });
}

void SplintPresetConverterComponent::searchFinished (juce::Array<juce::File> found)
{
    candidates = std::move (found);

    // With nothing found, or no look given, the prompt stays hidden.
    if (candidates.isEmpty() || offerLook == nullptr)
        return;

    setLookAndFeel (offerLook);
    setVisible (true);
}

juce::Rectangle<int> SplintPresetConverterComponent::getBoundsInMainArea (juce::Rectangle<int> area)
{
    const double w = area.getWidth(), h = area.getHeight();
    // For an 800 by 600 area at the origin, this gives x 200, y 150, width 400 and height 240.
    return { area.getX() + (int) (0.25 * w), area.getY() + (int) (0.25 * h), (int) (0.5 * w), (int) (0.4 * h) };
}

void SplintPresetConverterComponent::paint (juce::Graphics& g)
{
    g.setColour (findColour (ConfirmDialogComponent::backgroundColourId));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 0.05f * (float) getHeight());
}

void SplintPresetConverterComponent::resized()
{
    const int w = getWidth(), h = getHeight();

    // A 5-pixel margin at the bottom; the tick box's strip above it, the dialog above that
    // with a top margin as high as the strip.
    const int available = h < 5 ? 0 : h - 5;
    // With h = 105: available is 100, the strip and stripHeight are 16, rest is 84, top is 16, so
    // the dialog spans y 16 to 84 and the tick box sits at y 84, 16 high.
    const int strip = (int) (0.16 * available);
    const int stripHeight = juce::jmin (strip, available);
    const int rest = available - stripHeight;
    const int top = juce::jmin (strip, rest);
    dialog->setBounds (0, top, w, rest - top);

    // The tick box takes the strip's left half.
    const int left = w - (int) (0.5 * w);
    const int x = juce::jmin (left, 5);
    dontAskAgain->setBounds (x, rest, left - x, stripHeight);
}

void SplintPresetConverterComponent::confirmDialogClosed (ConfirmDialogComponent&, bool cancelled)
{
    // The import starts before the answer is stored and the prompt hidden.
    if (! cancelled)
        startImport();

    splintoffer::storeAnswer (processor, dontAskAgain->getToggleState());
    setVisible (false);
}

void SplintPresetConverterComponent::startImport()
{
    // A second "yes" during an import does nothing.
    if (converter.isImporting())
        return;

    // An earlier import's failure notice is closed before a new import starts.
    failureNotice.reset();
    converter.start (candidates);
    progressWindow = std::make_unique<NoticeWindow> (progressTitle, juce::String(), getLookAndFeel());
    // The progress window polls the converter's progress.
    progressWindow->showProgress ([this] { return converter.getProgress(); });
    progressWindow->open();
}

void SplintPresetConverterComponent::importFinished (const SplintImportResult& result)
{
    // The progress window closes before the result is recorded and any failures are shown.
    progressWindow.reset();
    splintoffer::rememberImport (processor, result);
    const auto failures = splintoffer::describeFailures (result);

    if (failures.isEmpty())
        return;

    failureNotice = std::make_unique<NoticeWindow> (juce::String(), failures, getLookAndFeel());
    failureNotice->addButton (TRANS ("OK"));
    failureNotice->open ([this] (int) { failureNotice.reset(); });
}
}
