; A 16-bit program with a window of its own and its own message loop, as the old programs were:
; from its window procedure it asks JANEIN, then shows GAUGEWINDOW and waits in DELAY, then waits
; for a program it starts with WAITEXEC. A timer invalidates its window every 100 ms, so that its
; paint handler must run while the library waits; window.out tells how often it ran during each
; wait, whether the window was disabled while the box was open, the answer and WAITEXEC's result:
;   answer=0001 disabled=0001 enabled_after=0001 paints_box=000a paints_delay=000f
;   enabled_under_question=0000 waitexec=0000 paints_waitexec=000a
; While the question is open, the timer shows a box of its own once (MELDEWINDOW inside JANEIN),
; and enabled_under_question tells whether the window was enabled once that box was closed.
%include "ne.inc"
NE_PROGRAM "WINDOW", "A program with its own window"
NE_MODULES KERNEL, USER, GDI, MERVANT
NE_IMPORT_NAME USER, REGISTERCLASS
NE_IMPORT_NAME USER, CREATEWINDOW
NE_IMPORT_NAME USER, SHOWWINDOW
NE_IMPORT_NAME USER, UPDATEWINDOW
NE_IMPORT_NAME USER, SETTIMER
NE_IMPORT_NAME USER, KILLTIMER
NE_IMPORT_NAME USER, POSTMESSAGE
NE_IMPORT_NAME USER, GETMESSAGE
NE_IMPORT_NAME USER, TRANSLATEMESSAGE
NE_IMPORT_NAME USER, DISPATCHMESSAGE
NE_IMPORT_NAME USER, DEFWINDOWPROC
NE_IMPORT_NAME USER, BEGINPAINT
NE_IMPORT_NAME USER, ENDPAINT
NE_IMPORT_NAME USER, INVALIDATERECT
NE_IMPORT_NAME USER, ISWINDOWENABLED
NE_IMPORT_NAME USER, POSTQUITMESSAGE
NE_IMPORT_NAME USER, DESTROYWINDOW
NE_IMPORT_NAME USER, LOADCURSOR
NE_IMPORT_NAME GDI, TEXTOUT
%include "report.inc"

WM_DESTROY equ 0x0002
WM_PAINT equ 0x000F
WM_TIMER equ 0x0113
WM_USER equ 0x0400

  CODE
start:
  mov [instance], di
  REPORT_OPEN "window.out"
  mov word [class_procedure], window_procedure
  mov [class_procedure + 2], cs
  mov [class_name_segment], ds
  mov ax, [instance]
  mov [class_instance], ax
  push 0
  push 0
  push 32512                             ; IDC_ARROW
  CALL_NAME USER, LOADCURSOR
  mov [class_cursor], ax
  push ds
  push window_class
  CALL_NAME USER, REGISTERCLASS

  push ds
  push class_name
  push ds
  push window_title
  push 0x10CF                            ; WS_OVERLAPPEDWINDOW | WS_VISIBLE
  push 0
  push 200                               ; x, y, width, height: the boxes come in the middle
  push 220
  push 880
  push 560
  push 0                                 ; no parent, no menu
  push 0
  push word [instance]
  push 0
  push 0
  CALL_NAME USER, CREATEWINDOW
  mov [window], ax
  push ax
  push 1                                 ; SW_SHOWNORMAL
  CALL_NAME USER, SHOWWINDOW
  push word [window]
  CALL_NAME USER, UPDATEWINDOW
  push word [window]
  push 1
  push 100
  push 0
  push 0
  CALL_NAME USER, SETTIMER
  ; The calls into the library come from the window procedure, as a button's would.
  push word [window]
  push WM_USER
  push 0
  push 0
  push 0
  CALL_NAME USER, POSTMESSAGE

message_loop:
  push ds
  push message
  push 0
  push 0
  push 0
  CALL_NAME USER, GETMESSAGE
  or ax, ax
  jz .done
  push ds
  push message
  CALL_NAME USER, TRANSLATEMESSAGE
  push ds
  push message
  CALL_NAME USER, DISPATCHMESSAGE
  jmp message_loop
.done:
  mov si, answer_is
  call kit_write_counted
  mov ax, [answer]
  call kit_write_hex
  mov si, disabled_is
  call kit_write_counted
  mov ax, [seen_disabled]
  call kit_write_hex
  mov si, enabled_is
  call kit_write_counted
  mov ax, [enabled_after]
  call kit_write_hex
  mov si, paints_box_is
  call kit_write_counted
  mov ax, [paints_box]
  call kit_write_hex
  mov si, paints_delay_is
  call kit_write_counted
  mov ax, [paints_delay]
  call kit_write_hex
  mov si, under_question_is
  call kit_write_counted
  mov ax, [enabled_under_question]
  call kit_write_hex
  mov si, started_is
  call kit_write_counted
  mov ax, [started]
  call kit_write_hex
  mov si, paints_program_is
  call kit_write_counted
  mov ax, [paints_program]
  call kit_write_hex
  REPORT_TEXT kit_newline
  REPORT_CLOSE
  retf

; LRESULT FAR PASCAL window_procedure(HWND, UINT, WPARAM, LPARAM); DS is the stack's segment.
window_procedure:
  push bp
  mov bp, sp
  push ds
  push si
  push di
  mov ax, ss
  mov ds, ax
  mov ax, [bp + 12]
  cmp ax, WM_PAINT
  je .paint
  cmp ax, WM_TIMER
  je .timer
  cmp ax, WM_USER
  je .ask
  cmp ax, WM_DESTROY
  je .destroy
  push word [bp + 14]
  push word [bp + 12]
  push word [bp + 10]
  push word [bp + 8]
  push word [bp + 6]
  CALL_NAME USER, DEFWINDOWPROC
  jmp .return

.paint:
  inc word [paint_count]
  push word [bp + 14]
  push ds
  push paint
  CALL_NAME USER, BEGINPAINT
  mov [device], ax
  push ax
  push 24
  push 24
  push ds
  push painted_text + 1
  xor ah, ah
  mov al, [painted_text]
  push ax
  CALL_NAME GDI, TEXTOUT
  mov ax, [paint_count]                  ; the count, as four hexadecimal digits
  call hex_digits
  push word [device]
  push 24
  push 48
  push ds
  push count_text
  push 4
  CALL_NAME GDI, TEXTOUT
  push word [bp + 14]
  push ds
  push paint
  CALL_NAME USER, ENDPAINT
  jmp .zero

.timer:
  push word [bp + 14]
  CALL_NAME USER, ISWINDOWENABLED
  or ax, ax
  jnz .enabled
  mov word [seen_disabled], 1
.enabled:
  ; Once while the question is open, a box of its own from here: closing it must leave the
  ; window disabled, as the question is still open.
  cmp word [asking], 0
  je .invalidate
  cmp word [inner_shown], 0
  jne .invalidate
  mov word [inner_shown], 1
  CALL_ORDINAL_WITH MERVANT, 2, ds, empty_text, ds, inner_text, ds, empty_text   ; MELDEWINDOW
  push word [bp + 14]
  CALL_NAME USER, ISWINDOWENABLED
  mov [enabled_under_question], ax
.invalidate:
  push word [bp + 14]
  push 0
  push 0
  push 0
  CALL_NAME USER, INVALIDATERECT
  jmp .zero

.ask:
  mov ax, [paint_count]
  mov [paints_before], ax
  mov word [asking], 1
  CALL_ORDINAL_WITH MERVANT, 11, ds, question, ds, question_detail    ; JANEIN
  xor ah, ah
  mov [answer], ax
  mov word [asking], 0
  mov ax, [paint_count]
  sub ax, [paints_before]
  mov [paints_box], ax
  push word [window]
  CALL_NAME USER, ISWINDOWENABLED
  mov [enabled_after], ax

  mov ax, [paint_count]
  mov [paints_before], ax
  CALL_ORDINAL_WITH MERVANT, 8, ds, gauge_text, 60                  ; GAUGEWINDOW
  CALL_ORDINAL_WITH MERVANT, 1, 0, 1500                              ; DELAY
  CALL_ORDINAL MERVANT, 9                ; CLOSEGAUGE
  mov ax, [paint_count]
  sub ax, [paints_before]
  mov [paints_delay], ax

  mov ax, [paint_count]
  mov [paints_before], ax
  CALL_ORDINAL_WITH MERVANT, 10, ds, command_line, 1                 ; WAITEXEC, SW_SHOWNORMAL
  mov [started], ax
  mov ax, [paint_count]
  sub ax, [paints_before]
  mov [paints_program], ax

  push word [window]
  push 1
  CALL_NAME USER, KILLTIMER
  push word [window]
  CALL_NAME USER, DESTROYWINDOW
  jmp .zero

.destroy:
  push 0
  CALL_NAME USER, POSTQUITMESSAGE
.zero:
  xor ax, ax
  xor dx, dx
.return:
  pop di
  pop si
  pop ds
  pop bp
  retf 10

; AX as four hexadecimal digits in count_text.
hex_digits:
  mov bx, count_text + 3
  mov cx, 4
.digit:
  mov si, ax
  and si, 15
  mov dl, [kit_digits + si]
  mov [bx], dl
  dec bx
  shr ax, 4
  loop .digit
  ret

  DATA
instance: dw 0
window: dw 0
device: dw 0
paint_count: dw 0
paints_before: dw 0
paints_box: dw 0
paints_delay: dw 0
paints_program: dw 0
started: dw 0
asking: dw 0
inner_shown: dw 0
enabled_under_question: dw 0xFFFF
answer: dw 0
seen_disabled: dw 0
enabled_after: dw 0
window_class:
  dw 3                                   ; CS_HREDRAW | CS_VREDRAW
class_procedure: dd 0
  dw 0, 0
class_instance: dw 0
  dw 0                                   ; no icon
class_cursor: dw 0
  dw 6                                   ; COLOR_WINDOW + 1
  dd 0                                   ; no menu
  dw class_name
class_name_segment: dw 0
class_name: db 'MervantWindowTest', 0
window_title: db 'Auftragsverwaltung 3.1', 0
message: times 18 db 0
paint: times 32 db 0
painted_text: COUNTED 'Das alte Programm malt sich neu, Nr.'
count_text: db '0000'
question: COUNTED 'Soll der Auftrag gebucht werden?'
question_detail: db 0
gauge_text: COUNTED 'Buchung l', 0xE4, 'uft ...'
answer_is: COUNTED 'answer='
disabled_is: COUNTED ' disabled='
enabled_is: COUNTED ' enabled_after='
paints_box_is: COUNTED ' paints_box='
paints_delay_is: COUNTED ' paints_delay='
started_is: COUNTED ' waitexec='
under_question_is: COUNTED ' enabled_under_question='
inner_text: COUNTED 'Zwischendurch eine Meldung'
empty_text: db 0
paints_program_is: COUNTED ' paints_waitexec='
command_line: db 'sleep 1', 0
NE_END
