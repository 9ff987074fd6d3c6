; A 16-bit program that passes MERVANT a far pointer beyond the end of its data segment, after
; one good call. The library's failure handler ends it with exit status 1; after.out is never made.
%include "ne.inc"
NE_PROGRAM "BADPTR", "A far pointer into no memory of the program"
NE_MODULES KERNEL, MERVANT
%include "report.inc"
  CODE
start:
  REPORT_OPEN "before.out"
  CASE_BEGIN "UPSTR"
  push ds
  push result
  push ds
  push text
  CALL_ORDINAL MERVANT, 23
  add sp, 4
  CASE_CALLED
  push ds
  pop es
  mov di, result
  EXPECT_BYTES_AT_ES_DI expected, 4
  CASE_END
  REPORT_CLOSE

  push ds
  push result
  push ds
  push 0xFFF0                            ; far beyond the segment's end
  CALL_ORDINAL MERVANT, 23
  add sp, 4
  REPORT_OPEN "after.out"
  REPORT_CLOSE
  retf
  DATA
result: times 256 db 0
text: db 3, 'abc'
expected: db 3, 'ABC'
NE_END
