# Writes the systemd user unit at install time, with the installed path of morvek, so
# that `cmake --install --prefix P` and the package each get their own. Run by
# install(CODE) with UNIT_IN set; CMAKE_INSTALL_PREFIX and DESTDIR are the install's.
set(MORVEK_INSTALLED_BIN "${CMAKE_INSTALL_PREFIX}/${BINDIR}")
set(unit "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${UNITDIR}/morvek.service")
configure_file("${UNIT_IN}" "${unit}" @ONLY)
message(STATUS "Installing: ${unit}")
