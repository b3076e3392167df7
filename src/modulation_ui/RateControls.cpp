#include "modulation_ui/RateControls.h"
#include "controls/SectionPanel.h"
#include "lookandfeel/AnimatedComponent.h"
#include "lookandfeel/PopupMenuClick.h"
#include "modulation/RateParameters.h"
#include "modulation_ui/NoteValueButtons.h"

namespace qz
{
namespace
{
/** The note-value list over the synced knob's face, in fractions of the knob's side. */
struct RateLayout
{
    static constexpr float quarterPerSide = 0.25f;      // t
    static constexpr float listSidePerQuarter = 0.9f;   // u: the list's inset from either side
    static constexpr float listTopPerQuarter = 1.2f;    // v: the list's inset from the top and the bottom
};

constexpr int tabAnimationMs = 120;

std::unique_ptr<juce::Button> makeSyncTab()
{
    auto tab = std::make_unique<corvel::AnimatedComponent<juce::TextButton>>();
    tab->animator.attachTo (tab.get(), tabAnimationMs, true);
    tab->setTriggeredOnMouseDown (true);
    tab->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    tab->setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    return tab;
}
}

RateControls::RateControls (corvel::PluginProcessor& processor, ModulationMatrix& matrix, RateParameters& rate)
    : parameters (rate)
{
    freeRateKnob = SectionPanel::makeKnob (processor, matrix, *rate.freeRate, { juce::Slider::RotaryVerticalDrag, ModuleKnobText::right });
    syncedPeriodKnob = SectionPanel::makeKnob (processor, matrix, *rate.syncedPeriod,
                                               { juce::Slider::RotaryVerticalDrag, ModuleKnobText::none });

    syncTabs = std::make_unique<PluginTabControl> (processor, *rate.syncOrFree);
    syncTabs->addTabButton (0, makeSyncTab().release());
    syncTabs->addTabButton (1, makeSyncTab().release());

    noteValueList = std::make_unique<corvel::ButtonsDropDownList> (createNoteValueButtons(), nullptr, 3);
    noteValueList->popupWidthFactor = 3.5f;
    noteValueList->popupHeightFactor = 1.0f;
    // The knob under it takes the mouse: a plain click there opens the list.
    noteValueList->setInterceptsMouseClicks (false, false);
    noteValueList->setVisible (false);
    noteValueAttachment = std::make_unique<corvel::QzDropDownListAttachment> (processor.getParameterTree(), *rate.syncedPeriod->parameter,
                                                                               *noteValueList);
    // Its click opens the list, which takes the second click of a double-click: no default.
    syncedPeriodKnob->getSlider().doubleClickReturnsDefault = false;
    syncedPeriodKnob->addMouseListener (this, true);
}

RateControls::~RateControls()
{
    syncedPeriodKnob->removeMouseListener (this);
    noteValueAttachment.reset();
}

void RateControls::setTexts (const Texts& texts)
{
    freeRateKnob->setTexts (texts.caption, texts.freeRateTooltip);
    syncedPeriodKnob->setTexts (texts.caption, texts.syncedPeriodTooltip);
    syncTabs->getTab (0)->setButtonText (TRANS ("Free"));
    syncTabs->getTab (1)->setButtonText (TRANS ("Sync switch"));
    syncTabs->setTabTooltip (0, texts.freeTabTooltip);
    syncTabs->setTabTooltip (1, texts.syncTabTooltip);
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
}

void RateControls::setKnobBounds (juce::Rectangle<int> square)
{
    freeRateKnob->setBounds (square);
    syncedPeriodKnob->setBounds (square);

    const auto side = square.getWidth();
    const auto quarter = (int) (RateLayout::quarterPerSide * (float) side);
    const auto sideInset = (int) (RateLayout::listSidePerQuarter * (float) quarter);
    const auto topInset = (int) (RateLayout::listTopPerQuarter * (float) quarter);
    noteValueList->setBounds (square.getX() + sideInset, square.getY() + topInset, juce::jmax (side - 2 * sideInset, 0),
                              juce::jmax (square.getHeight() - 2 * topInset, 0));
}

void RateControls::mouseUp (const juce::MouseEvent& e)
{
    // Ctrl (with or without other keys) belongs to the popup menus and the modulation reset.
    if (corvel::isIgnoredButtonPress (e) || e.mods.isCtrlDown() || e.mouseWasDraggedSinceMouseDown())
        return;

    // The second click of a double-click whose first opened the list: where the list does not
    // cover the pointer, the press closed it as any press beside an open menu does, and its
    // release opens nothing.
    if (e.getNumberOfClicks() > 1
        && (e.mouseDownTime - listOpenedByPressAt).inMilliseconds() < juce::MouseEvent::getDoubleClickTimeout())
        return;

    const auto* knob = syncedPeriodKnob.get();

    if ((e.eventComponent == knob || knob->isParentOf (e.eventComponent)) && noteValueList->isVisible()
        && noteValueList->isEnabled())
    {
        listOpenedByPressAt = e.mouseDownTime;
        noteValueList->showPopup();
    }
}
}
