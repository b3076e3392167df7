/*
 * Keeps one translated copy of a text list and translates again only when
 * LocalisedStringsManager::getInstalledTableCount gives another value or different texts arrive;
 * every caller in between shares the same returned array.
 */
#include "core/TranslatedTextsCache.h"
#include "core/LocalisedStringsManager.h"
#include "core/ThreadRules.h"

namespace corvel
{
TranslatedTextsCache::TranslatedTextsCache (Translate t) : translate (t)
{
}

std::shared_ptr<const juce::StringArray> TranslatedTextsCache::get (const juce::StringArray& texts)
{
    jassert (threadrules::isMessageThread());

    const auto table = LocalisedStringsManager::getInstalledTableCount();

    // On the first call translated is null, so the texts are always translated then.
    if (translated == nullptr || table != translatedWithTable || texts != translatedFrom)
    {
        translated = std::make_shared<const juce::StringArray> (translate (texts));
        translatedFrom = texts;
        translatedWithTable = table;
    }

    return translated;
}
}
