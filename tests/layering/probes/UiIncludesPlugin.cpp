// Compiled as a file of shardex_ui by the layering test, which expects the second include to
// be missing: the interface sees the processor, never the plug-in made of both.
#include "core/params/WholeNumberRounding.h"
#include "plugin/ShardexPlugin.h"
