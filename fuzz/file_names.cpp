// Opening files by name on arbitrary name strings, for reading (mode 0),
// for writing (mode 1, which creates or empties) and with bad modes. Every
// open is made in a folder of the run's own, which is the working folder
// only during the call, so that paths given to the fuzzer keep their
// meaning; strings that could name a path outside it are not tried. Before the call the input may
// place in the folder the file that the first word of the string names (by the rules written out
// here) and decoys one character shorter and longer. Afterwards: the handle is that file, opened as
// the mode says (emptied for writing, new files with the permissions 0666 less the umask), no other
// file was made, and a name that cannot be taken or a bad mode gives -1 and error 3.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "fuzz_support.h"

namespace {

constexpr size_t max_name = 255;

// The name the string stands for: blanks skipped, then characters 33 to
// 126 other than the comma, each with bit 7 cleared, up to and including a
// character that had bit 7 set. too_long when it would pass 255.
FUZZ_MODEL std::string expected_name(const std::string& s, bool& too_long) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  std::string name;
  too_long = false;
  for (; i < s.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(s[i]);
    const unsigned char ch = byte & 0x7F;
    if (ch < 33 || ch > 126 || ch == ',') break;
    if (name.size() == max_name) {
      too_long = true;
      return {};
    }
    name.push_back(static_cast<char>(ch));
    if (byte & 0x80) break;
  }
  return name;
}

// The folder of the run, and the working folder to come back to.
struct folders {
  std::string path;
  int fd = -1;
  int home = -1;
  mode_t umask = 0;
};

// Made at the first input and kept to the end, when the folder goes.
const folders& the_folders() {
  static const folders* f = [] {
    auto* made = new folders;
    made->path = (std::filesystem::temp_directory_path() / "fuzz_names.XXXXXX").string();
    FUZZ_CHECK(mkdtemp(made->path.data()) != nullptr);
    made->fd = open(made->path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    made->home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    FUZZ_CHECK(made->fd >= 0 && made->home >= 0);
    made->umask = ::umask(0);
    ::umask(made->umask);
    std::atexit([] { std::filesystem::remove_all(the_folders().path); });
    return made;
  }();
  return *f;
}

std::set<std::string> entries() {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(the_folders().path))
    names.insert(e.path().filename().string());
  return names;
}

void empty_folder() {
  for (const auto& name : entries()) FUZZ_CHECK(unlinkat(the_folders().fd, name.c_str(), 0) == 0);
}

// A name that a file of the folder can have.
bool plain_file_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

void place(const std::string& name, const char* content) {
  if (!plain_file_name(name)) return;
  const int fd = openat(the_folders().fd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(write(fd, content, std::strlen(content)) ==
             static_cast<ssize_t>(std::strlen(content)));
  close(fd);
}

bool same_file(int fd, const std::string& name, struct stat& named) {
  struct stat opened {};
  return fstat(fd, &opened) == 0 && fstatat(the_folders().fd, name.c_str(), &named, 0) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

int32_t open_in_folder(const std::string& text, int32_t mode) {
  FUZZ_CHECK(fchdir(the_folders().fd) == 0);
  const int32_t handle = intr29(text.c_str(), mode);
  FUZZ_CHECK(fchdir(the_folders().home) == 0);
  return handle;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  the_folders();
  fuzz::fresh_data_area();
  dseg.traps = 0;
  fuzz::input in(data, size);
  const uint8_t choice = in.byte();
  const int32_t mode = choice % 4 == 3 ? static_cast<int32_t>(in.word()) : choice % 4 > 0;
  const uint8_t setup = in.byte();
  std::string text = in.rest();
  text.push_back('\0');  // the string's end for a name with no end mark
  // Nothing outside the folder is opened or made: no byte that could
  // become a "/". A name holding one is ended by nothing else.
  if (text.find_first_of("/\xAF") != std::string::npos) return 0;

  bool too_long = false;
  const std::string name = expected_name(text, too_long);
  const bool present = setup & 1;
  if (present) place(name, "old");
  if (setup & 2 && name.size() > 1) place(name.substr(0, name.size() - 1), "shorter");
  if (setup & 4 && name.size() < max_name) place(name + "x", "longer");
  const std::set<std::string> before = entries();

  const int32_t handle = open_in_folder(text, mode);
  const std::set<std::string> after = entries();
  if ((mode != 0 && mode != 1) || too_long) {
    FUZZ_CHECK(handle == -1 && dseg.errnum == 3);
    FUZZ_CHECK(after == before);
  } else if (mode == 0) {
    FUZZ_CHECK(after == before);
    struct stat named {};
    if (handle >= 0) {
      FUZZ_CHECK(dseg.errnum == 0);
      FUZZ_CHECK(!name.empty() && same_file(handle, name, named));
      FUZZ_CHECK((fcntl(handle, F_GETFL) & O_ACCMODE) == O_RDONLY);
    } else {
      // Only a missing name, or one that is not in the folder, is refused.
      FUZZ_CHECK(handle == -1 && dseg.errnum == 3);
      FUZZ_CHECK(name.empty() || faccessat(the_folders().fd, name.c_str(), R_OK, 0) != 0);
    }
  } else if (!plain_file_name(name)) {
    // No name, or the folder itself or its parent: nothing to create.
    FUZZ_CHECK(handle == -1 && dseg.errnum == 3);
    FUZZ_CHECK(after == before);
  } else {
    FUZZ_CHECK(handle >= 0 && dseg.errnum == 0);
    struct stat named {};
    FUZZ_CHECK(same_file(handle, name, named));
    FUZZ_CHECK(named.st_size == 0);  // emptied
    FUZZ_CHECK((fcntl(handle, F_GETFL) & O_ACCMODE) == O_WRONLY);
    if (!present) FUZZ_CHECK((named.st_mode & 0777) == (0666 & ~the_folders().umask));
    std::set<std::string> expected = before;
    expected.insert(name);
    FUZZ_CHECK(after == expected);
  }
  if (handle >= 0) close(handle);
  empty_folder();
  return 0;
}
