# Writes the systemd user units at install time, with the installed path of morvek, so
# that `cmake --install --prefix P` and the package each get their own. Run by
# install(CODE) with UNITS_IN (the .in files) set; CMAKE_INSTALL_PREFIX and DESTDIR are
# the install's.
set(MORVEK_INSTALLED_BIN "${CMAKE_INSTALL_PREFIX}/${BINDIR}")
foreach(unit_in ${UNITS_IN})
  get_filename_component(name "${unit_in}" NAME)
  string(REGEX REPLACE "\\.in$" "" name "${name}")
  set(unit "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${UNITDIR}/${name}")
  configure_file("${unit_in}" "${unit}" @ONLY)
  message(STATUS "Installing: ${unit}")
endforeach()
