#pragma once

// The library is built with hidden symbols; only functions marked with this are visible to hosts.
#define HALVIK_EXPORT __attribute__((visibility("default")))
