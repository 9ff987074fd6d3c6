; The cost of a call from a 16-bit program: 1000000 calls each of KERNEL's lstrlen on an 18-character
; text, of MERVANT's BACKPOS looking for a character the same text does not hold (both read every
; character) and of MIN (the call alone), timed with USER's GetTickCount. call_cost.out:
;   calls=1000000 lstrlen_ms=0140 backpos_ms=0177 min_ms=0140     (milliseconds in hexadecimal)
%include "ne.inc"
NE_PROGRAM "COST", "The cost of a call"
NE_MODULES KERNEL, USER, MERVANT
NE_IMPORT_NAME USER, GETTICKCOUNT
%include "report.inc"

OUTER equ 20
INNER equ 50000

; TIME label, body: runs the body OUTER × INNER times and keeps the milliseconds in label.
%macro TIME 1-2+
  CALL_NAME USER, GETTICKCOUNT
  mov [start_ticks], ax
  mov word [outer], OUTER
%%outer:
  mov cx, INNER
%%inner:
  push cx
  %2
  pop cx
  loop %%inner
  dec word [outer]
  jnz %%outer
  CALL_NAME USER, GETTICKCOUNT
  sub ax, [start_ticks]
  mov [%1], ax
%endmacro

  CODE
start:
  REPORT_OPEN "call_cost.out"
  TIME lstrlen_ms, call lstrlen_once
  TIME backpos_ms, call backpos_once
  TIME min_ms, call min_once
  REPORT_TEXT calls_is
  mov si, lstrlen_is
  call kit_write_counted
  mov ax, [lstrlen_ms]
  call kit_write_hex
  mov si, backpos_is
  call kit_write_counted
  mov ax, [backpos_ms]
  call kit_write_hex
  mov si, min_is
  call kit_write_counted
  mov ax, [min_ms]
  call kit_write_hex
  REPORT_TEXT kit_newline
  REPORT_CLOSE
  retf

lstrlen_once:
  push ds
  push zero_text
  CALL_ORDINAL KERNEL, 90                ; lstrlen
  ret
backpos_once:
  push '#'
  push ds
  push counted_text
  CALL_ORDINAL MERVANT, 22               ; BACKPOS
  ret
min_once:
  push 0
  push 5
  push 0
  push 3
  CALL_ORDINAL MERVANT, 41               ; MIN
  ret

  DATA
start_ticks: dw 0
outer: dw 0
lstrlen_ms: dw 0
backpos_ms: dw 0
min_ms: dw 0
zero_text: db 'Auftragsverwaltung', 0
counted_text: COUNTED 'Auftragsverwaltung'
calls_is: COUNTED 'calls=1000000'
lstrlen_is: COUNTED ' lstrlen_ms='
backpos_is: COUNTED ' backpos_ms='
min_is: COUNTED ' min_ms='
NE_END
