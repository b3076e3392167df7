// Compiled as a file of shardex_dsp by the layering test, which expects the second include to
// be missing: the processing sees nothing of the interface.
#include "core/params/WholeNumberRounding.h"
#include "controls/ModuleKnob.h"
