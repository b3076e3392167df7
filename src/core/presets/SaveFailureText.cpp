/*
 * Turns save failures into short sentences in the interface language, from an errno, from a
 * refusal by the preset's own checks, or from a refusal of the header's Save. Each function
 * returns an empty string for the cases it does not name, so the caller's own message stands
 * alone.
 */
#include "core/presets/SaveFailureText.h"

#include <cerrno>

namespace corvel
{
juce::String describeSaveFailure (int error)
{
    switch (error)
    {
        // A full disk and an exceeded quota both read as a full disk.
        case ENOSPC:
        case EDQUOT:
            return TRANS ("The disk is full.");

        case EACCES:
        case EPERM:
        case EROFS:
            return TRANS ("The folder cannot be written.");

        case ENOTDIR:
            return TRANS ("The presets folder is not a folder.");

        // Any other errno, 0 included, gives an empty string.
        default:
            return {};
    }
}

juce::String describeUnreadableWrite (presetfile::Refusal why)
{
    // Only size and the parser's own limits can refuse what we write ourselves: among those,
    // a text too long for the parser to read quickly (a description of many thousand lines).
    if (why == presetfile::Refusal::none)
        return {};

    return why == presetfile::Refusal::tooLarge ? TRANS ("It would be too large to load again.")
                                                : TRANS ("It would not load again: a text in it is too long.");
}

juce::String describeSaveFailure (int error, presetfile::Refusal unreadable)
{
    // A refusal of the content wins over the errno: a tooLarge refusal with ENOSPC still reads as
    // too large.
    return unreadable != presetfile::Refusal::none ? describeUnreadableWrite (unreadable) : describeSaveFailure (error);
}

juce::String describeUpdateRefusal (PresetFileOperations::UpdateRefusal why)
{
    using UpdateRefusal = PresetFileOperations::UpdateRefusal;

    switch (why)
    {
        case UpdateRefusal::noPresetInUse:
            return TRANS ("No preset of yours is in use to update: save the sound with Save as.");
        case UpdateRefusal::gone:
            return TRANS ("This preset is no longer there: it was deleted or moved elsewhere.");
        case UpdateRefusal::changedElsewhere:
            return TRANS ("Its file was changed or replaced by another program since: save the sound with Save as, under a new name.");
        // none leaves the switch and returns the empty string below.
        case UpdateRefusal::none:
            break;
    }

    return {};
}
}
