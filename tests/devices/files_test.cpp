// Device 3: files opened by name, attached to either side, read and
// written one call per character or in blocks of 1024 bytes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/core.h"
#include "device_fixture.h"
#include "harness/temp_folder.h"

namespace {

using devices_test::DeviceTest;
using rt_test::temp_folder;

class Files : public DeviceTest {
 protected:
  void TearDown() override {
    for (int fd : opened_) ::close(fd);
    DeviceTest::TearDown();
  }

  // intr29 on the folder's file, remembered for closing.
  int32_t open_file(const std::string& name, int32_t mode) {
    const int32_t fd = intr29(folder_.path(name).c_str(), mode);
    // A failed open gives -1 and is not remembered, so TearDown closes real handles only.
    if (fd >= 0) opened_.push_back(fd);
    return fd;
  }

  void attach_input(const std::string& name, int32_t letter) {
    intr24(open_file(name, 0), letter);
    intr13(3);
  }

  void attach_output(const std::string& name, int32_t letter) {
    intr24(open_file(name, 1), letter);
    intr14(3);
  }

  static std::string read_chars(int count) {
    std::string s;
    // The end mark is kept like any other character, so reading one past the end of "xyz" gives
    // "xyz\x1a".
    for (int i = 0; i < count; ++i) s.push_back(static_cast<char>(intr7(3)));
    return s;
  }

  static void write_chars(const std::string& s) {
    for (unsigned char ch : s) intr8(3, ch);
  }

  temp_folder folder_;
  std::vector<int> opened_;
};

// The period of 23 does not divide 1024, so repeated or swapped blocks show up: byte 0 is 'a', but
// byte 1024 is 'a' + 12, an 'm'.
std::string pattern(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s.push_back(static_cast<char>('a' + i % 23));
  return s;
}

}  // namespace

TEST_F(Files, NameIsTheFirstWordOfTheString) {
  folder_.write("data.txt", "D");
  const std::string dir = folder_.path("");
  // Each spelling must lead to data.txt. A byte with bit 7 set can still belong to the name: 0xF4
  // is 't' plus 0x80 and supplies the last letter, while 0xA0 is a blank plus 0x80 and does not.
  const std::string names[] = {
      dir + "data.txt,more text", "   " + dir + "data.txt",
      dir + "data.tx\xF4garbage",  // high-bit-terminated
      dir + "data.txt extra",     dir + "data.txt\r",
      dir + "data.txt\xA0x",  // a blank with bit 7 set ends it too
  };
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    const int32_t fd = intr29(name.c_str(), 0);
    ASSERT_GE(fd, 0);
    char byte = 0;
    EXPECT_EQ(read(fd, &byte, 1), 1);
    EXPECT_EQ(byte, 'D');
    ::close(fd);
  }
  EXPECT_EQ(dseg.errnum, 0);
}

TEST_F(Files, BadNamesModesAndMissingFilesGiveErrorAndMinusOne) {
  const std::string dir = folder_.path("");
  // The limit counts the whole path: with a folder prefix of 30 characters this adds 225 letters,
  // and too_long adds 226.
  const std::string longest = dir + std::string(255 - dir.size(), 'n');
  const std::string too_long = dir + std::string(256 - dir.size(), 'm');
  const struct {
    std::string name;
    int32_t mode;
  } cases[] = {
      {too_long, 1},        {dir + std::string(300, 'x'), 1}, {dir + "new", 2}, {dir + "new", -1},
      {dir + "missing", 0}, {dir + "no/such/folder", 1},      {"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " mode " + std::to_string(c.mode));
    dseg.errnum = 0;
    EXPECT_EQ(intr29(c.name.c_str(), c.mode), -1);
    EXPECT_EQ(dseg.errnum, 3);
    intr17(-1);
    EXPECT_THROW(intr29(c.name.c_str(), c.mode), rt::exit_request);
    intr17(0);
  }
  // The refusal has to come before the file is created, in both the plain and the trapped call.
  EXPECT_FALSE(folder_.exists(std::string(256 - dir.size(), 'm')));
  EXPECT_FALSE(folder_.exists("new"));
  // 255 characters are still a name.
  dseg.errnum = 0;
  const int32_t fd = intr29(longest.c_str(), 1);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(dseg.errnum, 0);
  if (fd >= 0) ::close(fd);
}

TEST_F(Files, CreateEmptiesAnExistingFileWithPermissionsLessTheMask) {
  folder_.write("old", "previous contents");
  // The mask belongs to the whole process, so it is restored before the first ASSERT can leave the
  // test. Under 027, permissions 0666 become 0640, whereas 0777 would become 0750. They are
  // checked on the new file because an existing one keeps its own.
  const mode_t saved_mask = umask(027);
  const int32_t fd = open_file("old", 1);
  const int32_t fresh = open_file("fresh", 1);
  umask(saved_mask);
  ASSERT_GE(fd, 0);
  ASSERT_GE(fresh, 0);
  EXPECT_EQ(folder_.read("old"), "");
  struct stat st {};
  ASSERT_EQ(stat(folder_.path("fresh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(write(fd, "x", 1), 1);  // opened for writing
}

TEST_F(Files, InputEndsWithTheMarkThenErrorsEveryTimeAfter) {
  folder_.write("three", "xyz");
  for (int32_t letter : {'I', 'i'}) {
    SCOPED_TRACE(static_cast<char>(letter));
    attach_input("three", letter);
    EXPECT_EQ(read_chars(3), "xyz");
    dseg.errnum = 0;
    // The first read past the last byte is a normal end and reports nothing; the next one is the
    // error.
    EXPECT_EQ(intr7(3), 26);
    EXPECT_EQ(dseg.errnum, 0);
    EXPECT_EQ(dseg.lastch, 26);
    EXPECT_EQ(intr7(3), 26);  // past the end, trap off
    EXPECT_EQ(dseg.errnum, 3);
    EXPECT_EQ(intr7(3), 26);
    intr17(-1);
    EXPECT_THROW(intr7(3), rt::exit_request);
    intr17(0);
    intr13(3);  // opening again reads from the first byte
    dseg.errnum = 0;
    EXPECT_EQ(read_chars(4), "xyz\x1a");
    EXPECT_EQ(dseg.errnum, 0);
  }
}

TEST_F(Files, LongInputReadsInOrderAcrossBlocks) {
  // 2500 bytes are two full blocks of 1024 and a last one of 452.
  const std::string contents = pattern(2500);
  folder_.write("long", contents);
  for (int32_t letter : {'I', 'i'}) {
    SCOPED_TRACE(static_cast<char>(letter));
    attach_input("long", letter);
    EXPECT_EQ(read_chars(2500), contents);
    EXPECT_EQ(intr7(3), 26);
  }
}

TEST_F(Files, AttachingInputClearsTheEndAndSeekFailuresAreIgnored) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  opened_.insert(opened_.end(), {fds[0], fds[1]});
  // The writing end is closed next, so that the reader meets an end after "ab" instead of waiting.
  // It was added last, so pop_back forgets exactly that handle and TearDown does not close it
  // twice.
  ASSERT_EQ(write(fds[1], "ab", 2), 2);
  ::close(fds[1]);
  opened_.pop_back();
  dseg.eofflag = 26;
  intr24(fds[0], 'i');
  EXPECT_EQ(dseg.eofflag, 0);
  intr13(3);
  EXPECT_EQ(intr7(3), 'a');
  intr13(3);  // a pipe cannot be rewound: reading goes on
  EXPECT_EQ(read_chars(2), "b\x1a");
  EXPECT_EQ(dseg.errnum, 0);
  EXPECT_EQ(dseg.eofflag, 26);
  intr13(3);
  EXPECT_EQ(dseg.eofflag, 0);
}

TEST_F(Files, BufferedOutputGoesOutInBlocksOf1024) {
  attach_output("out", 'O');
  // 2100 is 2 * 1024 + 52: the 1024th and 2048th characters each push out a block, and the last 52
  // wait for intr15.
  const std::string contents = pattern(2100);
  write_chars(contents.substr(0, 1023));
  EXPECT_EQ(folder_.read("out"), "");
  write_chars(contents.substr(1023, 1));
  EXPECT_EQ(folder_.read("out"), contents.substr(0, 1024));
  write_chars(contents.substr(1024));
  EXPECT_EQ(folder_.read("out").size(), 2048u);
  intr15(3);
  EXPECT_EQ(folder_.read("out"), contents);
  intr15(3);  // nothing waits: nothing more
  EXPECT_EQ(folder_.read("out"), contents);
  EXPECT_EQ(dseg.errnum, 0);
}

TEST_F(Files, UnbufferedOutputWritesEachCharacter) {
  attach_output("out", 'o');
  write_chars("ab");
  EXPECT_EQ(folder_.read("out"), "ab");
  intr15(3);
  EXPECT_EQ(folder_.read("out"), "ab");
}

TEST_F(Files, SecondOpenOverwritesWithoutShortening) {
  for (int32_t letter : {'O', 'o'}) {
    SCOPED_TRACE(static_cast<char>(letter));
    attach_output("text", letter);
    write_chars("a longer first text");
    intr15(3);
    // Goes back to the first byte but does not empty the file, so "SHORT" replaces just "a lon"
    // and the rest stays.
    intr14(3);
    write_chars("SHORT");
    intr15(3);
    EXPECT_EQ(folder_.read("text"), "SHORTger first text");
  }
}

TEST_F(Files, BufferedOutputBeforeOpeningIsLostWithoutError) {
  dseg.outbufsiz = 0;  // as at start, before device 3 is opened for output
  dseg.outinx = 0;
  // attach_output would not do here, as it also calls intr14. The 3000 characters exceed two
  // blocks, so a block written on the way would show in the file.
  intr24(open_file("lost", 1), 'O');
  write_chars(pattern(3000));
  intr15(3);
  EXPECT_EQ(folder_.read("lost"), "");
  EXPECT_EQ(dseg.errnum, 0);
}

TEST_F(Files, OpeningForOutputDropsWaitingBytes) {
  attach_output("out", 'O');
  write_chars("dropped");
  intr14(3);
  write_chars("kept");
  intr15(3);
  EXPECT_EQ(folder_.read("out"), "kept");
}

TEST_F(Files, ShortWritesRaiseTheErrorAndCloseKeepsWaitingBytes) {
  folder_.write("readonly", "");
  // Writing to a handle opened for reading fails, which stands for a failing device.
  const int32_t readonly = open_file("readonly", 0);
  // Unbuffered: the character is lost.
  intr24(readonly, 'o');
  intr8(3, 'x');
  EXPECT_EQ(dseg.errnum, 3);
  intr17(-1);
  EXPECT_THROW(intr8(3, 'x'), rt::exit_request);
  intr17(0);
  // Buffered: the full block is dropped.
  intr24(readonly, 'O');
  intr14(3);
  dseg.errnum = 0;
  write_chars(pattern(1024));
  EXPECT_EQ(dseg.errnum, 3);
  EXPECT_EQ(dseg.outinx, 0);
  // At close the waiting bytes stay for a later close on a good handle.
  dseg.errnum = 0;
  write_chars("waiting");
  intr15(3);
  EXPECT_EQ(dseg.errnum, 3);
  EXPECT_EQ(dseg.outinx, 7);
  // Attached with intr24 alone: intr14 would drop the seven bytes that are to be written here.
  intr24(open_file("good", 1), 'O');
  dseg.errnum = 0;
  intr15(3);
  EXPECT_EQ(dseg.errnum, 0);
  EXPECT_EQ(folder_.read("good"), "waiting");
}

TEST_F(Files, AttachRejectsOtherLettersAndChangesNothing) {
  dseg.infd = 11;
  dseg.outfd = 12;
  dseg.inbufflg = 'I';
  dseg.outbufflg = 'o';
  dseg.eofflag = 26;
  // The whole 32-bit value must match: 'i' + 0x100 has 'i' as its low byte and would pass if the
  // letter were cut to a byte first.
  for (int32_t letter : {int32_t{'x'}, 0, 'I' | 0x80, 'i' + 0x100, 'O' + 0x100, 9}) {
    SCOPED_TRACE(letter);
    dseg.errnum = 0;
    intr24(5, letter);
    EXPECT_EQ(dseg.errnum, 3);
    intr17(-1);
    EXPECT_THROW(intr24(5, letter), rt::exit_request);
    intr17(0);
    EXPECT_EQ(dseg.infd, 11);
    EXPECT_EQ(dseg.outfd, 12);
    EXPECT_EQ(dseg.inbufflg, 'I');
    EXPECT_EQ(dseg.outbufflg, 'o');
    EXPECT_EQ(dseg.eofflag, 26);
  }
  intr24(5, 'i');
  intr24(6, 'O');
  EXPECT_EQ(dseg.infd, 5);
  EXPECT_EQ(dseg.inbufflg, 'i');
  EXPECT_EQ(dseg.outfd, 6);
  EXPECT_EQ(dseg.outbufflg, 'O');
  EXPECT_EQ(dseg.eofflag, 0);
}

TEST_F(Files, CloseIntrinsicClosesTheCurrentDeviceAndKeepsTheHandle) {
  attach_output("out", 'O');
  const int32_t handle = dseg.outfd;
  write_chars("abc");
  // intr32 acts on the device in dseg.nowdev, not on the one its handle belongs to.
  dseg.nowdev = 0;
  intr32(handle);  // device 0's close does nothing
  EXPECT_EQ(folder_.read("out"), "");
  EXPECT_EQ(dseg.outinx, 3);
  dseg.nowdev = 3;
  intr32(handle);
  EXPECT_EQ(folder_.read("out"), "abc");
  EXPECT_EQ(dseg.nowdev, 3);
  EXPECT_NE(fcntl(handle, F_GETFD), -1);  // still open
  // Writing goes on without another intr14, and the new bytes follow "abc" because the file
  // position was kept.
  write_chars("de");
  intr32(handle);
  EXPECT_EQ(folder_.read("out"), "abcde");
  dseg.nowdev = 9;
  intr32(handle);
  EXPECT_EQ(dseg.errnum, 3);
}
