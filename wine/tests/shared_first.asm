; The first of two 16-bit programs in one Wine process, which share the library's state as the
; original's programs shared its data segment, and either runs while the other waits in the
; library: it stores a text, starts the second program with the text's far address on its command
; line, waits in DELAY while the second one runs, and ends; the second one reads the text through
; GETSTR after that. shared_first.out:
;   ok STORESTR
;   ok WINEXEC
;   ok SECOND_NOT_DONE_BEFORE_DELAY  (it was waiting in a DELAY of its own when WinExec returned)
;   ok SECOND_RAN_DURING_DELAY       (its outcome file was made while this one waited)
%include "ne.inc"
NE_PROGRAM "SHARED1", "The first of two programs sharing the library"
NE_MODULES KERNEL, MERVANT
%include "report.inc"
  CODE
start:
  REPORT_OPEN "shared_first.out"
  CASE_BEGIN "STORESTR"
  push ds
  push shared_text
  CALL_ORDINAL MERVANT, 44               ; STORESTR
  CASE_CALLED
  mov di, [kit_ax]
  mov es, [kit_dx]
  EXPECT_BYTES_AT_ES_DI shared_text, shared_text_end - shared_text
  CASE_END

  ; "shared_second.exe DDDDAAAA": the far address as eight hexadecimal digits.
  mov ax, [kit_dx]
  mov di, command_address
  call hex_word
  mov ax, [kit_ax]
  call hex_word
  CASE_BEGIN "WINEXEC"
  push ds
  push command_line
  push 1                                 ; SW_SHOWNORMAL
  CALL_ORDINAL KERNEL, 166               ; WinExec
  CASE_CALLED
  cmp word [kit_ax], 32                  ; 32 and above: started
  jae .started
  mov word [kit_what], kit_what_ax
  call kit_fail
.started:
  CASE_END

  ; The second program waits in its own DELAY now, which let this one go on: its outcome is not
  ; there yet.
  CASE_BEGIN "SECOND_NOT_DONE_BEFORE_DELAY"
  call second_outcome_exists
  CASE_CALLED
  EXPECT_WORD kit_ax, 0, kit_what_ax
  CASE_END
  push 0
  push 2500
  CALL_ORDINAL MERVANT, 1                ; DELAY
  CASE_BEGIN "SECOND_RAN_DURING_DELAY"
  call second_outcome_exists
  CASE_CALLED
  EXPECT_WORD kit_ax, 1, kit_what_ax
  CASE_END
  REPORT_CLOSE
  retf

; AX 1 if the second program's outcome file is there, else 0.
second_outcome_exists:
  push ds
  push second_outcome
  push 0                                 ; OF_READ
  CALL_ORDINAL KERNEL, 85                ; _lopen
  cmp ax, 0xFFFF
  je .missing
  push ax
  CALL_ORDINAL KERNEL, 81                ; _lclose
  mov ax, 1
  ret
.missing:
  xor ax, ax
  ret

; AX as four hexadecimal digits at DS:DI, DI moved past them.
hex_word:
  mov cx, 4
.digit:
  rol ax, 4
  mov si, ax
  and si, 15
  mov dl, [kit_digits + si]
  mov [di], dl
  inc di
  loop .digit
  ret

  DATA
shared_text: COUNTED 'geteilt zwischen den Programmen'
shared_text_end:
command_line: db 'shared_second.exe '
command_address: db '00000000', 0
second_outcome: db 'shared_second.out', 0
NE_END
