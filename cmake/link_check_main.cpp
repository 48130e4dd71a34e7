// The entry of the link checks: each pulls in every object of one client library and links it
// with what the library declares, so a call into a library it does not link fails to link.
int main() { return 0; }
