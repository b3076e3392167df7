#pragma once

#include "controls/DragHandCursor.h"
#include "modulation_ui/FramedModulationComponent.h"
#include "modulation_ui/SourceDisplayPoll.h"
#include "modulation_ui/SourceLedFollower.h"

#include <functional>
#include <memory>

class SwitchWatch;

namespace qz
{
/**
    A live miniature of one modulator in the gallery: a card with the modulator's title, its
    drag handle, its LED and a picture of its panel. A click asks the gallery to show the
    frame (onClick); an Alt-drag onto another thumbnail of the same kind copies every setting
    of this modulator to that one.

    The picture is taken only when something asked for one (the frame changed or was hidden,
    a setting of the modulator changed, whoever changed it: a preset, an undo, a copy, the
    host from any thread; the picture is still empty), at most once a tick, at the scale of
    the display that shows the frame (1 without any display). While in sight it keeps the
    source running; its gallery follows the LED (followLed) with the gallery's others, at the
    tick's pace without asking for a faster one. Hidden, it costs nothing.

    Message thread only.
*/
class ModulatorThumbnail : public juce::Component,
                           public juce::DragAndDropTarget,
                           public juce::SettableTooltipClient,
                           public corvel::Retranslatable,
                           private juce::ComponentListener,
                           private juce::ChangeListener
{
public:
    /** The frame (owned by the gallery) must outlive the thumbnail. */
    explicit ModulatorThumbnail (FramedModulationComponent& frame);
    ~ModulatorThumbnail() override;

    /** Set by the gallery: show this thumbnail's frame. */
    std::function<void (const juce::MouseEvent&)> onClick;

    FramedModulationComponent& getFrame() const noexcept { return frame; }
    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::ImageComponent& getPicture() noexcept { return picture; }
    DragStarterComponent& getDragHandle() noexcept { return dragHandle; }
    Led& getLed() noexcept { return led; }
    corvel::AnimatedFilledPathButton& getEnlargeIcon() noexcept { return *enlargeButton; }

    bool needsNewSnapshot() const noexcept { return needsSnapshot; }
    bool isDropHighlighted() const noexcept { return dropHighlight; }
    bool isPolling() const noexcept { return poll.isRegistered(); }
    /** True while its modulator is in sight and kept running for it. */
    bool isShowingSource() const noexcept { return poll.isShowing(); }

    /** What each tick does while the thumbnail is in sight: a picture when one was asked for.
        False: nothing is left for the next tick. */
    bool updateOnTick();

    /** Recolours the LED's segments whose light level moved by a visible step, without
        repainting it (the gallery repaints the LEDs that changed and paints them together);
        true when one changed. */
    bool followLed();

    /** The scale of the display that shows the frame, 1 without any display. */
    float getFrameDisplayScale() const;

    void retranslate() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void modifierKeysChanged (const juce::ModifierKeys&) override;
    void resized() override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override {}
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void componentVisibilityChanged (juce::Component&) override;

    void askForSnapshot();
    void takeSnapshot();
    void setDragMode (bool dragMode);
    bool isOverDragHandle (const juce::MouseEvent&) const;
    /** Whether the region being painted meets the card's outline of that width and corner. */
    bool clipMeetsOutline (juce::Graphics&, float lineWidth, float cornerSize) const;
    juce::Colour getCardColour() const;
    void updateCardColour();

    FramedModulationComponent& frame;
    ModulationSource* const source;
    juce::Label titleLabel;
    std::unique_ptr<corvel::AnimatedFilledPathButton> enlargeButton;
    juce::ImageComponent picture;
    DragStarterComponent dragHandle;
    Led led { 2 };
    bool needsSnapshot = true;
    bool dropHighlight = false;
    SourceLedFollower ledFollower;
    juce::Colour baseColour { juce::Colours::transparentBlack };
    SourceDisplayPoll poll;
    // Hears every setting of the modulator; asks the poll for ticks, so goes first.
    std::unique_ptr<SwitchWatch> settingsWatch;
    juce::SharedResourcePointer<corvel::DragHandCursor> dragHandCursor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulatorThumbnail)
};
}
