# Read by cpack before it installs into its staging folder: the installed examples name the
# programs where the package puts them.
set(ENV{MENU_PACKAGE_PREFIX} "${CPACK_PACKAGING_INSTALL_PREFIX}")
