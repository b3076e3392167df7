#include "modulation_ui/RateControls.h"
#include "controls/ModuleKnob.h"
#include "lookandfeel/AnimatedComponent.h"
#include "lookandfeel/PopupMenuClick.h"
#include "modulation/RateParameters.h"
#include "modulation_ui/NoteValueButtons.h"

namespace qz
{
namespace
{
constexpr int tabAnimationMs = 120;

std::unique_ptr<juce::Button> makeSyncTab (const juce::String& text)
{
    auto tab = std::make_unique<corvel::AnimatedComponent<juce::TextButton>> (text);
    tab->animator.attachTo (tab.get(), tabAnimationMs, true);
    tab->setTriggeredOnMouseDown (true);
    tab->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    tab->setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    return tab;
}
}

RateControls::RateControls (corvel::PluginProcessor& processor, ModulationMatrix& matrix, RateParameters& rate,
                            const Texts& texts)
    : parameters (rate)
{
    freeRateKnob = std::make_unique<ModulatableSliderControl> (processor, matrix, *rate.freeRate, juce::Slider::RotaryVerticalDrag,
                                                               texts.caption);
    setUpModuleKnob (freeRateKnob->getSlider(), texts.freeRateTooltip, ModuleKnobText::right);

    syncedPeriodKnob = std::make_unique<ModulatableSliderControl> (processor, matrix, *rate.syncedPeriod,
                                                                   juce::Slider::RotaryVerticalDrag, texts.caption);
    setUpModuleKnob (syncedPeriodKnob->getSlider(), texts.syncedPeriodTooltip, ModuleKnobText::none);

    syncTabs = std::make_unique<PluginTabControl> (processor, *rate.syncOrFree);
    syncTabs->addTabButton (0, makeSyncTab (TRANS ("Free")).release());
    syncTabs->addTabButton (1, makeSyncTab (TRANS ("Sync")).release());
    syncTabs->tabTooltips.set (0, texts.freeTabTooltip);
    syncTabs->tabTooltips.set (1, texts.syncTabTooltip);

    noteValueList = std::make_unique<corvel::ButtonsDropDownList> (createNoteValueButtons(), nullptr, 3);
    noteValueList->popupWidthFactor = 3.5f;
    noteValueList->popupHeightFactor = 1.0f;
    // The knob under it takes the mouse: a plain click there opens the list.
    noteValueList->setInterceptsMouseClicks (false, false);
    noteValueList->addListener (this);
    noteValueList->setVisible (false);
    syncedPeriodKnob->addMouseListener (this, true);
}

RateControls::~RateControls()
{
    syncedPeriodKnob->removeMouseListener (this);
    noteValueList->removeListener (this);
}

bool RateControls::isSynced() const
{
    return parameters.syncOrFree != nullptr && parameters.syncOrFree->getValue() > 0.5f;
}

void RateControls::update()
{
    const auto synced = isSynced();
    freeRateKnob->setVisible (! synced);
    syncedPeriodKnob->setVisible (synced);
    noteValueList->setVisible (synced);
    noteValueList->setEnabled (syncedPeriodKnob->isEnabled());
    noteValueList->setSelectedItemIndex (juce::roundToInt (syncedPeriodKnob->getSlider().getValue()), false);
}

void RateControls::setKnobBounds (juce::Rectangle<int> square)
{
    freeRateKnob->setBounds (square);
    syncedPeriodKnob->setBounds (square);

    const auto s = square.getWidth();
    const auto t = (int) (0.25f * (float) s);
    const auto u = (int) (0.9f * (float) t), v = (int) (1.2f * (float) t);
    noteValueList->setBounds (square.getX() + u, square.getY() + v, juce::jmax (s - 2 * u, 0), juce::jmax (square.getHeight() - 2 * v, 0));
}

void RateControls::mouseUp (const juce::MouseEvent& e)
{
    // Ctrl (with or without other keys) belongs to the popup menus and the modulation reset.
    if (corvel::isIgnoredButtonPress (e) || e.mods.isCtrlDown() || e.mouseWasDraggedSinceMouseDown())
        return;

    const auto* knob = syncedPeriodKnob.get();

    if ((e.eventComponent == knob || knob->isParentOf (e.eventComponent)) && noteValueList->isVisible()
        && noteValueList->isEnabled())
        noteValueList->showPopup();
}

void RateControls::dropDownItemSelected (corvel::ButtonsDropDownList* list, int index)
{
    if (list == noteValueList.get())
        syncedPeriodKnob->getSlider().setValue ((double) index, juce::sendNotificationAsync);
}
}
