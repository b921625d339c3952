include(CMakePackageConfigHelpers)

# Components, one per Debian package (cmake/packaging.cmake): runtime (the
# shared libraries), development (headers, link names, CMake package,
# pkg-config file) and demos (demos/CMakeLists.txt, examples/).
install(TARGETS velt velt_platform EXPORT veltTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/velt DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(EXPORT veltTargets NAMESPACE velt:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/velt COMPONENT development)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/veltConfig.cmake.in
  ${PROJECT_BINARY_DIR}/veltConfig.cmake INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/velt)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/veltConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/veltConfig.cmake ${PROJECT_BINARY_DIR}/veltConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/velt COMPONENT development)

file(RELATIVE_PATH VELT_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/velt.pc.in ${PROJECT_BINARY_DIR}/velt.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/velt.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
