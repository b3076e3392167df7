#pragma once

#include "controls/PlatformUi.h"
#include "core/PluginProcessor.h"
#include "editor/PluginEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace shardex::test
{
/** A display of that area (user area the same) and scale. */
inline corvel::platform::Display makeDisplay (juce::Rectangle<int> area, double scale = 1.0, bool isMain = true)
{
    corvel::platform::Display d;
    d.isMain = isMain;
    d.totalArea = d.userArea = area;
    d.scale = scale;
    d.dpi = 96.0 * scale;
    return d;
}

/** The displays the editor sees, for the lifetime of the object. */
class ScopedDisplays
{
public:
    ScopedDisplays (std::initializer_list<corvel::platform::Display> displays)
    {
        corvel::platform::setDisplaysForTests (juce::Array<corvel::platform::Display> (displays));
    }

    ~ScopedDisplays() { corvel::platform::setDisplaysForTests (std::nullopt); }
};

/** Whether the host counts as the active application, for the lifetime of the object. */
class ScopedHostActive
{
public:
    explicit ScopedHostActive (bool active) { set (active); }
    ~ScopedHostActive() { corvel::platform::setHostActiveForTests (std::nullopt); }

    void set (bool active) { corvel::platform::setHostActiveForTests (active); }
};

/** Writes down what a move detector reports, in order: "moved", "active", "inactive",
    "even", "odd". */
struct RecordingDetectorListener : corvel::PluginMoveDetector::Listener
{
    void pluginMoved (corvel::PluginMoveDetector&) override { calls.add ("moved"); }
    void hostActivityChanged (corvel::PluginMoveDetector&, bool inactive) override { calls.add (inactive ? "inactive" : "active"); }
    void displayScaleChanged (corvel::PluginMoveDetector&, bool even) override { calls.add (even ? "even" : "odd"); }

    juce::StringArray calls;
};

/** The processor's editor as the host opens it (through createEditorIfNeeded), closed as the
    host closes it. */
class OpenEditor
{
public:
    explicit OpenEditor (juce::AudioProcessor& p)
        : processor (p), editor (dynamic_cast<corvel::PluginEditor*> (p.createEditorIfNeeded()))
    {
    }

    ~OpenEditor() { close(); }

    void close()
    {
        if (editor == nullptr)
            return;

        processor.editorBeingDeleted (editor);
        delete editor;
        editor = nullptr;
    }

    corvel::PluginEditor* operator->() const noexcept { return editor; }
    corvel::PluginEditor& operator*() const noexcept { return *editor; }
    corvel::PluginEditor* get() const noexcept { return editor; }

private:
    juce::AudioProcessor& processor;
    corvel::PluginEditor* editor;
};
}
