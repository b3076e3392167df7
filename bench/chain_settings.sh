# The console tool's settings for the cases docs/benchmarks.md measures, sourced by the scripts
# that render them: every block off; the whole chain; eight connections into it.
# shellcheck shell=bash disable=SC2034
off=(--set InputFilterActive=0 --set OutputFilterActive=0 --set bitCrusherActive=0
     --set waveCrusherActive=0 --set freqProcessorActive=0)
chain=(--set InputFilterActive=1 --set OutputFilterActive=1 --set bitCrusherActive=1
       --set waveCrusherActive=1 --set freqProcessorActive=1
       --set InputFilterType=0 --set InputFilterFreq=4000 --set InputFilterRes=0.5
       --set OutputFilterType=3 --set OutputFilterFreq=800 --set OutputFilterRes=0.5
       --set bitCrusherDrive=40 --set bitCrusherCrush=60 --set bitCrusherDownsamp=30 --set bitCrusherDryWet=80
       --set freqProcessorFreqShiftFreq=100 --set freqProcessorHarmonic1=50 --set freqProcessorDryWet=80
       --set waveCrusherMorph=60 --set waveCrusherPulseWidth=30 --set waveCrusherSync=50 --set waveCrusherDryWet=80)
eight=(--connect LfoProcessor0:InputFilterFreq:0.3 --connect LfoProcessor1:OutputFilterFreq:0.3
       --connect LfoProcessor0:bitCrusherCrush:0.3 --connect StepSequencerProcessor0:bitCrusherDrive:0.3
       --connect LfoProcessor1:freqProcessorFreqShiftFreq:0.3 --connect EnvProcessor0:waveCrusherMorph:0.3
       --connect MacroProcessor0:waveCrusherSync:0.3 --connect LfoProcessor0:wet:0.3)
