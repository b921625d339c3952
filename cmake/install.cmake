include(CMakePackageConfigHelpers)

install(TARGETS velt velt_platform velt_app EXPORT veltTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/velt DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT veltTargets NAMESPACE velt:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/velt)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/veltConfig.cmake.in
  ${PROJECT_BINARY_DIR}/veltConfig.cmake INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/velt)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/veltConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/veltConfig.cmake ${PROJECT_BINARY_DIR}/veltConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/velt)

file(RELATIVE_PATH VELT_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/velt.pc.in ${PROJECT_BINARY_DIR}/velt.pc @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/velt-app.pc.in ${PROJECT_BINARY_DIR}/velt-app.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/velt.pc ${PROJECT_BINARY_DIR}/velt-app.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
