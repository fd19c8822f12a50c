# Run by `cmake --install`: installs the menu entry (RIDGELINE_DESKTOP_IN) into
# RIDGELINE_APPLICATIONS_DIR under the prefix, naming the executable by its full path under the
# prefix this install goes to, which only the install knows (--prefix), so that the menu starts the
# game also where the prefix is not on PATH. Installs into different prefixes may run at once (the
# tests do), so each writes its entry in a scratch folder of its prefix's own before installing it.
set(exec "${CMAKE_INSTALL_PREFIX}/${RIDGELINE_BINDIR}/ridgeline")
# A quoted argument of Exec escapes \ " ` and $ with a backslash; then the value, being a string of
# the desktop file, has its own backslashes doubled.
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\"" "\\\"" exec "${exec}")
string(REPLACE "`" "\\`" exec "${exec}")
string(REPLACE "$" "\\$" exec "${exec}")
string(REPLACE "\\" "\\\\" exec "${exec}")
set(RIDGELINE_DESKTOP_EXEC "\"${exec}\"")
string(MD5 prefix_id "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(entry "${RIDGELINE_SCRATCH_DIR}/${prefix_id}/ridgeline.desktop")
configure_file("${RIDGELINE_DESKTOP_IN}" "${entry}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${RIDGELINE_APPLICATIONS_DIR}" TYPE FILE FILES "${entry}")
