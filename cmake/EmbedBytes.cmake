# cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DNAME=<function> -P EmbedBytes.cmake
# Writes a source file whose function `std::string_view NAME()` gives the input file's bytes. A missing input
# gives no bytes.
set(bytes "")
set(size 0)
if(EXISTS ${INPUT})
  file(READ ${INPUT} hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(REGEX REPLACE "(('[^']*',){16})" "\\1\n" bytes "${bytes}")
endif()
file(WRITE ${OUTPUT}.tmp
  "// Made by EmbedBytes.cmake from ${INPUT}.\n#include <string_view>\n\nnamespace {\n"
  "const char kBytes[] = {${bytes}'\\0'};\n}  // namespace\n\n"
  "std::string_view ${NAME}();\n\n"
  "std::string_view ${NAME}() {\n    return {kBytes, ${size}};\n}\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
