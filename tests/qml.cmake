# QML tests: the module under qmltestrunner, C++ tests that need a process of their own, and the
# week view rendered offscreen. Included from tests/CMakeLists.txt.
find_package(Qt6 REQUIRED COMPONENTS Gui Quick QuickTest QmlTools)

# Qt insists on a private runtime directory.
file(CHMOD ${CMAKE_BINARY_DIR}/xdg-runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

set(qml_test_env
    TZ=Europe/Berlin LC_ALL=C.UTF-8 LANGUAGE= QT_QPA_PLATFORM=offscreen
    XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/xdg-runtime)

# qmltestrunner is not instrumented, so an instrumented plug-in needs the sanitizer runtime
# preloaded; it must come first in the link order.
set(qmltestrunner_env ${qml_test_env})
if(VANTOR_SANITIZE)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        set(asan_runtime libclang_rt.asan-x86_64.so)
    else()
        set(asan_runtime libasan.so)
    endif()
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${asan_runtime}
        OUTPUT_VARIABLE asan_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${asan_path}" OR NOT EXISTS "${asan_path}")
        message(FATAL_ERROR "Sanitizer runtime ${asan_runtime} not found for qmltestrunner")
    endif()
    list(APPEND qmltestrunner_env LD_PRELOAD=${asan_path})
endif()

add_test(NAME qml_module
    COMMAND $<TARGET_FILE:Qt6::qmltestrunner>
        -import ${QT_QML_OUTPUT_DIRECTORY}
        -input ${CMAKE_CURRENT_SOURCE_DIR}/qml)
set_tests_properties(qml_module PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "${qmltestrunner_env}")

# Registration sticks for the whole process, so the application name is chosen per process:
# the same checks run once as an ordinary application and once as qmlplugindump.
add_executable(tst_qmlregistration qml/tst_qmlregistration.cpp)
target_link_libraries(tst_qmlregistration PRIVATE Qt6::Qml Qt6::Test)
target_compile_definitions(tst_qmlregistration PRIVATE
    VANTOR_QML_BUILD_DIR="${QT_QML_OUTPUT_DIRECTORY}"
    VANTOR_QML_PLUGIN="$<TARGET_FILE:vantorqmlplugin>")
add_dependencies(tst_qmlregistration vantorqmlplugin)
vantor_set_warnings(tst_qmlregistration)
foreach(app_name tst_qmlregistration qmlplugindump)
    add_test(NAME qml_registration_${app_name} COMMAND tst_qmlregistration)
    set_tests_properties(qml_registration_${app_name} PROPERTIES
        TIMEOUT 300
        ENVIRONMENT "${qml_test_env};VANTOR_TEST_APPLICATION_NAME=${app_name}")
endforeach()

add_executable(tst_weekview qml/tst_weekview.cpp)
target_link_libraries(tst_weekview PRIVATE Qt6::Quick Qt6::Test)
target_compile_definitions(tst_weekview PRIVATE
    VANTOR_QML_BUILD_DIR="${QT_QML_OUTPUT_DIRECTORY}"
    VANTOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(tst_weekview vantorqmlplugin)
vantor_set_warnings(tst_weekview)
add_test(NAME tst_weekview COMMAND tst_weekview)
set_tests_properties(tst_weekview PROPERTIES TIMEOUT 300 ENVIRONMENT "${qml_test_env}")
