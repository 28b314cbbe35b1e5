# tst_tool runs the built command-line tool and reads its manual page; it needs their paths and
# both built first.
if(TARGET tst_tool AND TARGET vantor)
    target_compile_definitions(tst_tool PRIVATE
        VANTOR_TOOL="$<TARGET_FILE:vantor>"
        VANTOR_MANPAGE="$<TARGET_FILE_DIR:vantor>/vantor.1")
    add_dependencies(tst_tool vantor vantor_manpage)
    # The tool's JSON writer is checked against QJsonDocument directly.
    target_sources(tst_tool PRIVATE ${PROJECT_SOURCE_DIR}/tools/vantor/json.cpp)
    target_include_directories(tst_tool PRIVATE ${PROJECT_SOURCE_DIR}/tools/vantor)
endif()
