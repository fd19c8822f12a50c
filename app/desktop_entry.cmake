# Run by `cmake --install`: writes the menu entry (RIDGELINE_DESKTOP_IN to RIDGELINE_DESKTOP_OUT)
# naming the executable by its full path under the prefix this install goes to, which only the
# install knows (--prefix), so that the menu starts the game also where the prefix is not on PATH.
set(exec "${CMAKE_INSTALL_PREFIX}/${RIDGELINE_BINDIR}/ridgeline")
# A quoted argument of Exec escapes \ " ` and $ with a backslash; then the value, being a string of
# the desktop file, has its own backslashes doubled.
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\"" "\\\"" exec "${exec}")
string(REPLACE "`" "\\`" exec "${exec}")
string(REPLACE "$" "\\$" exec "${exec}")
string(REPLACE "\\" "\\\\" exec "${exec}")
set(RIDGELINE_DESKTOP_EXEC "\"${exec}\"")
configure_file("${RIDGELINE_DESKTOP_IN}" "${RIDGELINE_DESKTOP_OUT}" @ONLY)
