# Completes the TTL that JUCE's LV2 helper writes, so that lv2_validate accepts the bundle:
# the plug-in is a doap:Project (doap:maintainer and doap:release need that), the UI's
# extension data and features are typed, and the host-program state property is declared.
# Run with -DBUNDLE=<path to Shardex.lv2> -DURI=<plug-in URI>.

file(READ "${BUNDLE}/dsp.ttl" dsp)
string(REPLACE "\ta lv2:Plugin ;" "\ta lv2:Plugin , doap:Project ;" dsp "${dsp}")
# JUCE marks switch and choice parameters with port properties, which belong to ports only;
# their scale points already tell hosts the values.
string(REGEX REPLACE "\tlv2:portProperty lv2:enumeration( , lv2:toggled)? ;\n" "" dsp "${dsp}")
string(FIND "${dsp}" "<${URI}:Program> a rdf:Property" already)
if(already EQUAL -1)
    string(APPEND dsp "
@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .

<${URI}:Program>
\ta rdf:Property ;
\trdfs:label \"Program\" ;
\trdfs:comment \"Index of the current host program\" .
")
endif()
file(WRITE "${BUNDLE}/dsp.ttl" "${dsp}")

file(READ "${BUNDLE}/ui.ttl" ui)
string(FIND "${ui}" "# typed for validators" already)
if(already EQUAL -1)
    string(APPEND ui "
# typed for validators
ui:idleInterface a lv2:ExtensionData , lv2:Feature .
opts:interface a lv2:ExtensionData , lv2:Feature .
opts:options a lv2:Feature .
ui:noUserResize a lv2:ExtensionData , lv2:Feature .
ui:resize a lv2:ExtensionData , lv2:Feature .
")
endif()
file(WRITE "${BUNDLE}/ui.ttl" "${ui}")
