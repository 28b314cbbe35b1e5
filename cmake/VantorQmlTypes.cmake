# Completes the module description that qmltyperegistrar writes, for qmllint and other tools:
#   cmake -DQMLTYPES=<generated file> -DEXTRA=<components to add> -DNAMESPACES=<a,b> -P VantorQmlTypes.cmake
# The registrar only knows what the registration macros declare. The two singletons are registered
# by hand in the plug-in's registerTypes(), so their components are added from EXTRA; and the
# enumeration holders it describes as value types are QML namespaces, which tools only look up
# enumerations in when they are described as such.
file(READ ${QMLTYPES} types)
if(types MATCHES "isSingleton")
    return() # already completed
endif()
string(REPLACE "," ";" NAMESPACES "${NAMESPACES}")
foreach(name IN LISTS NAMESPACES)
    string(REPLACE "name: \"${name}\"\n        accessSemantics: \"value\"" "name: \"${name}\"\n        accessSemantics: \"none\"" types "${types}")
endforeach()
file(READ ${EXTRA} extra)
string(FIND "${types}" "}" last REVERSE)
if(last LESS 0)
    message(FATAL_ERROR "${QMLTYPES}: not a module description")
endif()
string(SUBSTRING "${types}" 0 ${last} head)
string(SUBSTRING "${types}" ${last} -1 tail)
file(WRITE ${QMLTYPES} "${head}${extra}${tail}")
