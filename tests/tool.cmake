# tst_tool runs the built command-line tool; it needs the tool's path and the tool built first.
if(TARGET tst_tool AND TARGET vantor)
    target_compile_definitions(tst_tool PRIVATE VANTOR_TOOL="$<TARGET_FILE:vantor>")
    add_dependencies(tst_tool vantor)
endif()
