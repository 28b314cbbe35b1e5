# QML tests: the module under qmltestrunner, C++ tests that need a process of their own, and the
# week view rendered offscreen. Included from tests/CMakeLists.txt.
find_package(Qt6 REQUIRED COMPONENTS Gui Quick QuickTest QmlTools)

# Qt insists on a private runtime directory.
file(CHMOD ${CMAKE_BINARY_DIR}/xdg-runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

set(qml_test_env
    TZ=Europe/Berlin LC_ALL=C.UTF-8 LANGUAGE= QT_QPA_PLATFORM=offscreen
    XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/xdg-runtime)

# The QML test files run under Qt's qmltestrunner, and in sanitizer builds under an instrumented
# equivalent. Preloading the sanitizer runtime into qmltestrunner does not work here: the runtime
# then initializes late, inside the first malloc of libgpg-error's constructor, which runs while
# bindtextdomain holds glibc's translation lock; the runtime's own dlerror/gettext call unbalances
# that lock, and the next bindtextdomain (the first translated sentence) blocks for ever.
if(VANTOR_SANITIZE)
    add_executable(qmltestmain qml/qmltestmain.cpp)
    target_link_libraries(qmltestmain PRIVATE Qt6::QuickTest)
    vantor_set_warnings(qmltestmain)
    add_dependencies(qmltestmain vantorqmlplugin)
    set(qml_runner $<TARGET_FILE:qmltestmain>)
else()
    set(qml_runner $<TARGET_FILE:Qt6::qmltestrunner>)
endif()

add_test(NAME qml_module
    COMMAND ${qml_runner}
        -import ${QT_QML_OUTPUT_DIRECTORY}
        -input ${CMAKE_CURRENT_SOURCE_DIR}/qml)
set_tests_properties(qml_module PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "${qml_test_env}")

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

# The week view example's own module (examples/weekview) is linked in, as in the application.
add_executable(tst_weekview qml/tst_weekview.cpp)
target_link_libraries(tst_weekview PRIVATE Qt6::Quick Qt6::Test weekviewqmlplugin)
target_compile_definitions(tst_weekview PRIVATE VANTOR_QML_BUILD_DIR="${QT_QML_OUTPUT_DIRECTORY}")
add_dependencies(tst_weekview vantorqmlplugin)
vantor_set_warnings(tst_weekview)
add_test(NAME tst_weekview COMMAND tst_weekview)
set_tests_properties(tst_weekview PROPERTIES TIMEOUT 300 ENVIRONMENT "${qml_test_env}")

# The example is what others copy, so qmllint must find nothing in it that is its own fault.
set(weekview_dir ${CMAKE_SOURCE_DIR}/examples/weekview)
add_test(NAME qmllint_weekview
    COMMAND ${CMAKE_COMMAND}
        -DQMLLINT=$<TARGET_FILE:Qt6::qmllint>
        -DIMPORT_DIR=${QT_QML_OUTPUT_DIRECTORY}
        -DFILES=${weekview_dir}/Main.qml,${weekview_dir}/WeekView.qml,${weekview_dir}/StateBar.qml
        -P ${CMAKE_CURRENT_SOURCE_DIR}/qml/qmllint-check.cmake)
set_tests_properties(qmllint_weekview PROPERTIES TIMEOUT 300 ENVIRONMENT "${qml_test_env}"
    SKIP_REGULAR_EXPRESSION "qmllint crashed on")

# The README's QML example, read from the README itself.
add_test(NAME qmllint_examples
    COMMAND ${CMAKE_COMMAND}
        -DQMLLINT=$<TARGET_FILE:Qt6::qmllint>
        -DIMPORT_DIR=${QT_QML_OUTPUT_DIRECTORY}
        -DREADME=${CMAKE_SOURCE_DIR}/README.md
        -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}
        -DFILES=${CMAKE_SOURCE_DIR}/examples/weekview/Main.qml
        -P ${CMAKE_CURRENT_SOURCE_DIR}/qml/qmllint.cmake)
set_tests_properties(qmllint_examples PROPERTIES TIMEOUT 120 ENVIRONMENT "${qml_test_env}")
