// Compiled as a file of shardex_kit by the layering test, which expects the second include to
// be missing: the looks and controls see nothing of the product's windows.
#include "core/params/WholeNumberRounding.h"
#include "presets_ui/PresetInfoComponent.h"
