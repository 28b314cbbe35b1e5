# The installed interface: headers included as <Vantor/name.h> with only include/ on the include
# path, a generated <Vantor/version.h>, the CMake package Vantor and the pkg-config file vantor.pc.

# In the build tree, forwarding headers under include/Vantor/ stand for the public headers of the
# sources, so that <Vantor/name.h> resolves there for the public headers only.
set(vantor_include_dir ${CMAKE_BINARY_DIR}/include)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${vantor_include_dir}/Vantor/version.h @ONLY)
get_target_property(vantor_public_headers Vantor PUBLIC_HEADER)
get_target_property(vantor_source_dir Vantor SOURCE_DIR)
foreach(header IN LISTS vantor_public_headers)
    cmake_path(ABSOLUTE_PATH header BASE_DIRECTORY ${vantor_source_dir} OUTPUT_VARIABLE header_path)
    cmake_path(GET header FILENAME header_name)
    file(CONFIGURE OUTPUT ${vantor_include_dir}/Vantor/${header_name} CONTENT "#include \"${header_path}\"\n")
endforeach()
target_include_directories(Vantor PUBLIC $<BUILD_INTERFACE:${vantor_include_dir}>)
install(FILES ${vantor_include_dir}/Vantor/version.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/Vantor)

include(CMakePackageConfigHelpers)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/VantorConfig.cmake.in
    ${CMAKE_BINARY_DIR}/VantorConfig.cmake
    INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Vantor)
# Before 1.0 a minor release may break the interface, so only the same minor version is compatible.
if(PROJECT_VERSION_MAJOR EQUAL 0)
    set(vantor_compatibility SameMinorVersion)
else()
    set(vantor_compatibility SameMajorVersion)
endif()
write_basic_package_version_file(${CMAKE_BINARY_DIR}/VantorConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY ${vantor_compatibility})
install(FILES
    ${CMAKE_BINARY_DIR}/VantorConfig.cmake
    ${CMAKE_BINARY_DIR}/VantorConfigVersion.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Vantor)
install(EXPORT VantorTargets
    NAMESPACE Vantor::
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Vantor)

# The prefix is found from the file's own place, so that the file holds for any install prefix.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
    set(vantor_pc_prefix "${CMAKE_INSTALL_PREFIX}")
    set(vantor_pc_libdir "${CMAKE_INSTALL_FULL_LIBDIR}")
    set(vantor_pc_includedir "${CMAKE_INSTALL_FULL_INCLUDEDIR}")
else()
    file(RELATIVE_PATH vantor_pc_to_prefix /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
    string(REGEX REPLACE "/$" "" vantor_pc_to_prefix "${vantor_pc_to_prefix}")
    set(vantor_pc_prefix "\${pcfiledir}/${vantor_pc_to_prefix}")
    set(vantor_pc_libdir "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
    set(vantor_pc_includedir "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/vantor.pc.in ${CMAKE_BINARY_DIR}/vantor.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/vantor.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
