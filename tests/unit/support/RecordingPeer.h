#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace shardex::test
{
/** A window's peer without a window system: keeps the regions its component asks to repaint
    in a list, as JUCE's Linux peer does, and paints them when asked to, in one paint clipped to
    that list, each region cleared first, into an image of the window's size that keeps what
    earlier paints left (`backBuffer`). What each paint covered is kept (`paints`). */
class RecordingPeer : public juce::ComponentPeer
{
public:
    RecordingPeer (juce::Component& c, int windowStyleFlags) : juce::ComponentPeer (c, windowStyleFlags) {}

    /** The regions each paint covered, first to last. */
    std::vector<juce::RectangleList<int>> paints;

    /** The window as the paints so far left it. */
    juce::Image backBuffer;

    const juce::RectangleList<int>& getPendingRegion() const noexcept { return pending; }

    void repaint (const juce::Rectangle<int>& area) override
    {
        pending.add (area.getIntersection (bounds.withZeroOrigin()));
    }

    void performAnyPendingRepaintsNow() override
    {
        if (pending.isEmpty())
            return;

        const auto region = pending;
        pending.clear();

        if (backBuffer.getBounds() != bounds.withZeroOrigin())
            backBuffer = juce::Image (juce::Image::ARGB, juce::jmax (1, bounds.getWidth()), juce::jmax (1, bounds.getHeight()), true);

        for (const auto& r : region)
            backBuffer.clear (r);

        juce::LowLevelGraphicsSoftwareRenderer context (backBuffer, {}, region);
        handlePaint (context);
        paints.push_back (region);
    }

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    using juce::ComponentPeer::localToGlobal;
    using juce::ComponentPeer::globalToLocal;
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return OptionalBorderSize { juce::BorderSize<int>() }; }
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return false; }
    void grabFocus() override {}
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software Renderer" }; }

private:
    juce::Rectangle<int> bounds;
    juce::RectangleList<int> pending;
};

/** A top-level component whose window is a RecordingPeer: on the desktop without a display. */
class RecordingWindow : public juce::Component
{
public:
    ~RecordingWindow() override { removeFromDesktop(); }

    /** Puts the window on the desktop, visible; its peer. */
    RecordingPeer& open()
    {
        addToDesktop (0);
        setVisible (true);
        return *dynamic_cast<RecordingPeer*> (getPeer());
    }

    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new RecordingPeer (*this, styleFlags); }
};
}
