// The debug channel's socket place and its message framing (the run-time end to end is in the
// debugger's tests).
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/debugchannel.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

// Gives each test a private folder and afterwards puts back the environment variables that choose
// the socket's place.
class DebugChannel : public testing::Test {
 protected:
  void SetUp() override {
    // Only variables that are set are saved; TearDown clears all three before restoring, so one
    // that was unset ends unset.
    for (const char* name : {"XDG_RUNTIME_DIR", "KPLC_INSTANCE", "TMPDIR"})
      if (const char* v = getenv(name)) saved_.emplace_back(name, v);
    folder_ = fs::temp_directory_path() / ("kplc-channel-" + std::to_string(getpid()));
    fs::create_directories(folder_);
    // Set explicitly because the umask may leave the folder open to others, and then it would not
    // be taken as the runtime folder.
    chmod(folder_.c_str(), 0700);
    unsetenv("KPLC_INSTANCE");
  }
  void TearDown() override {
    for (const char* name : {"XDG_RUNTIME_DIR", "KPLC_INSTANCE", "TMPDIR"}) unsetenv(name);
    for (auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    fs::remove_all(folder_);
  }
  fs::path folder_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(DebugChannel, SocketInTheRuntimeFolderElseAPrivateTemporaryOne) {
  setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
  EXPECT_EQ(debugSocketPath(), (folder_ / "kplc-debug").string());
  setenv("KPLC_INSTANCE", "t7", 1);
  EXPECT_EQ(debugSocketPath(), (folder_ / "kplc-debug.t7").string());

  // A runtime folder open to others is not used; the temporary one is made private.
  chmod(folder_.c_str(), 0755);
  // The fallback now lands inside the test's own folder, so TearDown removes it too.
  setenv("TMPDIR", folder_.c_str(), 1);
  fs::path own = folder_ / ("kplc-" + std::to_string(geteuid()));
  EXPECT_EQ(debugSocketPath(), (own / "kplc-debug.t7").string());
  struct stat st;
  // lstat judges the entry itself, so a link to a private folder would not pass.
  ASSERT_EQ(lstat(own.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A temporary folder of that name that is not private is refused.
  chmod(own.c_str(), 0777);
  // An empty path means that there is no usable place; listening then fails with a text.
  EXPECT_EQ(debugSocketPath(), "");
  std::string error;
  EXPECT_EQ(listenDebugChannel(error), -1);
  EXPECT_FALSE(error.empty());
}

TEST_F(DebugChannel, ListensPrivatelyAndChecksEveryMessagesSize) {
  setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
  std::string error;
  int server = listenDebugChannel(error);
  ASSERT_GE(server, 0) << error;
  struct stat st;
  ASSERT_EQ(lstat(debugSocketPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  int client = connectDebugChannel(error);
  ASSERT_GE(client, 0) << error;
  // One thread plays both ends: the connection already waits in the queue, so accept returns at
  // once. Accepting before connecting would block for ever.
  int peer = accept(server, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  EXPECT_TRUE(peerIsThisUser(peer));

  DebugRange range{0x1000, 4};
  ASSERT_TRUE(sendDebugMessage(client, DmReadMemory, &range, sizeof range));
  uint8_t type;
  std::vector<uint8_t> payload;
  ASSERT_TRUE(receiveDebugMessage(peer, type, payload));
  EXPECT_EQ(type, DmReadMemory);
  EXPECT_EQ(payload.size(), sizeof range);

  // Sizes a type does not allow are neither sent nor taken.
  struct Case {
    // The rows sit at the edges: DmWriteMemory takes 4 + MaxDebugTransfer bytes but not one more,
    // DmDataAddress neither 0 nor 256, and the types 0 and DmBuiltinAddress + 1 are refused.
    uint8_t type;
    uint32_t size;
    bool valid;
  } cases[] = {{DmHello, sizeof(DebugHello), true},     {DmHello, 4, false},
               {DmStop, sizeof(DebugStop), true},       {DmContinue, 0, true},
               {DmContinue, 1, false},                  {DmWriteMemory, 4, false},
               {DmWriteMemory, 4 + MaxDebugTransfer, true}, {DmWriteMemory, 5 + MaxDebugTransfer, false},
               {DmDataAddress, 0, false},               {DmDataAddress, 256, false},
               {DmBuiltinAddress, 6, true},             {DmBuiltinAddress, 0, false},
               {0, 0, false},                           {DmBuiltinAddress + 1, 8, false}};
  for (const Case& c : cases) EXPECT_EQ(validDebugPayload(c.type, c.size), c.valid) << int(c.type) << " " << c.size;
  EXPECT_FALSE(sendDebugMessage(client, DmGetContext, &range, sizeof range));
  // Written raw, past the check in sendDebugMessage. The first four bytes, low byte first, give a
  // length of 2147483647; no payload follows, so a receiver that believed it would wait for bytes
  // that never come.
  const uint8_t tooLong[] = {0xFF, 0xFF, 0xFF, 0x7F, DmMemory};
  ASSERT_EQ(write(client, tooLong, sizeof tooLong), ssize_t(sizeof tooLong));
  EXPECT_FALSE(receiveDebugMessage(peer, type, payload));
  close(peer);
  close(client);
  close(server);
}

}  // namespace
