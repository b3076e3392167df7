/*
 * Tests the macro sources through the shared source rig. A macro's output on both channels is its
 * value knob mapped to 0..1. A connection into its own value adds to that position, and the sum is
 * clipped at 1. A moved knob reaches its new position along a ramp that never falls.
 */
#include "unit/support/SourceTestProcessor.h"

#include <gtest/gtest.h>

using namespace shardex::test;

TEST (Macro, OutputsItsPositionWithModulationClipped)
{
    SourceRig rig;
    auto& p = *rig.p;
    auto& macro = *p.macros[0];
    EXPECT_EQ (macro.name, "MacroProcessor0");
    EXPECT_EQ (macro.displayName, "MACRO 1");
    EXPECT_EQ (p.getParameterTree().getParameter ("macro2Value")->getName (100), "macro 3");

    p.setReal ("macro0Value", 25.0f);
    auto out = rig.render (macro, 1024);

    for (int c = 0; c < 2; ++c)
        for (size_t i = 512; i < 1024; ++i)
            ASSERT_FLOAT_EQ (out[(size_t) c][i], 0.25f);

    // 80 % plus half the range is clipped to the top.
    p.setReal ("macro0Value", 80.0f);
    rig.render (macro, 1024);
    markModulated (*macro.valueParam, 0.5f);
    EXPECT_TRUE (macro.hasModulatedParameters());
    macro.processBlock (0, 256);
    EXPECT_FLOAT_EQ (macro.output.getSample (0, 0), 1.0f);
    EXPECT_FLOAT_EQ (macro.output.getSample (1, 255), 1.0f);
}

TEST (Macro, MovedKnobRampsInsteadOfStepping)
{
    SourceRig rig;
    auto& p = *rig.p;
    auto& macro = *p.macros[1];
    rig.render (macro, 1024);

    p.setReal ("macro1Value", 100.0f);
    // After settling at 0, the ramp has risen to about 0.5 by sample 127 and lands exactly on 1 by
    // sample 300.
    const auto out = rig.render (macro, 512)[0];

    EXPECT_LT (out[0], 0.01f);
    EXPECT_NEAR (out[127], 0.5f, 0.01f);
    EXPECT_FLOAT_EQ (out[300], 1.0f);

    for (size_t i = 1; i < out.size(); ++i)
        ASSERT_GE (out[i], out[i - 1]);
}
