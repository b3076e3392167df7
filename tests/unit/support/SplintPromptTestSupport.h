#pragma once

#include "unit/support/LookTestSupport.h"
#include "unit/support/SplintTestSupport.h"

#include "lookandfeel/CorvelLookAndFeel.h"
#include "panels/SplintPresetConverterComponent.h"

namespace shardex::test
{
/** The product's editor as a host opens and closes it, under the framework look as JUCE's
    default (as the editor's own windows are drawn). */
struct OpenEditor
{
    explicit OpenEditor (ShardexProcessor& p) : processor (p), editor (p.createEditorIfNeeded()) {}
    ~OpenEditor() { close(); }

    void close()
    {
        if (editor != nullptr)
        {
            processor.editorBeingDeleted (editor);
            delete editor;
            editor = nullptr;
        }
    }

    /** The import prompt among the editor's children, or null. */
    corvel::SplintPresetConverterComponent* prompt() const
    {
        for (auto* child : editor->getChildren())
            if (auto* p = dynamic_cast<corvel::SplintPresetConverterComponent*> (child))
                return p;

        return nullptr;
    }

    ShardexProcessor& processor;
    juce::AudioProcessorEditor* editor;
};

/** The framework look, installed as JUCE's default while it lives. */
struct InstalledFrameworkLook
{
    corvel::CorvelLookAndFeel look;
    ScopedDefaultLook installed { look };
};
}
