/* The 16-bit module MERVANT under Wine: every ordinal of the generated export file enters
 * Call16 with the caller's registers, which runs the library's 16-bit frame (mv_call16) on the
 * caller's stack. The module's state is the library's, once for all 16-bit programs of the Wine
 * process, as the original's shared data segment was. While a routine waits (a box, DELAY,
 * WAITEXEC) the program's message queue is served from here, so its windows keep repainting. */
#include <stdint.h>
#include <string.h>

#include <windows.h>
#include <wownt32.h>

#include "mervant/mervant.h"

/* KERNEL's 16:16 to linear address mapping and the Win16 lock, which the thread that runs 16-bit
 * code holds; Wine exports them, its public headers leave them out. */
extern void *WINAPI MapSL(DWORD segmentedAddress);
extern VOID WINAPI ReleaseThunkLock(DWORD *count);
extern VOID WINAPI RestoreThunkLock(DWORD count);

/* The library runs without the Win16 lock, which the thread that runs 16-bit code holds: while a
 * routine waits (a box, DELAY, WAITEXEC) the other 16-bit programs of the process run, as under
 * Windows 3.1 they ran while one waited in its message loop, and may call the library too. The
 * lock is held only where 16-bit code or USER may run: in the host's services below and when the
 * call returns. So no thread ever waits for one of the library's own locks while it holds the
 * Win16 lock, and the two cannot block each other. */
static __thread DWORD releasedLockCount;

static void TakeLock(void) { RestoreThunkLock(releasedLockCount); }
static void GiveLockUp(void) { ReleaseThunkLock(&releasedLockCount); }

/* The selectors the calling program has loaded in CS, DS, ES and SS: the processor checked them
 * when they were loaded, so they are present segments, and only their limit is asked, from
 * KERNEL's own copy of the LDT. Any other selector is looked up in the LDT itself, which costs a
 * request to Wine's server (some 40 microseconds). Per thread, as each 16-bit task has its own;
 * a call made while another waits (from a window procedure) puts the waiting call's back after. */
static __thread WORD loadedSelectors[4];
static DWORD(WINAPI *selectorLimit)(WORD selector);

/* The byte limit of an LDT selector, and whether the program may read through it: a present
 * code or data segment (a code segment only if readable), not expand-down, which none of a
 * program's are. A GDT selector or a null one is never the program's memory. */
static BOOL SegmentLimit(WORD selector, DWORD *limit) {
  if ((selector & 4) == 0) return FALSE;
  for (int i = 0; i < 4; ++i) {
    if (selectorLimit != NULL && (loadedSelectors[i] | 3) == (selector | 3)) {
      *limit = selectorLimit(selector);
      return TRUE;
    }
  }
  LDT_ENTRY entry;
  if (!GetThreadSelectorEntry(GetCurrentThread(), selector, &entry)) return FALSE;
  const unsigned type = entry.HighWord.Bits.Type;
  const int isCodeOrData = (type & 0x10) != 0, isCode = (type & 0x08) != 0, readable = (type & 0x02) != 0;
  if (!entry.HighWord.Bits.Pres || !isCodeOrData || (isCode && !readable) || (!isCode && (type & 0x04) != 0)) {
    return FALSE;
  }
  *limit = entry.LimitLow | ((DWORD)entry.HighWord.Bits.LimitHi << 16);
  if (entry.HighWord.Bits.Granularity) *limit = *limit << 12 | 0xFFF;
  return TRUE;
}

/* The caller's memory at a 16:16 address: `length` bytes within its segment's limit. */
static unsigned char *MapFar(void *context, uint32_t farAddress, uint16_t length) {
  (void)context;
  const DWORD offset = farAddress & 0xFFFF;
  DWORD limit;
  if (!SegmentLimit((WORD)(farAddress >> 16), &limit)) return NULL;
  if (length == 0 ? offset > limit : offset + length - 1 > limit) return NULL;
  return (unsigned char *)MapSL(farAddress);
}

/* The stored texts lie in global memory that the programs can read through their far address.
 * The blocks belong to the module MERVANT, not to the program that stored them, so that they
 * stay when that program ends, as the original's blocks in its own heap did: another program
 * may still hold a reference. */
static void(WINAPI *setOwner)(WORD handle, WORD owner);
static WORD(WINAPI *moduleHandle)(LPCSTR name);

static uint32_t AllocateGlobal(void *context, uint32_t size) {
  (void)context;
  TakeLock();
  WORD handle = 0;
  const uint32_t farAddress = WOWGlobalAllocLock16(GMEM_FIXED | GMEM_SHARE, size, &handle);
  if (farAddress != 0 && setOwner != NULL && moduleHandle != NULL) setOwner(handle, moduleHandle("MERVANT"));
  GiveLockUp();
  return farAddress;
}

static void FreeGlobal(void *context, uint32_t farAddress) {
  (void)context;
  TakeLock();
  WOWGlobalUnlockFree16(farAddress);
  GiveLockUp();
}

/* After the library's failure box: the end of the program through Wine, so that its server
 * records the exit status and `wine PROGRAM.EXE` reports it (ending the Unix process directly,
 * Wine's server sees no exit code and the status is 0). */
static void EndProgram(void *context, int exitCode) {
  (void)context;
  TakeLock();
  ExitProcess((UINT)exitCode);
}

static const MvHost16 kHost16 = {sizeof(MvHost16), NULL, MapFar, AllocateGlobal, FreeGlobal, EndProgram};

/* The program's message queue, the one Wine keeps for the 16-bit task's thread. */
static int PumpQueue(void *context, int32_t *exitCode) {
  (void)context;
  MSG message;
  int served = 1;
  TakeLock();
  if (!PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
    served = 0;
  } else if (message.message == WM_QUIT) {
    *exitCode = (int32_t)message.wParam;
    served = 2;
  } else {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  GiveLockUp();
  return served;
}

static void PostQuit(void *context, int32_t exitCode) {
  (void)context;
  TakeLock();
  PostQuitMessage(exitCode);
  GiveLockUp();
}

/* The program's top-level windows that a modal box disabled, to be enabled again after it; a
 * window the program had disabled itself stays so. A box opened from a window procedure while
 * another is open enables only what it disabled itself. Per thread, as each task has its own. */
enum { kMostDisabled = 64, kDeepestBoxes = 16 };
static __thread HWND disabledWindows[kMostDisabled];
static __thread int disabledCount;
static __thread int boxStarts[kDeepestBoxes];
static __thread int boxDepth;

static BOOL CALLBACK DisableIfEnabled(HWND window, LPARAM unused) {
  (void)unused;
  if (disabledCount < kMostDisabled && IsWindowEnabled(window)) {
    EnableWindow(window, FALSE);
    disabledWindows[disabledCount++] = window;
  }
  return TRUE;
}

static void EnableWindows(void *context, int enabled) {
  (void)context;
  TakeLock();
  /* Boxes nested deeper than the starts kept find the windows disabled already. */
  if (!enabled) {
    if (boxDepth < kDeepestBoxes) {
      boxStarts[boxDepth] = disabledCount;
      EnumThreadWindows(GetCurrentThreadId(), DisableIfEnabled, 0);
    }
    ++boxDepth;
  } else if (boxDepth > 0 && --boxDepth < kDeepestBoxes) {
    while (disabledCount > boxStarts[boxDepth]) {
      const HWND window = disabledWindows[--disabledCount];
      if (IsWindow(window)) EnableWindow(window, TRUE);
    }
  }
  GiveLockUp();
}

/* The cursor over the program's windows: the hourglass while a wait or gauge window is open. */
static void SetCursorShape(void *context, int cursor) {
  (void)context;
  TakeLock();
  SetCursor(LoadCursorA(NULL, (LPCSTR)(cursor == MV_CURSOR_WAIT ? IDC_WAIT : IDC_ARROW)));
  GiveLockUp();
}

static int KeyState(void *context, uint16_t virtualKey, uint16_t *state) {
  (void)context;
  TakeLock();
  *state = (uint16_t)GetKeyState(virtualKey);
  GiveLockUp();
  return 1;
}

static const MvHost kHost = {sizeof(MvHost), NULL, PumpQueue, PostQuit, EnableWindows, SetCursorShape, KeyState};

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) {
    mv_set_host(&kHost);
    const HMODULE kernel16 = GetModuleHandleA("krnl386.exe16");
    if (kernel16 != NULL) {
      selectorLimit = (DWORD(WINAPI *)(WORD))(void *)GetProcAddress(kernel16, "GetSelectorLimit16");
      setOwner = (void(WINAPI *)(WORD, WORD))(void *)GetProcAddress(kernel16, "FarSetOwner16");
      moduleHandle = (WORD(WINAPI *)(LPCSTR))(void *)GetProcAddress(kernel16, "GetModuleHandle16");
    }
  }
  return TRUE;
}

/* An argument the library could not take (a far pointer into no memory of the program) is an
 * invalid pointer, and it ends the call as any failure inside a routine does. The library's
 * interface reaches its failure handler only from inside a routine, so this runs REMSTR of a
 * reference that no heap handed out, through mv_call16 so that the handler ends the program with
 * EndProgram: in the exit mode the "Anwendungsfehler" box and exit status 1; in the return mode
 * the call comes back, mv_last_failure says so, and the routine's empty result is given. The
 * frame and the reference variable are the module's own bytes, which only this host maps. */
static unsigned char *MapVariable(void *context, uint32_t farAddress, uint16_t length) {
  (void)farAddress;
  return length <= 4 ? (unsigned char *)context : NULL;
}

static void FailInvalidPointer(void) {
  unsigned char variable[4] = {1, 0, 0, 0}; /* the reference 0000:0001, never a stored text */
  const unsigned char frame[4] = {0, 0, 0, 0}; /* the variable's far address, which MapVariable serves */
  const MvHost16 host = {sizeof(MvHost16), variable, MapVariable, NULL, NULL, EndProgram};
  MvRegisters16 registers;
  const MvExport *remstr = mv_export_by_name("REMSTR");
  if (remstr != NULL) mv_call16(remstr->ordinal, frame, sizeof frame, &host, &registers);
}

/* The caller's far return address and its arguments lie at SS:SP; the arguments start 4 bytes
 * up. The routine removes its own arguments (the export table's figure) by raising SP, as a
 * 16-bit routine's RETF n would, and leaves a string result's buffer pointer for the caller. */
static void Call16(uint16_t ordinal, CONTEXT *context) {
  WORD previousSelectors[4];
  memcpy(previousSelectors, loadedSelectors, sizeof previousSelectors);
  loadedSelectors[0] = (WORD)context->SegCs;
  loadedSelectors[1] = (WORD)context->SegDs;
  loadedSelectors[2] = (WORD)context->SegEs;
  loadedSelectors[3] = (WORD)context->SegSs;
  const uint16_t argumentsOffset = (uint16_t)(context->Esp + 4);
  const uint32_t stackFar = (uint32_t)context->SegSs << 16 | argumentsOffset;
  MvRegisters16 registers = {0, 0, 0};
  int removed = -1;
  /* A call from a window procedure while this thread waits in the library keeps its own count. */
  const DWORD outerLockCount = releasedLockCount;
  GiveLockUp();
  /* The frame the routine may read: the stack segment's bytes from the arguments to its end. */
  DWORD limit;
  if (SegmentLimit((WORD)context->SegSs, &limit) && argumentsOffset <= limit) {
    removed = mv_call16(ordinal, MapSL(stackFar), limit - argumentsOffset + 1, &kHost16, &registers);
  }
  if (removed < 0) {
    const MvExport *routine = mv_export_by_ordinal(ordinal);
    FailInvalidPointer();
    removed = routine != NULL ? routine->argument_bytes : 0;
    memset(&registers, 0, sizeof registers);
  }
  TakeLock();
  releasedLockCount = outerLockCount;
  context->Eax = (context->Eax & 0xFFFF0000u) | registers.ax;
  context->Ebx = (context->Ebx & 0xFFFF0000u) | registers.bx;
  context->Edx = (context->Edx & 0xFFFF0000u) | registers.dx;
  context->Esp = (context->Esp & 0xFFFF0000u) | (uint16_t)(context->Esp + removed);
  memcpy(loadedSelectors, previousSelectors, sizeof previousSelectors);
}

/* One entry for each ordinal of the export file, each naming its ordinal. */
#define MERVANT_ENTRY(ordinal) \
  void WINAPI Mervant16Entry##ordinal(CONTEXT *context) { Call16(ordinal, context); }
#include "mervant16_entries.h"
