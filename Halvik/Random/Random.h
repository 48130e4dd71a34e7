#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Fills the buffer from the operating system's cryptographic random source. 0 on success, -1 when
// the source failed: the buffer must then not be used.
int Halvik_Rand(unsigned char *buf, unsigned int len);

#ifdef __cplusplus
}
#endif
