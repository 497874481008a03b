// Event registration and the names the open events carry.
#include "PortTestPeers.h"
#include "TestSupport.h"
#include "ZukPortContext.h"
#include "slipforge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

using namespace porttest;
using testsupport::WaitUntil;

namespace {

std::mutex g_mutex;
std::vector<void*> g_writtenUsers;

void RecordWrittenUser(LyrHandle, const uint8_t*, int32_t, void* user) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_writtenUsers.push_back(user);
}

// One entry per callback: a second add with other user data is refused and
// leaves the first entry's user data as it was.
TEST(EventRegistration, SameCallbackWithOtherUserDataIsRefused) {
  int first = 0, second = 0;
  ASSERT_EQ(Lyr_Port_AddOnPortWrittenEvent(&RecordWrittenUser, &first), 1);
  EXPECT_EQ(Lyr_Port_AddOnPortWrittenEvent(&RecordWrittenUser, &second), 0);
  EXPECT_EQ(Lyr_Port_AddOnPortWrittenEvent(&RecordWrittenUser, &first), 0);

  LyrHandle h = Lyr_Port_OpenMemoryBuffer(64);
  ASSERT_NE(h, nullptr);
  const uint8_t byte = 0x0A;
  ASSERT_EQ(Lyr_Port_Write(h, &byte, 1, 0), 1);
  EXPECT_EQ(Lyr_Port_Close(h), 1);
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    EXPECT_EQ(g_writtenUsers, std::vector<void*>{&first}) << "one call, with the first user data";
  }
  EXPECT_EQ(Lyr_Port_RemoveOnPortWrittenEvent(&RecordWrittenUser), 1);
  EXPECT_EQ(Lyr_Port_RemoveOnPortWrittenEvent(&RecordWrittenUser), 0) << "no second entry";
}

// A name of kNameSize bytes or more ending right before an unreadable page:
// the open reads at most kNameSize bytes of it, and so must the event.
class NameAtPageEnd {
 public:
  explicit NameAtPageEnd(size_t length) {
    page_ = size_t(sysconf(_SC_PAGESIZE));
    void* m = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return;
    base_ = static_cast<char*>(m);
    mprotect(base_ + page_, page_, PROT_NONE);
    name_ = base_ + page_ - length;
    std::memset(name_, 'p', length);  // no terminator before the guard page
  }
  ~NameAtPageEnd() {
    if (base_) munmap(base_, 2 * page_);
  }
  const char* get() const { return name_; }

 private:
  size_t page_ = 0;
  char* base_ = nullptr;
  char* name_ = nullptr;
};

TEST(OpenEvents, UnterminatedNameIsReadNoFurtherThanTheOpenReadsIt) {
  testsupport::EventRecorder events;
  constexpr size_t kNameSize = ZukIOPortConfiguration::kNameSize;
  NameAtPageEnd name(kNameSize);
  ASSERT_NE(name.get(), nullptr);
  EXPECT_EQ(Lyr_Port_OpenFile(name.get()), nullptr);
  EXPECT_EQ(Lyr_Port_OpenTcp(nullptr, name.get(), 9100, 100, 0), nullptr);
  ASSERT_TRUE(WaitUntil([&] { return events.OfKind("openFailed").size() == 2; }));
  for (const auto& e : events.OfKind("openFailed"))
    EXPECT_EQ(e.name, std::string(kNameSize - 1, 'p')) << "the name as the record would hold it";
}

}  // namespace
