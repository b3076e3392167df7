#pragma once

#include "lookandfeel/ShardexLookAndFeel.h"
#include "lookandfeel/ShardexTransparentButtonLookAndFeel.h"

/**
    The looks a product editor gives its own components: the product look and the
    transparent-button look. The editor inherits them as its first base, so they are made
    before any of its components and go after the last one (the framework's header and footer
    bars and the window component itself included): nothing has to be handed another look
    while the editor closes, each such change a walk of the tree that rebuilds what it meets.
    Message thread only.
*/
struct ShardexEditorLooks
{
    ShardexLookAndFeel productLookAndFeel;
    ShardexTransparentButtonLookAndFeel transparentButtonLookAndFeel;
};
