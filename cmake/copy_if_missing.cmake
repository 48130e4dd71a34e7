# cmake -DSOURCE=<file> -DDESTINATION=<file> -P copy_if_missing.cmake
# Copies a file beside the program only when it is not there yet: the program writes some of these
# files itself (the split layouts the user confirms), and a rebuild must not undo that.
if(NOT EXISTS "${DESTINATION}")
    configure_file("${SOURCE}" "${DESTINATION}" COPYONLY)
endif()
