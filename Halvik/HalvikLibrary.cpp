// libHalvik.so is HalvikCore taken whole; this unit only gives the shared library a source of its own.
