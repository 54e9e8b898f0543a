# Corrects the LV2 data that JUCE's generator (juce_lv2_helper) writes into the plug-in's bundle;
# runs after it on every link of the LV2 module:
#   cmake -DBUNDLE=<.lv2 folder> -DLICENSE=<licence URI> -P FixLv2Data.cmake
# Each correction must find the text it corrects: a JUCE that writes other data stops the build
# here rather than passing on data nobody has checked.
cmake_minimum_required(VERSION 3.22)

# Replaces what `regex` matches in the variable `name`; fails if it matches nothing.
function(correct name regex replacement what)
    if(NOT "${${name}}" MATCHES "${regex}")
        message(FATAL_ERROR "FixLv2Data.cmake: JUCE's LV2 data has no ${what}")
    endif()
    string(REGEX REPLACE "${regex}" "${replacement}" corrected "${${name}}")
    set(${name} "${corrected}" PARENT_SCOPE)
endfunction()

file(READ "${BUNDLE}/dsp.ttl" dsp)

# Parameter defaults, ranges and scale points are floats; JUCE writes whole numbers without a
# decimal point, which Turtle reads as integers.
correct(dsp "(lv2:default|lv2:minimum|lv2:maximum|rdf:value) (-?[0-9]+)([ \t]*;|[ \t]+\\.)"
    "\\1 \\2.0\\3" "whole-number parameter values")

# The plug-in's class: an effect that recreates a medium, here an old recording.
correct(dsp "\n\ta lv2:Plugin ;\n" "\n\ta lv2:Plugin , lv2:SimulatorPlugin ;\n" "plug-in type")

# The maintainer, the licence and the release are properties of a doap:Project: they move from
# the plug-in to a project resource of their own, which the plug-in names with lv2:project.
string(REGEX MATCH "\n<([^>\n]+)>\n(\tui:ui [^\n]*\n)?\ta lv2:Plugin" subject "${dsp}")
if(NOT subject)
    message(FATAL_ERROR "FixLv2Data.cmake: JUCE's LV2 data has no plug-in resource")
endif()
set(project "${CMAKE_MATCH_1}#project")
string(REGEX MATCH "\tdoap:name [^\n]*\n" name "${dsp}")
string(REGEX MATCH "\tdoap:maintainer \\[\n[^]]*\\] ;\n\tdoap:release \\[\n[^]]*\\] ;\n" people "${dsp}")
if(NOT name OR NOT people)
    message(FATAL_ERROR "FixLv2Data.cmake: JUCE's LV2 data has no name, maintainer or release")
endif()
correct(dsp "\tdoap:maintainer \\[\n[^]]*\\] ;\n\tdoap:release \\[\n[^]]*\\] ;\n"
    "\tlv2:project <${project}> ;\n" "maintainer and release")
string(REGEX REPLACE " ;\n$" " .\n" people "${people}")
string(APPEND dsp "
<${project}>
	a doap:Project ;
${name}	doap:license <${LICENSE}> ;
${people}")

# JUCE writes COMPANY_EMAIL as it is: an empty one becomes <>, the data file itself.
string(REGEX MATCH "\t\tfoaf:mbox <([^>]*)> ;\n" mailbox "${dsp}")
if(mailbox AND "${CMAKE_MATCH_1}" STREQUAL "")
    correct(dsp "\t\tfoaf:mbox <> ;\n" "" "mailbox")
elseif(mailbox AND NOT "${CMAKE_MATCH_1}" MATCHES "^mailto:")
    correct(dsp "foaf:mbox <([^>]*)>" "foaf:mbox <mailto:\\1>" "mailbox")
endif()

# The state keys JUCE's wrapper stores (and the manifest's preset and preset bundles use).
string(APPEND dsp "
plug:StateString
	a rdf:Property ;
	rdfs:label \"state\" ;
	rdfs:range xsd:string .

plug:Program
	a rdf:Property ;
	rdfs:label \"program\" ;
	rdfs:range xsd:int .
")
file(WRITE "${BUNDLE}/dsp.ttl" "${dsp}")

file(READ "${BUNDLE}/ui.ttl" ui)

# ui:noUserResize is a feature, and opts:interface is extension data, not the other way round.
correct(ui "\t\tui:noUserResize ,\n(\t\tui:resize ;)" "\\1" "extension data")
# The generator makes the editor without a display, where its size limits are all zero, and so
# reads it as fixed in size; in a host the editor is resizable, as it is with a display.
correct(ui "(lv2:optionalFeature\n\t\t)ui:(noUserResize|resize) ,\n\t\topts:interface ,\n"
    "\\1ui:resize ,\n" "optional features")
file(WRITE "${BUNDLE}/ui.ttl" "${ui}")
