#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
class PluginProcessor;
}

namespace qz::Shardex
{
/**
    The product's about box: a dark panel over the whole editor with the product name, the
    version line, the maker's notice and the address of the maker's site. Any click hides it;
    a click on the address (only on its text) first opens the site in the browser, through
    the platform layer's launcher. Its fonts are its look's label fonts. Message thread only.
*/
class AboutComponent : public juce::Component
{
public:
    explicit AboutComponent (corvel::PluginProcessor&);
    ~AboutComponent() override;

    void mouseDown (const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

    juce::Label& getNameLabel() noexcept { return nameLabel; }
    juce::Label& getVersionLabel() noexcept { return versionLabel; }
    juce::Label& getNoticeLabel() noexcept { return noticeLabel; }
    juce::Label& getLinkLabel() noexcept { return linkLabel; }

    /** The maker's site, as the build names it. */
    static juce::URL getMakerSite();

private:
    corvel::PluginProcessor& processor;
    const juce::Colour backgroundColour { 0xff121212 };
    juce::Label nameLabel, versionLabel, noticeLabel, linkLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutComponent)
};
}
