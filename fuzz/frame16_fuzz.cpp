// mv_call16 on random frames: any routine, any stack bytes, any host memory. The host's memory is
// poisoned except what its map grants, so a read or write of a byte the host did not hand out is
// a finding; a call either runs and removes its argument bytes, or refuses with -1 and writes
// nothing.
#include <algorithm>
#include <cstring>
#include <vector>

#include "fuzz_support.hpp"
#include "mervant/mervant.h"

namespace {

constexpr std::size_t kSegments = 4;
constexpr std::size_t kSegmentBytes = 65536;
constexpr std::uint16_t kGlobalSegment = kSegments - 1;

struct Host {
  alignas(8) unsigned char memory[kSegments][kSegmentBytes];
  std::uint32_t nextGlobal = 0;
  std::vector<std::uint32_t> allocated;  // far addresses handed out during this input
};

Host* host = new Host;

// Every segment number maps to one of the four, so that random far pointers often hit memory.
unsigned char* Map(void* context, std::uint32_t far, std::uint16_t length) {
  auto* h = static_cast<Host*>(context);
  const std::uint32_t offset = far & 0xFFFF;
  if (offset + length > kSegmentBytes) return nullptr;
  unsigned char* bytes = h->memory[(far >> 16) % kSegments] + offset;
  ASAN_UNPOISON_MEMORY_REGION(bytes, length);
  return bytes;
}

std::uint32_t GlobalAlloc(void* context, std::uint32_t size) {
  auto* h = static_cast<Host*>(context);
  if (size == 0 || size > 256) return 0;
  if (h->nextGlobal + size > kSegmentBytes) h->nextGlobal = 16;
  const std::uint32_t far = (std::uint32_t{kGlobalSegment} << 16) | (h->nextGlobal == 0 ? 16 : h->nextGlobal);
  h->nextGlobal = (far & 0xFFFF) + size;
  h->allocated.push_back(far);
  return far;
}

void GlobalFree(void*, std::uint32_t) {}

bool Excluded(std::uint16_t ordinal) {
  // The window, file and launch routines act on the machine (boxes, files, programs): not here.
  return ordinal <= 11 || ordinal == 29 || ordinal == 42 || ordinal >= 59;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  mv_set_failure_mode(MV_FAILURE_RETURN);  // a failing routine returns instead of ending the run
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  std::size_t count = 0;
  const MvExport* exports = mv_exports(&count);
  const MvExport& routine = exports[input.byte() % count];
  if (Excluded(routine.ordinal)) return 0;

  unsigned char stack[64];
  const std::size_t stackBytes = input.byte() % (sizeof stack + 1);
  for (std::size_t i = 0; i < stackBytes; ++i) stack[i] = input.byte();

  // The host's memory: the rest of the input, repeated, then poisoned.
  const mervant::ShortString pattern = input.rest();
  unsigned char* bytes = &host->memory[0][0];
  const std::size_t total = sizeof host->memory;
  if (pattern.empty()) {
    std::memset(bytes, 0, total);
  } else {
    std::memcpy(bytes, pattern.data() + 1, pattern.length());
    for (std::size_t filled = pattern.length(); filled < total; filled *= 2) {
      std::memcpy(bytes + filled, bytes, std::min(filled, total - filled));
    }
  }
  ASAN_POISON_MEMORY_REGION(host->memory, sizeof host->memory);

  MvHost16 api{sizeof(MvHost16), host, &Map, &GlobalAlloc, &GlobalFree};
  MvRegisters16 registers{0x1111, 0x2222, 0x3333};
  const int removed = mv_call16(routine.ordinal, stack, stackBytes, &api, &registers);
  FUZZ_CHECK(removed == -1 || removed == routine.argument_bytes);
  if (removed == -1) FUZZ_CHECK(registers.ax == 0x1111 && registers.bx == 0x2222 && registers.dx == 0x3333);

  // Release what the call stored (through the frame, as the host would), so the heap stays small.
  for (const std::uint32_t far : host->allocated) {
    unsigned char* variable = Map(host, 0x00000000, 4);
    variable[0] = static_cast<unsigned char>(far), variable[1] = static_cast<unsigned char>(far >> 8);
    variable[2] = static_cast<unsigned char>(far >> 16), variable[3] = static_cast<unsigned char>(far >> 24);
    const unsigned char frame[4] = {0, 0, 0, 0};  // REMSTR(far pointer 0000:0000)
    mv_call16(45, frame, sizeof frame, &api, &registers);
  }
  host->allocated.clear();
  ASAN_UNPOISON_MEMORY_REGION(host->memory, sizeof host->memory);
  return 0;
}
