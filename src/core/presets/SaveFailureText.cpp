#include "core/presets/SaveFailureText.h"

#include <cerrno>

namespace corvel
{
juce::String describeSaveFailure (int error)
{
    switch (error)
    {
        case ENOSPC:
        case EDQUOT:
            return TRANS ("The disk is full.");

        case EACCES:
        case EPERM:
        case EROFS:
            return TRANS ("The folder cannot be written.");

        case ENOTDIR:
            return TRANS ("The presets folder is not a folder.");

        default:
            return {};
    }
}
}
