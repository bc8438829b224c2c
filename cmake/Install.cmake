# The library, its headers, a CMake package (ucsip::ucsip) and a pkg-config file.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/ucsip)

install(TARGETS ucsip EXPORT ucsip INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/ucsip TYPE INCLUDE)
install(EXPORT ucsip NAMESPACE ucsip:: FILE ucsip-config.cmake DESTINATION ${package_dir})

write_basic_package_version_file(ucsip-config-version.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ucsip-config-version.cmake DESTINATION ${package_dir})

# Its paths start from the file itself, so that they hold for any `--prefix`.
file(RELATIVE_PATH includes_from_lib ${CMAKE_INSTALL_FULL_LIBDIR} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(cmake/ucsip.pc.in ucsip.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/ucsip.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
