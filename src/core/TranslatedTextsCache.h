#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace corvel
{
/**
    Texts in the interface language, translated once and kept until another translation table
    is installed or other texts are asked for: lists every editor of the process shows alike
    (a scan of the translation table per text made a noticeable part of opening an editor).

    Message thread only.
*/
class TranslatedTextsCache
{
public:
    using Translate = juce::StringArray (*) (const juce::StringArray&);

    explicit TranslatedTextsCache (Translate);

    /** The texts as translate gives them, translated again only when needed. */
    std::shared_ptr<const juce::StringArray> get (const juce::StringArray& texts);

private:
    const Translate translate;
    juce::StringArray translatedFrom;
    juce::uint32 translatedWithTable = 0;
    std::shared_ptr<const juce::StringArray> translated;
};
}
