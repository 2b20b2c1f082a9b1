# What cmake --install puts where, and the Debian package built from the same rules
# (cmake --build BUILD --target deb). Debian names the package menu-shell: an underscore is not
# allowed in a package name, and the documentation folder carries the package's name.
set(CMAKE_INSTALL_DOCDIR "share/doc/menu-shell" CACHE PATH "Documentation (DATAROOTDIR/doc/menu-shell)")
include(GNUInstallDirs)

install(TARGETS menu_shell param_demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual pages compressed as Debian keeps them: gzip -9, without a name or time stamp, so
# the same page gives the same bytes.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(MENU_MAN_PAGES docs/menu_shell.1 docs/param_demo.1 docs/menu.pro.5)
set(MENU_COMPRESSED_PAGES)
foreach(page ${MENU_MAN_PAGES})
  get_filename_component(page_name ${page} NAME)
  set(compressed ${CMAKE_BINARY_DIR}/man/${page_name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${GZIP_EXECUTABLE} -9 -n -c ${CMAKE_SOURCE_DIR}/${page} > ${compressed}
    DEPENDS ${page} VERBATIM)
  list(APPEND MENU_COMPRESSED_PAGES ${compressed})
  string(REGEX MATCH "[0-9]$" section ${page_name})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

# The changelog a Debian package carries, compressed the same way.
set(MENU_DEB_MAINTAINER "menu_shell developers <menu-shell@example.org>"
    CACHE STRING "Maintainer field of the Debian package")
configure_file(packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${GZIP_EXECUTABLE} -9 -n -c ${CMAKE_BINARY_DIR}/packaging/changelog
          > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog VERBATIM)
add_custom_target(compressed_docs ALL
  DEPENDS ${MENU_COMPRESSED_PAGES} ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The folder of the system's profiles, which a login shell reads first. It is the system's, like
# /etc/shells, whatever the prefix; the package creates it empty and owns it (cmake --install,
# often run as a user, leaves /etc alone).
install(CODE "
  set(package_prefix \"\$ENV{MENU_PACKAGE_PREFIX}\")
  if(NOT package_prefix STREQUAL \"\")
    # cpack installs under its staging folder, into which the package's prefix is put.
    string(LENGTH \"\${CMAKE_INSTALL_PREFIX}\" whole)
    string(LENGTH \"\${package_prefix}\" tail)
    math(EXPR root_length \"\${whole} - \${tail}\")
    string(SUBSTRING \"\${CMAKE_INSTALL_PREFIX}\" 0 \${root_length} staging)
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${staging}${MENU_SYSTEM_PROFILE_DIR}\")
  endif()
")

# The examples. In the source tree their param_demo entries name build/param_demo; installed,
# they name the installed program, so that they work from where they are put.
set(MENU_EXAMPLES examples/MENU.PRO examples/worked.pro examples/all_rows.pro)
install(CODE "
  set(menu_examples \"${MENU_EXAMPLES}\")
  set(menu_source \"${CMAKE_SOURCE_DIR}\")
  set(menu_docdir \"${CMAKE_INSTALL_DOCDIR}\")
  set(menu_bindir \"${CMAKE_INSTALL_BINDIR}\")
  include(\"${CMAKE_SOURCE_DIR}/packaging/install_examples.cmake\")
")

# The Debian package: CPack's DEB generator over the install rules above, so the package holds
# exactly what cmake --install puts in place, with Depends computed by dpkg-shlibdeps from the
# programs' shared libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME menu-shell)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${MENU_DEB_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MENU_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/packaging/postinst ${CMAKE_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen program menu for text terminals")
set(CPACK_PACKAGE_DESCRIPTION "menu_shell paints up to 30 programs of a plain-text profile in
double-line frames beside the function keys F1 to F10, with a ticking clock,
runs the program whose key is pressed and comes back to the menu. It can
serve as a login shell or a kiosk menu. param_demo shows the parameters it
was started with.")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/packaging/cpack_project.cmake)
include(CPack)
# Debian keeps libraries shared, so that a fixed libc or libtinfo reaches every program: the
# package is built from a dynamically linked configuration only.
if(MENU_STATIC)
  set(MENU_DEB_GUARD ${CMAKE_COMMAND} -E echo
      "the Debian package needs dynamic linking: configure this folder with -DMENU_STATIC=OFF"
      COMMAND ${CMAKE_COMMAND} -E false)
else()
  set(MENU_DEB_GUARD ${CMAKE_COMMAND} -E true)
endif()
add_custom_target(deb
  COMMAND ${MENU_DEB_GUARD}
  COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS menu_shell param_demo compressed_docs
  COMMENT "Building the Debian package"
  VERBATIM)
