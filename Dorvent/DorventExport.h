#pragma once

// The library is built with hidden symbols; only the classes marked with this are visible to hosts.
#define CALVORO_EXPORT __attribute__((visibility("default")))
