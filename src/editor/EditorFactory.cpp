#include "editor/EditorFactory.h"
#include "editor/ShardexEditor.h"

juce::AudioProcessorEditor* createShardexEditor (ShardexProcessor& processor)
{
    auto* editor = new ShardexEditor (processor);

    editor->getUpdateChecker().setBaseUrl (editor->getReleaseNotesUrl());

    if (editor->shouldCheckVersionOnStartup()
        && juce::Time::currentTimeMillis() >= editor->getLastVersionCheck() + 86400000)
        editor->getUpdateChecker().startThread();

    editor->setProductPageUrl (editor->getProductPageUrl());

    auto limits = editor->getEditorSizeLimits();
    auto& constrainer = editor->getSizeConstrainer();
    constrainer.setSizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);
    constrainer.setFixedAspectRatio (editor->getFixedAspectRatio());

    // Last, once: the opening size keeps the limits and the ratio, whatever size was stored,
    // and the maximum becomes the display's.
    constrainer.checkComponentBounds (editor);
    editor->fitToDisplay();
    return editor;
}
