# Installs the build tree into a scratch prefix and uses it as a consumer would: the README's C++
# example built with find_package and with pkg-config, a program using more of the interface, the
# installed headers and exported symbols, and the README's QML example run and linted against the
# installed module.
include(${CMAKE_CURRENT_LIST_DIR}/readme.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(check_run what)
    execute_process(${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
    set(err "${err}" PARENT_SCOPE)
endfunction()

check_run("install" COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
set(libdir ${prefix}/${INSTALL_LIBDIR})
foreach(file include/Vantor/version.h include/Vantor/openinghours.h ${INSTALL_LIBDIR}/pkgconfig/vantor.pc
        share/man/man1/vantor.1 share/bash-completion/completions/vantor)
    if(NOT EXISTS ${prefix}/${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()

vantor_readme_block(${README} cpp ${WORK_DIR}/readme_example.cpp)
vantor_readme_block(${README} qml ${WORK_DIR}/readme_example.qml)

set(flags "")
if(SANITIZE)
    set(flags "-fsanitize=address,undefined")
endif()
string(REGEX MATCH "^[0-9]+\\.[0-9]+" version "${VERSION}")
string(REGEX MATCH "^[0-9]+" major "${VERSION}")
string(REGEX REPLACE "^[0-9]+\\.([0-9]+).*" "\\1" minor "${VERSION}")
set(older_minor "")
if(major EQUAL 0 AND minor GREATER 0)
    math(EXPR older "${minor} - 1")
    set(older_minor "0.${older}")
endif()
check_run("consumer configure"
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
        # Only this prefix, and Qt where the build found it: not another install on the machine.
        -DCMAKE_PREFIX_PATH=${prefix} -DQt6_DIR=${QT6_DIR}
        -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF -DCMAKE_FIND_USE_SYSTEM_ENVIRONMENT_PATH=OFF
        -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
        -DCMAKE_CXX_FLAGS=${flags} -DCMAKE_EXE_LINKER_FLAGS=${flags}
        -DVANTOR_VERSION=${version} -DVANTOR_OLDER_MINOR=${older_minor} -DEXPECTED_VERSION=${VERSION}
        -DREADME_EXAMPLE=${WORK_DIR}/readme_example.cpp)
check_run("consumer build" COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/build)

set(run_env ${CMAKE_COMMAND} -E env "LD_LIBRARY_PATH=${libdir}" LC_ALL=C.UTF-8 TZ=Europe/Berlin)
check_run("consumer run" COMMAND ${run_env} ${WORK_DIR}/build/consumer)
if(NOT out MATCHES "consumer ok")
    message(FATAL_ERROR "consumer run: ${out}")
endif()

# The README example says its sentence in the user's language; qDebug writes to standard error.
function(check_readme_example program)
    check_run("${program} in English" COMMAND ${run_env} LANGUAGE= ${program})
    if(NOT err MATCHES "(^|\n)(Open|Currently closed|Closed)[^\n]*\n$")
        message(FATAL_ERROR "${program}: no English sentence:\n${err}")
    endif()
    check_run("${program} in German" COMMAND ${run_env} LANGUAGE=de ${program})
    if(NOT err MATCHES "(^|\n)[^\n]*(geöffnet|geschlossen|Geöffnet|Geschlossen)[^\n]*\n$")
        message(FATAL_ERROR "${program}: no German sentence with LANGUAGE=de:\n${err}")
    endif()
    message(STATUS "${program}:\n${err}")
endfunction()
check_readme_example(${WORK_DIR}/build/readme_example)

# The same text built with pkg-config instead of CMake.
set(pkg_config ${CMAKE_COMMAND} -E env "PKG_CONFIG_PATH=${libdir}/pkgconfig" ${PKG_CONFIG})
check_run("pkg-config" COMMAND ${pkg_config} --cflags --libs vantor)
separate_arguments(pc_flags UNIX_COMMAND "${out}")
separate_arguments(sanitize_flags UNIX_COMMAND "${flags}")
check_run("pkg-config build"
    COMMAND ${CXX_COMPILER} -std=c++17 ${sanitize_flags} ${WORK_DIR}/readme_example.cpp ${pc_flags} -o ${WORK_DIR}/readme_example_pc)
check_readme_example(${WORK_DIR}/readme_example_pc)
check_run("pkg-config version" COMMAND ${pkg_config} --modversion vantor)
if(NOT out STREQUAL "${VERSION}\n")
    message(FATAL_ERROR "vantor.pc says version ${out}")
endif()

# Only include/ is on the include path: a header without its Vantor/ directory does not resolve.
file(WRITE ${WORK_DIR}/bare.cpp "#include <openinghours.h>\nint main() { return 0; }\n")
execute_process(COMMAND ${CXX_COMPILER} -std=c++17 -fsyntax-only ${WORK_DIR}/bare.cpp ${pc_flags}
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(rc EQUAL 0)
    message(FATAL_ERROR "<openinghours.h> resolves with the flags of vantor.pc")
endif()
file(GLOB targets_files ${libdir}/cmake/Vantor/VantorTargets.cmake)
file(STRINGS ${targets_files} include_lines REGEX "INTERFACE_INCLUDE_DIRECTORIES")
if(NOT include_lines MATCHES "INTERFACE_INCLUDE_DIRECTORIES \"\\\${_IMPORT_PREFIX}/include\"")
    message(FATAL_ERROR "the CMake package puts more than include/ on the include path: ${include_lines}")
endif()

# The library exports its public classes only (and instantiations of Qt and standard templates that
# their headers declare visible).
file(GLOB library ${libdir}/libVantor.so)
check_run("nm" COMMAND ${NM} -D --defined-only -C ${library})
# Only the names symbols begin with count: a standard template instantiated over an internal type
# ("std::...<Vantor::Rule const*, ...>") is visible because the standard library's namespace is.
string(REGEX MATCHALL "[0-9a-f]+ [A-Za-z] (Vantor|Feriale|Glossa)::[A-Za-z_]+" symbols "${out}")
set(names "")
foreach(symbol IN LISTS symbols)
    string(REGEX REPLACE "^[0-9a-f]+ [A-Za-z] " "" name "${symbol}")
    list(APPEND names ${name})
endforeach()
list(REMOVE_DUPLICATES names)
list(REMOVE_ITEM names Vantor::OpeningHours Vantor::Interval Vantor::IntervalModel Vantor::Display Vantor::Warning)
if(names)
    message(FATAL_ERROR "libVantor exports internals: ${names}")
endif()
if(NOT out MATCHES "Vantor::OpeningHours::OpeningHours")
    message(FATAL_ERROR "libVantor does not export its interface:\n${out}")
endif()

# The README's QML example against the installed module, found through QML_IMPORT_PATH as the
# README says. An uninstrumented qml runtime cannot load a sanitizer build of the plug-in.
set(qml_dir ${prefix}/${QML_IMPORT_DIR})
check_run("qmllint of the README example" COMMAND ${QMLLINT} -I ${qml_dir} ${WORK_DIR}/readme_example.qml)
if(QML_RUNTIME AND NOT SANITIZE)
    file(WRITE ${WORK_DIR}/run_readme_example.qml [=[
import QtQuick
Item {
    Loader {
        source: "readme_example.qml"
        onStatusChanged: {
            if (status === Loader.Ready) {
                console.log("normalized: " + item.children[0].text)
                console.log("state: " + item.children[1].text)
                console.log("days: " + (item.children.length - 3))
                Qt.quit()
            } else if (status === Loader.Error) {
                Qt.exit(1)
            }
        }
    }
}
]=])
    check_run("qml run of the README example"
        COMMAND ${CMAKE_COMMAND} -E env "QML_IMPORT_PATH=${qml_dir}" QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
            ${QML_RUNTIME} ${WORK_DIR}/run_readme_example.qml)
    message(STATUS "qml:\n${err}")
    if(NOT err MATCHES "normalized: Mo-Fr 08:00-18:00; Sa 10:00-14:00\n" OR NOT err MATCHES "state: (Open|Currently closed)"
            OR NOT err MATCHES "days: 7\n" OR err MATCHES "(Warning|Error|error|warning):")
        message(FATAL_ERROR "the README's QML example does not run cleanly:\n${err}")
    endif()
endif()
