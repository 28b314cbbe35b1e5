# Writes the manual page vantor(1) from the tool's own help texts, so that the two never disagree:
#   cmake -DTOOL=<vantor> -DOUTPUT=<vantor.1> -DVERSION=<x.y.z> -P VantorManPage.cmake

function(roff_escape text out)
    string(REPLACE "\\" "\\e" text "${text}")
    string(REPLACE "-" "\\-" text "${text}")
    # A line that starts with a dot or an apostrophe would be read as a request.
    string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(tool_output out)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LANGUAGE= NO_COLOR=1 ${TOOL} ${ARGN}
        RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${TOOL} ${ARGN} failed (${rc}): ${err}")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# One command's help: "usage: SYNOPSIS", then indented description lines and option lines
# ("  --name VALUE   text"), whose text may go on on lines indented further.
function(command_section name out synopsis_out)
    tool_output(help help ${name})
    string(REGEX REPLACE "\n$" "" help "${help}")
    string(REPLACE ";" "\\;" help "${help}")
    string(REPLACE "\n" ";" lines "${help}")
    set(page ".SS ${name}\n")
    foreach(line IN LISTS lines)
        if(line MATCHES "^usage: (.*)$")
            roff_escape("${CMAKE_MATCH_1}" synopsis)
            string(APPEND page ".B ${synopsis}\n.PP\n")
            set(${synopsis_out} "${synopsis}" PARENT_SCOPE)
        elseif(line MATCHES "^  (-[^ ]+( [^ ]+)?(, -[^ ]+( [^ ]+)?)?)  +(.*)$")
            roff_escape("${CMAKE_MATCH_1}" option)
            roff_escape("${CMAKE_MATCH_5}" text)
            string(APPEND page ".TP\n.B ${option}\n${text}\n")
        elseif(line MATCHES "^ +(.*)$")
            # A description line, or the continuation of an option's text.
            roff_escape("${CMAKE_MATCH_1}" text)
            string(APPEND page "${text}\n")
        endif()
    endforeach()
    set(${out} "${page}" PARENT_SCOPE)
endfunction()

tool_output(overall --help)
string(REGEX MATCH "Commands: ([a-z, ]+)\\." found "${overall}")
string(REPLACE ", " ";" commands "${CMAKE_MATCH_1}")
if(NOT commands)
    message(FATAL_ERROR "no command list in the output of ${TOOL} --help")
endif()

set(sections "")
set(synopses "")
foreach(command IN LISTS commands)
    command_section(${command} section synopsis)
    string(APPEND sections "${section}")
    string(APPEND synopses ".B ${synopsis}\n.br\n")
endforeach()

set(page ".TH VANTOR 1 \"\" \"vantor ${VERSION}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\nvantor \\- check, normalize and evaluate OpenStreetMap opening_hours expressions\n")
string(APPEND page ".SH SYNOPSIS\n${synopses}")
string(APPEND page ".B vantor help\n.RI [ command ]\n.br\n.B vantor \\-V\n")
string(APPEND page [=[
.SH DESCRIPTION
.B vantor
reads opening-hours expressions in the OpenStreetMap
.I opening_hours
syntax, tells whether they are valid, writes them in their normalized and simplified forms, and
says when a place is open. Write
.B \-\-
before an expression that starts with a dash.
.SH COMMANDS
]=])
string(APPEND page "${sections}")
string(APPEND page [=[
.SH EXIT STATUS
.TP
.B 0
Success.
.TP
.B 1
.B check:
some value is wrong (values that only need a region or a location count as wrong with
.B \-\-strict
only);
.B week, now, jsonld:
the expression cannot be evaluated.
.TP
.B 2
A usage error, an unreadable input file, or output that could not be written.
.SH ENVIRONMENT
.TP
.B LANGUAGE, LC_ALL, LC_MESSAGES, LANG
The language of the sentences of
.BR "vantor now" ,
as for any gettext program.
.TP
.B TZ
The time zone in which times are read and shown, unless
.B \-\-tz
gives one.
.TP
.B NO_COLOR
When set, no colours, also on a terminal.
]=])
file(WRITE ${OUTPUT} "${page}")
