; The second of two 16-bit programs sharing the library (see shared_first.asm): it waits a second
; in DELAY, makes its outcome file, waits 2.5 seconds more, by when the first one has ended, and
; reads the text the first one stored, through the far address on its command line.
; shared_second.out:
;   ok GETSTR
%include "ne.inc"
NE_PROGRAM "SHARED2", "The second of two programs sharing the library"
NE_MODULES KERNEL, MERVANT
%include "report.inc"
  CODE
start:
  ; The command line's text from the program's PSP (in ES on entry), at 81h: blanks, then eight
  ; hexadecimal digits, the segment's four first.
  mov si, 0x81
.blank:
  cmp byte [es:si], ' '
  jne .digits
  inc si
  jmp .blank
.digits:
  xor dx, dx
  xor bx, bx
  mov cx, 8
.next:
  mov al, [es:si]
  inc si
  sub al, '0'
  cmp al, 9
  jbe .value
  sub al, 'a' - '0' - 10
.value:
  shl bx, 1
  rcl dx, 1
  shl bx, 1
  rcl dx, 1
  shl bx, 1
  rcl dx, 1
  shl bx, 1
  rcl dx, 1
  or bl, al
  loop .next
  mov [shared_reference], bx
  mov [shared_reference + 2], dx
  ; A wait of its own first: the first program goes on meanwhile, out of WinExec and into its DELAY.
  push 0
  push 1000
  CALL_ORDINAL MERVANT, 1                ; DELAY
  REPORT_OPEN "shared_second.out"
  ; Then long enough for the first program to have ended: the text it stored is still there.
  push 0
  push 2500
  CALL_ORDINAL MERVANT, 1                ; DELAY
  CASE_BEGIN "GETSTR"
  push ds
  push result
  push word [shared_reference + 2]
  push word [shared_reference]
  CALL_ORDINAL MERVANT, 47               ; GETSTR
  add sp, 4
  CASE_CALLED
  push ds
  pop es
  mov di, result
  EXPECT_BYTES_AT_ES_DI expected, expected_end - expected
  CASE_END
  REPORT_CLOSE
  retf

  DATA
shared_reference: dd 0
result: times 256 db 0
expected: COUNTED 'geteilt zwischen den Programmen'
expected_end:
NE_END
