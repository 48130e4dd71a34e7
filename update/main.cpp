/*
 * Passes the command line to RunUpdater and returns its result as the exit code.
 */
#include "UpdaterEntry.h"

int main(int argc, char *argv[]) { return Update::RunUpdater(argc, argv); }
