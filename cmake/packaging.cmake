# Debian packages, made with `cpack -G DEB` from a build configured as
# scripts/package_deb.sh does (prefix /usr, no registry writes at install):
#   libvelt0     the shared libraries (runtime component)
#   libvelt-dev  headers, link names, CMake package, pkg-config files
#                (development component)
#   velt-demos   the demo programs, the transitions showcase, their
#                pictures, desktop entries, icons and the system-wide
#                registry defaults that tell them where the pictures are
#                (demos component)
# Dependencies on Debian's libraries come from dpkg-shlibdeps.
set(VELT_DEB_RELEASE 1)
set(VELT_DEB_VERSION ${PROJECT_VERSION}-${VELT_DEB_RELEASE})
set(VELT_DEB_MAINTAINER "velt developers <maintainers@users.noreply.c-seed-c9bf69f9.example>")

# Each package carries its copyright file and its changelog, compressed as
# Debian wants it (gzip -9n: no name, no time stamp).
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog.Debian @ONLY)
set(velt_changelog_gz ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz)
add_custom_command(OUTPUT ${velt_changelog_gz}
  COMMAND gzip -9nc ${PROJECT_BINARY_DIR}/packaging/changelog.Debian > ${velt_changelog_gz}
  DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.Debian VERBATIM)
add_custom_target(velt_package_changelog ALL DEPENDS ${velt_changelog_gz})
foreach(entry IN ITEMS "runtime;libvelt0" "development;libvelt-dev" "demos;velt-demos")
  list(GET entry 0 component)
  list(GET entry 1 package)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${velt_changelog_gz}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

# Manual pages of the demo programs, compressed the same way.
set(velt_man_pages)
foreach(program IN ITEMS Pellion Torvane Quillet velt_transitions velt_demo_folder)
  set(page ${PROJECT_BINARY_DIR}/packaging/man/${program}.1.gz)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging/man
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/man/${program}.1 > ${page}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/man/${program}.1 VERBATIM)
  list(APPEND velt_man_pages ${page})
endforeach()
add_custom_target(velt_package_man_pages ALL DEPENDS ${velt_man_pages})
install(FILES ${velt_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT demos EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME velt)
set(CPACK_PACKAGE_VENDOR "velt developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VELT_DEB_MAINTAINER})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_COMPONENTS_ALL runtime development demos)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VELT_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VELT_DEB_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The demos link the libraries of this build: dpkg-shlibdeps finds them here
# and the dependency on libvelt0 is stated below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/lib)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libvelt0)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# The libraries are made known to the dynamic linker by dpkg's ldconfig
# trigger (CPack's maintainer scripts call ldconfig as well).
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/libvelt0/triggers)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "2D graphics toolkit for small RGB565 touch screens
velt draws for 16-bit touch screens such as 240 x 320 and 480 x 640:
an off-screen back buffer presented in any screen orientation, images with
alpha planes, opaque, blended, stretched and nine-slice drawing, image
loading, clocked transitions (3D box, split flap, slide, fade), colour
filters and a backdrop, on a small platform layer of its own with an
in-memory display or a desktop window.

This package holds the shared libraries: velt, its platform layer and the
application skeleton velt_app.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libvelt-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libvelt0 (= ${VELT_DEB_VERSION})")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SHLIBDEPS OFF)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "2D graphics toolkit for small RGB565 touch screens - development files
velt draws for 16-bit touch screens such as 240 x 320 and 480 x 640.

This package holds the headers, the CMake package (find_package(velt))
and the pkg-config files (velt, velt-app) for building programs with velt.")

set(CPACK_DEBIAN_DEMOS_PACKAGE_NAME velt-demos)
set(CPACK_DEBIAN_DEMOS_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_DEMOS_PACKAGE_DEPENDS "libvelt0 (= ${VELT_DEB_VERSION})")
set(CPACK_COMPONENT_DEMOS_DESCRIPTION "2D graphics toolkit for small RGB565 touch screens - demos
velt draws for 16-bit touch screens such as 240 x 320 and 480 x 640.

This package holds the demo programs Pellion (sprites), Torvane (a 3D
turn) and Quillet (colour filters), the transitions showcase
velt_transitions, their pictures, and menu entries for a desktop. Each
runs in a desktop window where there is one.")
# /etc/velt/registry: the system-wide registry defaults naming the demos'
# install folder, kept across upgrades as a configuration file.
if(VELT_INSTALL_SYSTEM_REGISTRY)
  file(WRITE ${PROJECT_BINARY_DIR}/packaging/demos/conffiles "${CMAKE_INSTALL_FULL_SYSCONFDIR}/velt/registry\n")
  set(CPACK_DEBIAN_DEMOS_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/packaging/demos/conffiles)
endif()

include(CPack)
