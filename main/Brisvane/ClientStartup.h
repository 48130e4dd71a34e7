#pragma once

namespace ClientStartup {
int Run(int argc, char *argv[]);
}
