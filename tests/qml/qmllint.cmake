# Lints the README's QML example and the given QML files against the module in the build tree:
# everything they use of org.norvik.vantor must be known from the module's description.
include(${CMAKE_CURRENT_LIST_DIR}/../consumer/readme.cmake)
vantor_readme_block(${README} qml ${WORK_DIR}/readme_example.qml)
string(REPLACE "," ";" files "${FILES}")
execute_process(COMMAND ${QMLLINT} -I ${IMPORT_DIR} ${WORK_DIR}/readme_example.qml ${files}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "${out}${err}")
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "qmllint failed (${rc})")
endif()
