#pragma once

#include "gui/DisplaySupport.h"
#include "unit/support/EditorTestSupport.h"

#include "plugin/ShardexPlugin.h"

#include <functional>

namespace shardex::test
{
/** A new instance's editor in an application's own window (a document window with JUCE's
    title bar, as the Standalone shows it), focused, in folders of its own. `prepare` readies
    the processor before the editor opens. */
struct ApplicationWindowEditor
{
    explicit ApplicationWindowEditor (const std::function<void (ShardexProcessor&)>& prepare = {})
        : processor (makeProcessor (prepare))
    {
        window.setUsingNativeTitleBar (false);
        window.setContentNonOwned (editor.get(), true);
        window.setTopLeftPosition (60, 60);
        window.addToDesktop();
        window.setVisible (true);
        pumpMessagesUntil ([this] { return editor->isShowing(); });
        window.grabKeyboardFocus();
    }

    ~ApplicationWindowEditor() { window.clearContentComponent(); }

    static std::unique_ptr<ShardexProcessor> makeProcessor (const std::function<void (ShardexProcessor&)>& prepare)
    {
        auto p = corvel::createPluginInstance<ShardexPlugin>();

        if (prepare)
            prepare (*p);

        return p;
    }

    ScopedTestFolders folders;
    std::unique_ptr<ShardexProcessor> processor;
    OpenEditor editor { *processor };
    juce::DocumentWindow window { "Shardex", juce::Colours::darkgrey, 0 };
};
}
