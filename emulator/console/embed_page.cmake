# Writes INPUT (the console page) into OUTPUT as a C++ raw string.
file(READ ${INPUT} PAGE)
file(WRITE ${OUTPUT} "// Generated from console.html at build time.\n#include \"console_page.h\"\n\nnamespace hw::console {\nconst char* const kConsolePage = R\"HWPAGE(${PAGE})HWPAGE\";\n}\n")
