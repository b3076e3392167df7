#pragma once

#include "controls/DisplayTextComponent.h"
#include "controls/Retranslatable.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/**
    The release notes of a newer version, over the whole editor: the editor dimmed, and in
    the middle a box with a title, the notes and the buttons "proceed to download page" and
    "close". Both buttons tell the listeners (the last registered first), which hide the
    panel; the first also opens the product page in the browser. Message thread only.
*/
class UpdateChangeLogComponent : public juce::Component,
                                 public Retranslatable,
                                 private juce::Button::Listener
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void changeLogClosed (UpdateChangeLogComponent&, bool toDownloadPage, bool closed) = 0;
    };

    UpdateChangeLogComponent();
    ~UpdateChangeLogComponent() override;

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    /** Shows the text, without a change message. */
    void setNotes (const juce::String& text);
    juce::String getNotes() { return notesDisplay.getEditor().getText(); }

    void setProductPageUrl (const juce::URL& url) { productPageUrl = url; }
    const juce::URL& getProductPageUrl() const noexcept { return productPageUrl; }

    /** The box, as fractions of the panel's size. */
    static constexpr float boxX = 0.22f, boxY = 0.25f, boxWidth = 0.56f, boxHeight = 0.5f;

    juce::Rectangle<int> getBoxArea() const;
    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::TextButton& getDownloadButton() noexcept { return downloadButton; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }
    DisplayTextComponent& getNotesDisplay() noexcept { return notesDisplay; }

    void retranslate() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;
    void lookAndFeelChanged() override;

private:
    void buttonClicked (juce::Button*) override;
    void updateDisplayColours();

    juce::ListenerList<Listener> listeners;
    juce::Label titleLabel;
    juce::TextButton downloadButton, closeButton;
    DisplayTextComponent notesDisplay;
    juce::URL productPageUrl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateChangeLogComponent)
};
}
