#pragma once

#include "unit/support/LookTestSupport.h"
#include "unit/support/ProductWithEditor.h"
#include "unit/support/SplintTestSupport.h"

#include "controls/SplintPresetConverterComponent.h"
#include "editor/ShardexEditor.h"
#include "lookandfeel/CorvelLookAndFeel.h"
#include "panels/ShardexMainComponent.h"

namespace shardex::test
{
/** Splint's folder beside the product with its editor. */
using EditorSplintWorld = SplintWorldOf<ProductWithEditor>;

/** The product's editor as a host opens and closes it, under the framework look as JUCE's
    default (as the editor's own windows are drawn). */
struct OpenProductEditor
{
    explicit OpenProductEditor (ShardexProcessor& p) : processor (p), editor (p.createEditorIfNeeded()) {}
    ~OpenProductEditor() { close(); }

    void close()
    {
        if (editor != nullptr)
        {
            processor.editorBeingDeleted (editor);
            delete editor;
            editor = nullptr;
        }
    }

    /** The import prompt among the main panel's children, or null. */
    corvel::SplintPresetConverterComponent* prompt() const
    {
        if (auto* product = dynamic_cast<ShardexEditor*> (editor))
            for (auto* child : product->getMainPanel().getChildren())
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
