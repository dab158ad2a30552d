/*
 * Binds the variables of the run-time link by name and gives typed access to them as text, integer
 * or byte. BindRuntimeLinkVariables has to run first: until then the pointers are null, and the
 * accessors take null as empty text or 0 on reading and as nothing to do on writing.
 */
#include "pascal/link/linkvars.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "pascal/sysunit/syshooks.h"
#include "unit32/link/xkalvln32.h"

uint8_t* LCYCLOR = nullptr;
uint8_t* LCHARGEKPU = nullptr;
uint8_t* LERASEKPU = nullptr;
uint8_t* LSTOPMOTEUR = nullptr;
uint8_t* LKPULOADED = nullptr;
uint8_t* LKPUNUMBER = nullptr;
uint8_t* LKPUCOMMANDE = nullptr;
uint8_t* LFORCETICK = nullptr;
uint8_t* LNOMKPU = nullptr;
uint8_t* LAUX = nullptr;
uint8_t* LERRORLOAD = nullptr;
uint8_t* LREFRESH = nullptr;
uint8_t* LSCANHELD = nullptr;

// Goes on after a failure, so the remaining variables are still bound; unbound, which may be null,
// receives the first name that failed and is left alone on success.
bool BindRuntimeLinkVariables(std::string* unbound) {
  struct Binding {
    const char* name;
    // A reference to the global pointer, so the assignment in the loop sets the global itself.
    uint8_t*& var;
    int size;
  };
  const Binding bindings[] = {
      {"LCYCLOR", LCYCLOR, 256},     {"LCHARGEKPU", LCHARGEKPU, 256}, {"LERASEKPU", LERASEKPU, 256},
      {"LSTOPMOTEUR", LSTOPMOTEUR, 1}, {"LKPULOADED", LKPULOADED, 256}, {"LKPUNUMBER", LKPUNUMBER, 4},
      {"LKPUCOMMANDE", LKPUCOMMANDE, 4}, {"LFORCETICK", LFORCETICK, 4}, {"LNOMKPU", LNOMKPU, 256},
      {"LAUX", LAUX, 4},             {"LERRORLOAD", LERRORLOAD, 256}, {"LREFRESH", LREFRESH, 1},
      {"LSCANHELD", LSCANHELD, 256}};
  bool all = true;
  for (const Binding& b : bindings) {
    void* data = nullptr;
    BindLinkVariable(b.name, data, b.size);
    b.var = static_cast<uint8_t*>(data);
    // Tests all before it is updated below, which keeps the first failing name from being
    // overwritten.
    if (!data && all && unbound) *unbound = b.name;
    all = all && data;
  }
  // These copy the pointers, so they must follow the loop.
  LoadRequest = LCHARGEKPU;
  UnloadRequest = LERASEKPU;
  return all;
}

// The fences keep the compiler from caching a value that another process changes, and order the
// parts of a text; x86 keeps stores and loads in program order across processes.
std::string LinkText(const uint8_t* var) {
  if (!var) return {};
  std::atomic_thread_fence(std::memory_order_acquire);
  uint8_t length = *reinterpret_cast<const volatile uint8_t*>(var);
  std::atomic_thread_fence(std::memory_order_acquire);
  return std::string(reinterpret_cast<const char*>(var + 1), length);
}

void SetLinkText(uint8_t* var, const std::string& text) {
  if (!var) return;
  // The length has to fit one byte: a text of 300 characters is cut to 255.
  size_t n = std::min<size_t>(text.size(), 255);
  std::memcpy(var + 1, text.data(), n);
  // Puts the characters before the length, so a reader that sees the new length finds the new
  // characters.
  std::atomic_thread_fence(std::memory_order_release);
  *reinterpret_cast<volatile uint8_t*>(var) = uint8_t(n);
  std::atomic_thread_fence(std::memory_order_seq_cst);
}

int32_t LinkInt(const uint8_t* var) {
  if (!var) return 0;
  int32_t v;
  std::atomic_thread_fence(std::memory_order_acquire);
  // Copying bytes makes no demand on the alignment of var.
  std::memcpy(&v, var, 4);
  std::atomic_thread_fence(std::memory_order_acquire);
  return v;
}

void SetLinkInt(uint8_t* var, int32_t value) {
  if (!var) return;
  std::atomic_thread_fence(std::memory_order_release);
  std::memcpy(var, &value, 4);
  std::atomic_thread_fence(std::memory_order_seq_cst);
}

uint8_t LinkByte(const uint8_t* var) {
  if (!var) return 0;
  std::atomic_thread_fence(std::memory_order_acquire);
  return *reinterpret_cast<const volatile uint8_t*>(var);
}

void SetLinkByte(uint8_t* var, uint8_t value) {
  if (!var) return;
  std::atomic_thread_fence(std::memory_order_release);
  *reinterpret_cast<volatile uint8_t*>(var) = value;
  std::atomic_thread_fence(std::memory_order_seq_cst);
}
