// The other program of the link-table tests, built for both architectures:
//   link_peer join      joins a table its starter holds: answers LTEST and LTEXT in LREPLY and
//                       LTEXTREPLY, sets LDONE, and leaves once its starter has left (it is then last)
//   link_peer create    finds no table and creates it: sets LPEER, then LREADY, and leaves on LQUIT
//   link_peer fill P N  registers P0 .. P(N-1), two bytes each, holding their number
// Exit status 0 when everything was as expected.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/shm.h"
#include "unit32/link/xkalvln32.h"

namespace {

template <typename T>
T* bind(const char* name) {
  void* p;
  BindLinkVariable(name, p, sizeof(T));
  if (!p) std::exit(10);
  return static_cast<T*>(p);
}

// Waits until ready() holds; ends the program when it does not within 30 s.
template <typename Ready>
void await(Ready ready) {
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30); !ready();) {
    if (std::chrono::steady_clock::now() > until) std::exit(11);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

uint16_t userCount(const platform::SharedBlock& view) {
  uint16_t n;
  std::memcpy(&n, view.data(), 2);
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string mode = argv[1];
  if (mode == "join") {
    if (!OpenLinkTable()) return 3;
    platform::SharedBlock view;
    if (!view.open(LinkTableName, LinkTableSize) || userCount(view) != 2) return 4;
    auto* test = bind<volatile uint32_t>("ltest");
    auto* text = bind<unsigned char[256]>("LText");
    const uint32_t answer = *test + 1;
    std::memcpy(bind<uint32_t>("LREPLY"), &answer, sizeof answer);  // entries lie unaligned
    auto* reply = bind<unsigned char[256]>("LTEXTREPLY");
    const char more[] = " le monde";
    std::memcpy(*reply, *text, 1 + (*text)[0]);
    std::memcpy(*reply + 1 + (*reply)[0], more, sizeof more - 1);
    (*reply)[0] = uint8_t((*reply)[0] + sizeof more - 1);
    *bind<volatile uint8_t>("LDONE") = 1;
    await([&] { return userCount(view) == 1; });
    return *test == 0x11223344 ? 0 : 5;
  }
  if (mode == "create") {
    void* address;
    if (FindLinkVariable("LQUIT", address) || address) return 6;  // the table must be new and empty
    *bind<volatile uint32_t>("LPEER") = 0x55667788;
    auto* quit = bind<volatile uint8_t>("LQUIT");
    *bind<volatile uint8_t>("LREADY") = 1;
    await([&] { return *quit == 1; });
    return 0;
  }
  if (mode == "fill" && argc == 4) {
    for (int i = 0, n = std::atoi(argv[3]); i < n; ++i) {
      const uint16_t value = uint16_t(i);
      std::memcpy(bind<uint16_t>((argv[2] + std::to_string(i)).c_str()), &value, sizeof value);  // unaligned
    }
    return 0;
  }
  return 2;
}
