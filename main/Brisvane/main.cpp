/*
 * Hands the arguments to ClientStartup::Run, whose result becomes the exit code.
 */
#include "ClientStartup.h"

int main(int argc, char *argv[])
{
    return ClientStartup::Run(argc, argv);
}
