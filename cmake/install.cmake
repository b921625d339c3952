include(CMakePackageConfigHelpers)

# Components, one per Debian package (cmake/packaging.cmake): runtime (the
# shared libraries), development (headers, link names, CMake package,
# pkg-config files) and demos (demos/CMakeLists.txt, examples/).
install(TARGETS velt velt_platform velt_app EXPORT veltTargets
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

# pkg-config files. Programs linked with their flags must also find the
# libraries when they run: installed into a folder the toolchain searches by
# itself (/usr/lib/<arch>, ...), they need nothing; anywhere else the flags
# carry a run path to the library folder. Which one applies is known only at
# install time (cmake --install --prefix), so both are made and one is
# installed.
file(RELATIVE_PATH VELT_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
foreach(variant IN ITEMS "system;" "elsewhere;-Wl,-rpath,\${libdir} ")
  list(GET variant 0 VELT_PC_PLACE)
  list(GET variant 1 VELT_PC_RPATH)
  foreach(name IN ITEMS velt velt-app)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/${name}.pc.in ${PROJECT_BINARY_DIR}/pkgconfig-${VELT_PC_PLACE}/${name}.pc @ONLY)
  endforeach()
endforeach()
set(VELT_SYSTEM_LIBRARY_DIRS ${CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES} /lib /usr/lib)
install(CODE "
  get_filename_component(velt_libdir \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}\" REALPATH)
  set(velt_pc_place elsewhere)
  foreach(dir IN ITEMS ${VELT_SYSTEM_LIBRARY_DIRS})
    get_filename_component(dir \"\${dir}\" REALPATH)
    if(dir STREQUAL velt_libdir)
      set(velt_pc_place system)
    endif()
  endforeach()
  file(INSTALL \"${PROJECT_BINARY_DIR}/pkgconfig-\${velt_pc_place}/velt.pc\"
               \"${PROJECT_BINARY_DIR}/pkgconfig-\${velt_pc_place}/velt-app.pc\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\")"
  COMPONENT development)
