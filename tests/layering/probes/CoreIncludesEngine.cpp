// Compiled as a file of shardex_core by the layering test, which expects the second include to
// be missing: the framework sees nothing of the product's processing.
#include "core/params/WholeNumberRounding.h"
#include "engine/ShardexProcessor.h"
