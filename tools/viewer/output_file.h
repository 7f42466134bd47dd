// Files the tools write by name (pictures, recordings): each is made under
// a private name beside its path and renamed over the path once complete.
// A link planted at the name is replaced, never followed, and nobody sees
// half a file.
#pragma once

#include <cstdio>
#include <string>

namespace viewer {

class output_file {
 public:
  output_file() = default;
  ~output_file();  // removes the private file unless kept
  output_file(const output_file&) = delete;
  output_file& operator=(const output_file&) = delete;

  // Makes the private file beside path; false, with the reason in errno,
  // when the folder is missing or takes no new file, or path is a folder.
  bool open(const std::string& path);
  std::FILE* stream() const { return file_; }
  // Closes the file and renames it over the path; false, and the path left
  // as it was, when a write or the rename failed.
  bool keep();

 private:
  void discard();

  std::string path_, temp_;
  std::FILE* file_ = nullptr;
};

// Whether a file can be written at path, with the reason when not: the
// check made before a program runs, so that its output is not lost at
// the end.
bool can_write(const std::string& path, std::string& why);

}  // namespace viewer
