// The image files of app/resources/, compiled into the program by the build
// (see cmake/EmbedFiles.cmake).
#pragma once

#include <cstddef>

struct EmbeddedFile {
  const char* name;  // the file's name, such as "toolbar.png"
  const unsigned char* bytes;
  std::size_t size;
};

extern const EmbeddedFile kEmbeddedFiles[];
extern const std::size_t kEmbeddedFileCount;
