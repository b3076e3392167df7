# Completes the TTL that JUCE's LV2 helper writes, so that lv2_validate accepts the bundle:
# the plug-in is a doap:Project (doap:maintainer and doap:release need that), the UI's
# extension data and features are typed, and the host-program state property is declared.
# JUCE 7.0.5 also writes the values of the scale points normalised (0 to 1) while the ports'
# ranges are in the parameters' own units: they are rewritten in those units.
# Run with -DBUNDLE=<path to Shardex.lv2> -DURI=<plug-in URI>.
cmake_minimum_required(VERSION 3.22)

file(READ "${BUNDLE}/dsp.ttl" dsp)

string(REPLACE "\ta lv2:Plugin ;" "\ta lv2:Plugin , doap:Project ;" dsp "${dsp}")
# JUCE marks switch and choice parameters with port properties, which belong to ports only;
# their scale points already tell hosts the values.
string(REGEX REPLACE "\tlv2:portProperty lv2:enumeration( , lv2:toggled)? ;\n" "" dsp "${dsp}")

# JUCE writes point i of n as i / (n - 1); in the parameter's units that is
# minimum + i * (maximum - minimum) / (n - 1) on the linear whole-number ranges of the
# discrete parameters. Anything else stops the build rather than writing a wrong value.
set(rest "${dsp}")
set(dsp "")
while(TRUE)
    string(FIND "${rest}" "\tlv2:scalePoint " at)
    if(at EQUAL -1)
        break()
    endif()
    string(SUBSTRING "${rest}" 0 ${at} head)
    string(SUBSTRING "${rest}" ${at} -1 rest)
    string(APPEND dsp "${head}")

    # The paragraph of the parameter these points belong to.
    string(FIND "${head}" "\nplug:" paragraphAt REVERSE)
    string(SUBSTRING "${head}" ${paragraphAt} -1 paragraph)
    if(NOT paragraph MATCHES "^\nplug:([A-Za-z0-9_]+)\n.*\tlv2:minimum (-?[0-9]+) ;\n\tlv2:maximum (-?[0-9]+)[ \t]*;\n$")
        message(FATAL_ERROR "LV2 scale points without a whole-number range before them:${paragraph}")
    endif()
    set(parameter "${CMAKE_MATCH_1}")
    set(minimum "${CMAKE_MATCH_2}")
    set(maximum "${CMAKE_MATCH_3}")

    string(FIND "${rest}" "\t] ." end)
    if(end EQUAL -1)
        message(FATAL_ERROR "LV2 scale points of ${parameter} do not end")
    endif()
    string(SUBSTRING "${rest}" 0 ${end} points)
    string(SUBSTRING "${rest}" ${end} -1 rest)

    string(REGEX MATCHALL "rdf:value " values "${points}")
    list(LENGTH values count)
    math(EXPR last "${count} - 1")
    math(EXPR span "${maximum} - ${minimum}")
    if(last LESS 1)
        message(FATAL_ERROR "LV2 parameter ${parameter} has fewer than two scale points")
    endif()
    math(EXPR remainder "${span} % ${last}")
    if(NOT remainder EQUAL 0)
        message(FATAL_ERROR "LV2 scale points of ${parameter} (${count} on ${minimum} to ${maximum}) are not whole numbers")
    endif()
    math(EXPR step "${span} / ${last}")

    set(index 0)
    while(TRUE)
        string(FIND "${points}" "rdf:value " valueAt)
        if(valueAt EQUAL -1)
            break()
        endif()
        math(EXPR valueStart "${valueAt} + 10")
        string(SUBSTRING "${points}" 0 ${valueStart} before)
        string(SUBSTRING "${points}" ${valueStart} -1 points)
        string(FIND "${points}" " ;" valueEnd)
        string(SUBSTRING "${points}" ${valueEnd} -1 points)
        math(EXPR value "${minimum} + ${index} * ${step}")
        string(APPEND dsp "${before}${value}")
        math(EXPR index "${index} + 1")
    endwhile()
    string(APPEND dsp "${points}")
endwhile()
string(APPEND dsp "${rest}")
string(FIND "${dsp}" "<${URI}:Program>\n\ta rdf:Property" already)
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
