// Opening files by name on arbitrary name strings. The run works in an
// empty folder of its own and opens for reading only, so nothing is made.
// The file opened must be exactly the one the first word of the string
// names; a name that cannot be taken, or a bad mode, gives -1 and error 3.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_support.h"

namespace {

// The name the string stands for: blanks skipped, then characters 33 to
// 126 other than the comma, each with bit 7 cleared, up to and including a
// character that had bit 7 set. Empty when longer than 255.
std::string expected_name(const std::string& s, bool& too_long) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  std::string name;
  too_long = false;
  for (; i < s.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(s[i]);
    const unsigned char ch = byte & 0x7F;
    if (ch < 33 || ch > 126 || ch == ',') break;
    if (name.size() == 255) {
      too_long = true;
      return {};
    }
    name.push_back(static_cast<char>(ch));
    if (byte & 0x80) break;
  }
  return name;
}

bool same_file(int fd, const std::string& name) {
  struct stat opened {
  }, named{};
  return fstat(fd, &opened) == 0 && stat(name.c_str(), &named) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// The folder stays empty: only reads are tried. It goes when the run ends.
void enter_empty_folder() {
  static std::string folder;
  if (!folder.empty()) return;
  folder = (std::filesystem::temp_directory_path() / "fuzz_names.XXXXXX").string();
  FUZZ_CHECK(mkdtemp(folder.data()) != nullptr);
  FUZZ_CHECK(chdir(folder.c_str()) == 0);
  std::atexit([] { rmdir(folder.c_str()); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  enter_empty_folder();
  fuzz::fresh_data_area();
  dseg.traps = 0;
  fuzz::input in(data, size);
  // Mode 0 mostly; now and then a mode that is not 0 or 1.
  const int32_t mode = in.flag() ? 0 : static_cast<int32_t>(in.word());
  if (mode == 1) return 0;  // writing would create files
  std::string text = in.rest();
  text.push_back('\0');  // the string's end for a name with no end mark

  bool too_long = false;
  const std::string name = expected_name(text, too_long);
  const int32_t handle = intr29(text.c_str(), mode);
  if (mode != 0 || too_long) {
    FUZZ_CHECK(handle == -1 && dseg.errnum == 3);
    return 0;
  }
  if (handle < 0) {
    FUZZ_CHECK(handle == -1 && dseg.errnum == 3);
    FUZZ_CHECK(name.empty() || access(name.c_str(), R_OK) != 0);
    return 0;
  }
  FUZZ_CHECK(dseg.errnum == 0);
  FUZZ_CHECK(!name.empty() && same_file(handle, name));
  close(handle);
  return 0;
}
