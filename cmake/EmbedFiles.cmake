# Writes a C++ source that holds files as byte arrays, for resources that
# are compiled into a program.
#
#   cmake -DOUTPUT=out.cpp -DHEADER=path/of/the/declaring/header.h
#         -DINPUTS="a.png;b.png" -P EmbedFiles.cmake
#
# The source defines `const EmbeddedFile kEmbeddedFiles[]` and
# `kEmbeddedFileCount` as the header declares them; each entry carries the
# file's name (without its folder), its bytes and their count.
set(body "// Generated from the resource files; do not edit.\n#include \"${HEADER}\"\n\nnamespace {\n")
set(entries "")
set(index 0)
foreach(input IN LISTS INPUTS)
  get_filename_component(name ${input} NAME)
  file(READ ${input} hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "const unsigned char kFile${index}[] = {${bytes}};\n")
  string(APPEND entries "    {\"${name}\", kFile${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND body "}  // namespace\n\nconst EmbeddedFile kEmbeddedFiles[] = {\n${entries}};\n")
string(APPEND body "const std::size_t kEmbeddedFileCount = ${index};\n")
file(WRITE ${OUTPUT}.tmp "${body}")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
