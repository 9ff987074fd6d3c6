{ MERVANT for Free Pascal and Lazarus: every routine of libmervant under its own name, with the
  parameter types the host programs declared, so that a ported host needs only `uses mervant;`.

    WriteLn(DATESTR(STRDATE(' 24.12.96 ')));          24.12.96
    WriteLn(FORMDEZSTR(STRDEZ('1234.5'), 12, 2));     '    1.234,50'

  Texts are ShortStrings of the Windows character set (Windows-1252). The unit links the shared
  library by the name 'mervant' (libmervant.so); compile a host with this file's directory on the
  unit path (-Fu) and, for a library outside the linker's search path, -Fl and an rpath. }
unit mervant;

{$mode objfpc}
{$H-}
{$packrecords c}

interface

const
  MervantLibrary = 'mervant';

type
  { The six-byte real of the old records, laid out byte for byte as Free Pascal's real48 and the
    original's Real: byte 0 the exponent biased by 129 (0: the value is zero), bytes 1-5 the 39
    fraction bits, least significant first, and the sign in the top bit of byte 5. As a packed
    record it crosses a cdecl call as C's six-byte struct does, which real48 (an array) does not. }
  TReal48Bytes = array[0..5] of Byte;
  Real48 = packed record
    Bytes: TReal48Bytes;
  end;
  PReal48 = ^Real48;

  { A text kept on the library's heap: a block laid out as a ShortString of exactly its length,
    to be read (Ref^) but never written or lengthened; nil stands for the empty text. }
  PStoredStr = PShortString;

{ Text routines. A text by value is passed as a pointer to the caller's string, which the library
  copies before it looks at it; a text result is written straight into the caller's result.
  By-reference strings (STRIP, RSTRIP, NOSPACE) are changed in place: a `var` string of any
  declared length, whose capacity travels with it, so that nothing is written beyond it.
  Characters, booleans and 8-bit widths travel in a 16-bit slot. }

function RSTRIP(var S: OpenString): ShortString;
function SPDEL(const S: ShortString): ShortString;
function DELSPACE(const S: ShortString): ShortString;
function STRIP(var S: OpenString): ShortString;
function NOSPACE(var S: OpenString): ShortString;

function UPSTR(const S: ShortString): ShortString;
function DOWNSTR(const S: ShortString): ShortString;
function LOWSERCASE(const S: ShortString): ShortString;
function UPGANS(const S: ShortString): ShortString;
function EXGANS(const S: ShortString): ShortString;

function SPACE(Count: SmallInt): ShortString;
function STROF(Ch: Char; Count: Byte): ShortString;
function F(const S: ShortString; Width: Byte): ShortString;
function LEFT(const S: ShortString; Width: Byte): ShortString;
function RIGHT(const S: ShortString; Width: SmallInt): ShortString;
function RIGHTNULL(const S: ShortString; Width: Byte): ShortString;
function CENTBLEN(const S: ShortString; Width: Byte): ShortString;

function BOOLSTR(Flag: Boolean): ShortString;
function BACKPOS(Ch: Char; const S: ShortString): Byte;
function CPOS(const Sub, S: ShortString): Byte;
function HEX(Value: LongInt): ShortString;
function MIN(A, B: LongInt): LongInt;
function STRING_ANSI2OEM(Convert: Boolean; const S: ShortString): ShortString;
function STRING_OEM2ANSI(Convert: Boolean; const S: ShortString): ShortString;
function ZEROSTRTOSTR(Source: PChar): ShortString;
function DEFEXT(const Name, Ext: ShortString): ShortString;

{ Heap-stored texts: references are plain pointers; REMSTR and CHANGESTR write the caller's
  reference variable. }

function STORESTR(const S: ShortString): PStoredStr;
function REMSTR(var Ref: PStoredStr): PStoredStr;
function CHANGESTR(var Ref: PStoredStr; const S: ShortString): PStoredStr;
function GETSTR(Ref: PStoredStr): ShortString;

{ Numbers: 32-bit integers as LongInt, reals as the six-byte Real48 by value, in and out.
  STRINT and STRDEZ leave the position of the first rejected character in LastValError. }

function INTSTR(Value: LongInt): ShortString;
function FORMINTSTR(Value: LongInt; Width: Word): ShortString;
function STRINT(const S: ShortString): LongInt;
function STRDEZ(const S: ShortString): Real48;
function DEZSTR(Value: Real48): ShortString;
function RUNDEN(Value: Real48; Decimals: Byte): Real48;
function FORMDEZSTR(Value: Real48; Width, Decimals: Byte): ShortString;
function SIMPLEFORMDEZSTR(Value: Real48; Width, Decimals: Byte): ShortString;

{ Dates: day numbers (days since 1 March 1988) and seconds as LongInt, except SPLITDATE's
  16-bit day number; by-reference results as `var` variables. }

function DATEPACK(Day, Month, Year: SmallInt): LongInt;
procedure SPLITDATE(N: SmallInt; var Day, Month, Year: Word);
function SDATESTR(N: LongInt): ShortString;
function DATESTR(N: LongInt): ShortString;
function TIMESTR(Seconds: LongInt): ShortString;
function STRDATE(const S: ShortString): LongInt;
procedure GETSYSZEIT(var Date, Seconds: LongInt);

{ Files: names as ShortStrings in the Windows character set; a missing file or a failed copy is
  told in an error box. }

function EXIST(const Name: ShortString): Boolean;
procedure FILE_DEL(const Name: ShortString);
function FILE_COPY(const Source, Destination: ShortString): Boolean;
function FILE_SIZE(const Name: ShortString): LongInt;

{ The Open and Save As dialogs, modal: zero-terminated texts in the Windows character set; Filter
  is the list of description and pattern pairs ended by an empty text (nil: every file), Caption
  nil gives the dialog's own. Answer, a buffer of 256 bytes, receives the chosen absolute path,
  zero-terminated, then zeros; True when a name was chosen. Owner is not used. }

function DOFILEOPEN(Owner: Word; Answer, Directory, Filter, Caption: PChar): Boolean;
function DOFILESAVE(Owner: Word; Answer, Directory, Filter, Caption: PChar): Boolean;

{ Message boxes: modal, each returns when the user has closed it. }

procedure MELDEWINDOW(const Spare, Text, Detail: ShortString);
procedure ERRORWINDOW(const Text, Detail: ShortString);
procedure SERRORWINDOW(const Text, Detail: ShortString);
function JANEIN(const Question, Detail: ShortString): Boolean;

{ The wait and gauge windows: modeless, one of each, painted before the call returns, open until
  closed; the hourglass cursor while one is open. The password prompt: modal, true for OK on an
  entry equal to Expected but for the case of a-z. }

procedure WAITWINDOW(const Text, Detail: ShortString);
procedure WWAITWINDOW(const First, Second, Third: ShortString);
procedure CLOSEWAIT;
procedure GAUGEWINDOW(const Text: ShortString; Progress: SmallInt);
procedure CLOSEGAUGE;
function PASSWORD(const Expected: ShortString): Boolean;

{ Program launch and pacing: both serve the host's queue (mv_set_host) while they wait. WAITEXEC
  starts the program the zero-terminated command line names, without a shell, and returns 0 once
  no copy of it runs, or after one error box the reason it could not be started (below 32, never
  0); the show mode is ignored. DELAY returns after the given milliseconds. }

function WAITEXEC(CommandLine: PChar; ShowMode: Word): SmallInt;
procedure DELAY(Milliseconds: LongInt);

{ The exit entry: closes any open wait or gauge window; returns 1. }

function WEP(ExitKind: SmallInt): SmallInt;

{ Beyond the original. A failure that escapes a routine (a real beyond the six-byte range, the
  heap out of memory, a stored-text reference the heap never handed out) shows the
  "Anwendungsfehler" text and ends the program with exit status 1 under fmExit, the original's
  way and the default; under fmReturn the routine returns its empty result (empty text, 0,
  false, nil) and changes nothing else, and LastFailure names the failure. The mode holds for
  the whole program; LastFailure, like LastValError, is the calling thread's own. }

type
  TFailureMode = (fmExit, fmReturn);

{ Where this thread's last STRINT, STRDEZ or STRDATE stopped: the position of the first character
  rejected, 0 when the whole text was read. }
function LastValError: Word;
procedure SetFailureMode(Mode: TFailureMode);
{ The failure of this thread's last call, such as 'EOverflow: ...' (in UTF-8, as the library
  gives it); empty when that call did not fail. }
function LastFailure: ShortString;
{ The library's version, 'MAJOR.MINOR.PATCH'. }
function Version: ShortString;

{ Real48 and the float types. Every Real48 is a Double exactly; a Double or Extended becomes the
  Real48 the library itself would make: the top 40 bits of the significand, raised by one when the
  first bit dropped is set; zero below 2^-128; run-time error 205 (EOverflow with SysUtils) from
  2^127 - 2^86 up (what rounds to 2^127) and for infinities and NaN. The assignment operators do the same, so a Double
  can be passed where a Real48 is expected and a Real48 assigned to a Double. }

function Real48ToDouble(const R: Real48): Double;
function Real48ToExtended(const R: Real48): Extended;
function DoubleToReal48(X: Double): Real48;
function ExtendedToReal48(X: Extended): Real48;
{ Free Pascal's own real48 holds the same six bytes. }
function ToSystemReal48(const R: Real48): System.Real48;
function FromSystemReal48(const R: System.Real48): Real48;

operator := (const R: Real48): Double;
operator := (X: Double): Real48;
{$ifdef FPC_HAS_TYPE_EXTENDED}
operator := (const R: Real48): Extended;
operator := (X: Extended): Real48;
{$endif}

{ The export table, the host's services and the 16-bit call frame, as the C interface has them. }

type
  PMvExport = ^TMvExport;
  TMvExport = record
    Ordinal: Word;           { 1-63, 65 }
    Name: PChar;             { 'DELAY' ... }
    ArgumentBytes: Word;     { what the routine removes in the 16-bit frame }
    StringResult: Byte;      { 1: writes a ShortString into the caller's result buffer }
    Entry: CodePointer;      { the C function; cast to a cdecl procedural type to call it }
  end;

const
  MV_CURSOR_ARROW = 0;
  MV_CURSOR_WAIT = 1;
  { The toolkit that shows the windows (mv_set_toolkit). }
  MV_TOOLKIT_AUTO = 0;
  MV_TOOLKIT_DESKTOP = 1;
  MV_TOOLKIT_TERMINAL = 2;
  MV_TOOLKIT_NONE = 3;

type
  PMvHost = ^TMvHost;
  TMvHost = record
    Size: LongWord;          { SizeOf(TMvHost) }
    Context: Pointer;
    { Serves the host's queue once, without waiting: 0 empty, 1 served, 2 the quit request. }
    Pump: function(Context: Pointer; ExitCode: PLongInt): LongInt; cdecl;
    PostQuit: procedure(Context: Pointer; ExitCode: LongInt); cdecl;
    EnableWindows: procedure(Context: Pointer; Enabled: LongInt); cdecl;
    SetCursor: procedure(Context: Pointer; Cursor: LongInt); cdecl;
    { 1 and the key's state as GetKeyState gives it; 0: ask the display. }
    KeyState: function(Context: Pointer; VirtualKey: Word; State: PWord): LongInt; cdecl;
  end;

  PMvHost16 = ^TMvHost16;
  TMvHost16 = record
    Size: LongWord;          { SizeOf(TMvHost16) }
    Context: Pointer;
    Map: function(Context: Pointer; FarAddress: LongWord; Length: Word): PByte; cdecl;
    GlobalAlloc: function(Context: Pointer; Bytes: LongWord): LongWord; cdecl;
    GlobalFree: procedure(Context: Pointer; FarAddress: LongWord); cdecl;
  end;

  PMvRegisters16 = ^TMvRegisters16;
  TMvRegisters16 = record
    AX, BX, DX: Word;
  end;

function mv_exports(Count: PSizeUInt): PMvExport; cdecl; external MervantLibrary name 'mv_exports';
function mv_export_by_ordinal(Ordinal: Word): PMvExport; cdecl; external MervantLibrary name 'mv_export_by_ordinal';
function mv_export_by_name(Name: PChar): PMvExport; cdecl; external MervantLibrary name 'mv_export_by_name';
procedure mv_set_host(Host: PMvHost); cdecl; external MervantLibrary name 'mv_set_host';
{ Chooses the toolkit for the windows from now on; returns the one that will serve, -1 for an
  unknown value. }
function mv_set_toolkit(Toolkit: LongInt): LongInt; cdecl; external MervantLibrary name 'mv_set_toolkit';
{ Whole columns of Real48 in one call: Count reals Stride bytes apart to Doubles (NaN for an exponent
  byte 0 with other bytes set; returns how many), and Doubles to Real48 (returns Count, or the
  index of the first value beyond the range, where it stops). }
function mv_reals_to_doubles(Reals: PByte; Stride, Count: SizeUInt; Values: PDouble): SizeUInt; cdecl;
  external MervantLibrary name 'mv_reals_to_doubles';
function mv_doubles_to_reals(Values: PDouble; Count: SizeUInt; Reals: PReal48): SizeUInt; cdecl;
  external MervantLibrary name 'mv_doubles_to_reals';
function mv_call16(Ordinal: Word; Stack: PByte; StackBytes: SizeUInt; Host: PMvHost16;
  Registers: PMvRegisters16): LongInt; cdecl; external MervantLibrary name 'mv_call16';

implementation

{ The C entry points, parameter for parameter as the C interface declares them: the result
  buffer first, by-value texts as pointers, by-reference texts as pointer and capacity, 8-bit
  values in a Word. }

procedure C_RSTRIP(Dest, S: PShortString; Capacity: Word); cdecl; external MervantLibrary name 'RSTRIP';
procedure C_SPDEL(Dest, S: PShortString); cdecl; external MervantLibrary name 'SPDEL';
procedure C_DELSPACE(Dest, S: PShortString); cdecl; external MervantLibrary name 'DELSPACE';
procedure C_STRIP(Dest, S: PShortString; Capacity: Word); cdecl; external MervantLibrary name 'STRIP';
procedure C_NOSPACE(Dest, S: PShortString; Capacity: Word); cdecl; external MervantLibrary name 'NOSPACE';
procedure C_UPSTR(Dest, S: PShortString); cdecl; external MervantLibrary name 'UPSTR';
procedure C_DOWNSTR(Dest, S: PShortString); cdecl; external MervantLibrary name 'DOWNSTR';
procedure C_LOWSERCASE(Dest, S: PShortString); cdecl; external MervantLibrary name 'LOWSERCASE';
procedure C_UPGANS(Dest, S: PShortString); cdecl; external MervantLibrary name 'UPGANS';
procedure C_EXGANS(Dest, S: PShortString); cdecl; external MervantLibrary name 'EXGANS';
procedure C_SPACE(Dest: PShortString; Count: SmallInt); cdecl; external MervantLibrary name 'SPACE';
procedure C_STROF(Dest: PShortString; Ch, Count: Word); cdecl; external MervantLibrary name 'STROF';
procedure C_F(Dest, S: PShortString; Width: Word); cdecl; external MervantLibrary name 'F';
procedure C_LEFT(Dest, S: PShortString; Width: Word); cdecl; external MervantLibrary name 'LEFT';
procedure C_RIGHT(Dest, S: PShortString; Width: SmallInt); cdecl; external MervantLibrary name 'RIGHT';
procedure C_RIGHTNULL(Dest, S: PShortString; Width: Word); cdecl; external MervantLibrary name 'RIGHTNULL';
procedure C_CENTBLEN(Dest, S: PShortString; Width: Word); cdecl; external MervantLibrary name 'CENTBLEN';
procedure C_BOOLSTR(Dest: PShortString; Flag: Word); cdecl; external MervantLibrary name 'BOOLSTR';
function C_BACKPOS(Ch: Word; S: PShortString): Byte; cdecl; external MervantLibrary name 'BACKPOS';
function C_CPOS(Sub, S: PShortString): Byte; cdecl; external MervantLibrary name 'CPOS';
procedure C_HEX(Dest: PShortString; Value: LongInt); cdecl; external MervantLibrary name 'HEX';
function C_MIN(A, B: LongInt): LongInt; cdecl; external MervantLibrary name 'MIN';
procedure C_STRING_ANSI2OEM(Dest: PShortString; Convert: Word; S: PShortString); cdecl;
  external MervantLibrary name 'STRING_ANSI2OEM';
procedure C_STRING_OEM2ANSI(Dest: PShortString; Convert: Word; S: PShortString); cdecl;
  external MervantLibrary name 'STRING_OEM2ANSI';
procedure C_ZEROSTRTOSTR(Dest: PShortString; Source: PChar); cdecl; external MervantLibrary name 'ZEROSTRTOSTR';
procedure C_DEFEXT(Dest, Name, Ext: PShortString); cdecl; external MervantLibrary name 'DEFEXT';

function C_STORESTR(S: PShortString): PStoredStr; cdecl; external MervantLibrary name 'STORESTR';
function C_REMSTR(var Ref: PStoredStr): PStoredStr; cdecl; external MervantLibrary name 'REMSTR';
function C_CHANGESTR(var Ref: PStoredStr; S: PShortString): PStoredStr; cdecl; external MervantLibrary name 'CHANGESTR';
procedure C_GETSTR(Dest: PShortString; Ref: PStoredStr); cdecl; external MervantLibrary name 'GETSTR';

procedure C_INTSTR(Dest: PShortString; Value: LongInt); cdecl; external MervantLibrary name 'INTSTR';
procedure C_FORMINTSTR(Dest: PShortString; Value: LongInt; Width: Word); cdecl; external MervantLibrary name 'FORMINTSTR';
function C_STRINT(S: PShortString): LongInt; cdecl; external MervantLibrary name 'STRINT';
function C_STRDEZ(S: PShortString): Real48; cdecl; external MervantLibrary name 'STRDEZ';
procedure C_DEZSTR(Dest: PShortString; Value: Real48); cdecl; external MervantLibrary name 'DEZSTR';
function C_RUNDEN(Value: Real48; Decimals: Word): Real48; cdecl; external MervantLibrary name 'RUNDEN';
procedure C_FORMDEZSTR(Dest: PShortString; Value: Real48; Width, Decimals: Word); cdecl;
  external MervantLibrary name 'FORMDEZSTR';
procedure C_SIMPLEFORMDEZSTR(Dest: PShortString; Value: Real48; Width, Decimals: Word); cdecl;
  external MervantLibrary name 'SIMPLEFORMDEZSTR';

function C_DATEPACK(Day, Month, Year: SmallInt): LongInt; cdecl; external MervantLibrary name 'DATEPACK';
procedure C_SPLITDATE(N: SmallInt; Day, Month, Year: PWord); cdecl; external MervantLibrary name 'SPLITDATE';
procedure C_SDATESTR(Dest: PShortString; N: LongInt); cdecl; external MervantLibrary name 'SDATESTR';
procedure C_DATESTR(Dest: PShortString; N: LongInt); cdecl; external MervantLibrary name 'DATESTR';
procedure C_TIMESTR(Dest: PShortString; Seconds: LongInt); cdecl; external MervantLibrary name 'TIMESTR';
function C_STRDATE(S: PShortString): LongInt; cdecl; external MervantLibrary name 'STRDATE';
procedure C_GETSYSZEIT(Date, Seconds: PLongInt); cdecl; external MervantLibrary name 'GETSYSZEIT';

function C_EXIST(Name: PShortString): Byte; cdecl; external MervantLibrary name 'EXIST';
procedure C_FILE_DEL(Name: PShortString); cdecl; external MervantLibrary name 'FILE_DEL';
function C_FILE_COPY(Source, Destination: PShortString): Byte; cdecl; external MervantLibrary name 'FILE_COPY';
function C_FILE_SIZE(Name: PShortString): LongInt; cdecl; external MervantLibrary name 'FILE_SIZE';
function C_DOFILEOPEN(Owner: Word; Answer, Directory, Filter, Caption: PChar): Byte; cdecl;
  external MervantLibrary name 'DOFILEOPEN';
function C_DOFILESAVE(Owner: Word; Answer, Directory, Filter, Caption: PChar): Byte; cdecl;
  external MervantLibrary name 'DOFILESAVE';

procedure C_MELDEWINDOW(Spare, Text, Detail: PShortString); cdecl; external MervantLibrary name 'MELDEWINDOW';
procedure C_ERRORWINDOW(Text, Detail: PShortString); cdecl; external MervantLibrary name 'ERRORWINDOW';
procedure C_SERRORWINDOW(Text, Detail: PShortString); cdecl; external MervantLibrary name 'SERRORWINDOW';
function C_JANEIN(Question, Detail: PShortString): Byte; cdecl; external MervantLibrary name 'JANEIN';
procedure C_WAITWINDOW(Text, Detail: PShortString); cdecl; external MervantLibrary name 'WAITWINDOW';
procedure C_WWAITWINDOW(First, Second, Third: PShortString); cdecl; external MervantLibrary name 'WWAITWINDOW';
procedure C_CLOSEWAIT; cdecl; external MervantLibrary name 'CLOSEWAIT';
procedure C_GAUGEWINDOW(Text: PShortString; Progress: SmallInt); cdecl; external MervantLibrary name 'GAUGEWINDOW';
procedure C_CLOSEGAUGE; cdecl; external MervantLibrary name 'CLOSEGAUGE';
function C_PASSWORD(Expected: PShortString): Byte; cdecl; external MervantLibrary name 'PASSWORD';

function C_WAITEXEC(CommandLine: PChar; ShowMode: Word): SmallInt; cdecl; external MervantLibrary name 'WAITEXEC';
procedure C_DELAY(Milliseconds: LongInt); cdecl; external MervantLibrary name 'DELAY';

function C_WEP(ExitKind: SmallInt): SmallInt; cdecl; external MervantLibrary name 'WEP';

function C_LastValError: Word; cdecl; external MervantLibrary name 'mv_last_val_error';
procedure C_SetFailureMode(Mode: LongInt); cdecl; external MervantLibrary name 'mv_set_failure_mode';
function C_LastFailure: PChar; cdecl; external MervantLibrary name 'mv_last_failure';
function C_Version: PChar; cdecl; external MervantLibrary name 'mv_version';

{ The Pascal forms. High(S) of an open string is the declared length of the caller's variable. }

function RSTRIP(var S: OpenString): ShortString;
begin
  C_RSTRIP(@Result, @S, High(S));
end;

function SPDEL(const S: ShortString): ShortString;
begin
  C_SPDEL(@Result, @S);
end;

function DELSPACE(const S: ShortString): ShortString;
begin
  C_DELSPACE(@Result, @S);
end;

function STRIP(var S: OpenString): ShortString;
begin
  C_STRIP(@Result, @S, High(S));
end;

function NOSPACE(var S: OpenString): ShortString;
begin
  C_NOSPACE(@Result, @S, High(S));
end;

function UPSTR(const S: ShortString): ShortString;
begin
  C_UPSTR(@Result, @S);
end;

function DOWNSTR(const S: ShortString): ShortString;
begin
  C_DOWNSTR(@Result, @S);
end;

function LOWSERCASE(const S: ShortString): ShortString;
begin
  C_LOWSERCASE(@Result, @S);
end;

function UPGANS(const S: ShortString): ShortString;
begin
  C_UPGANS(@Result, @S);
end;

function EXGANS(const S: ShortString): ShortString;
begin
  C_EXGANS(@Result, @S);
end;

function SPACE(Count: SmallInt): ShortString;
begin
  C_SPACE(@Result, Count);
end;

function STROF(Ch: Char; Count: Byte): ShortString;
begin
  C_STROF(@Result, Ord(Ch), Count);
end;

function F(const S: ShortString; Width: Byte): ShortString;
begin
  C_F(@Result, @S, Width);
end;

function LEFT(const S: ShortString; Width: Byte): ShortString;
begin
  C_LEFT(@Result, @S, Width);
end;

function RIGHT(const S: ShortString; Width: SmallInt): ShortString;
begin
  C_RIGHT(@Result, @S, Width);
end;

function RIGHTNULL(const S: ShortString; Width: Byte): ShortString;
begin
  C_RIGHTNULL(@Result, @S, Width);
end;

function CENTBLEN(const S: ShortString; Width: Byte): ShortString;
begin
  C_CENTBLEN(@Result, @S, Width);
end;

function BOOLSTR(Flag: Boolean): ShortString;
begin
  C_BOOLSTR(@Result, Ord(Flag));
end;

function BACKPOS(Ch: Char; const S: ShortString): Byte;
begin
  Result := C_BACKPOS(Ord(Ch), @S);
end;

function CPOS(const Sub, S: ShortString): Byte;
begin
  Result := C_CPOS(@Sub, @S);
end;

function HEX(Value: LongInt): ShortString;
begin
  C_HEX(@Result, Value);
end;

function MIN(A, B: LongInt): LongInt;
begin
  Result := C_MIN(A, B);
end;

function STRING_ANSI2OEM(Convert: Boolean; const S: ShortString): ShortString;
begin
  C_STRING_ANSI2OEM(@Result, Ord(Convert), @S);
end;

function STRING_OEM2ANSI(Convert: Boolean; const S: ShortString): ShortString;
begin
  C_STRING_OEM2ANSI(@Result, Ord(Convert), @S);
end;

function ZEROSTRTOSTR(Source: PChar): ShortString;
begin
  C_ZEROSTRTOSTR(@Result, Source);
end;

function DEFEXT(const Name, Ext: ShortString): ShortString;
begin
  C_DEFEXT(@Result, @Name, @Ext);
end;

function STORESTR(const S: ShortString): PStoredStr;
begin
  Result := C_STORESTR(@S);
end;

function REMSTR(var Ref: PStoredStr): PStoredStr;
begin
  Result := C_REMSTR(Ref);
end;

function CHANGESTR(var Ref: PStoredStr; const S: ShortString): PStoredStr;
begin
  Result := C_CHANGESTR(Ref, @S);
end;

function GETSTR(Ref: PStoredStr): ShortString;
begin
  C_GETSTR(@Result, Ref);
end;

function INTSTR(Value: LongInt): ShortString;
begin
  C_INTSTR(@Result, Value);
end;

function FORMINTSTR(Value: LongInt; Width: Word): ShortString;
begin
  C_FORMINTSTR(@Result, Value, Width);
end;

function STRINT(const S: ShortString): LongInt;
begin
  Result := C_STRINT(@S);
end;

function STRDEZ(const S: ShortString): Real48;
begin
  Result := C_STRDEZ(@S);
end;

function DEZSTR(Value: Real48): ShortString;
begin
  C_DEZSTR(@Result, Value);
end;

function RUNDEN(Value: Real48; Decimals: Byte): Real48;
begin
  Result := C_RUNDEN(Value, Decimals);
end;

function FORMDEZSTR(Value: Real48; Width, Decimals: Byte): ShortString;
begin
  C_FORMDEZSTR(@Result, Value, Width, Decimals);
end;

function SIMPLEFORMDEZSTR(Value: Real48; Width, Decimals: Byte): ShortString;
begin
  C_SIMPLEFORMDEZSTR(@Result, Value, Width, Decimals);
end;

function DATEPACK(Day, Month, Year: SmallInt): LongInt;
begin
  Result := C_DATEPACK(Day, Month, Year);
end;

procedure SPLITDATE(N: SmallInt; var Day, Month, Year: Word);
begin
  C_SPLITDATE(N, @Day, @Month, @Year);
end;

function SDATESTR(N: LongInt): ShortString;
begin
  C_SDATESTR(@Result, N);
end;

function DATESTR(N: LongInt): ShortString;
begin
  C_DATESTR(@Result, N);
end;

function TIMESTR(Seconds: LongInt): ShortString;
begin
  C_TIMESTR(@Result, Seconds);
end;

function STRDATE(const S: ShortString): LongInt;
begin
  Result := C_STRDATE(@S);
end;

procedure GETSYSZEIT(var Date, Seconds: LongInt);
begin
  C_GETSYSZEIT(@Date, @Seconds);
end;

function EXIST(const Name: ShortString): Boolean;
begin
  Result := C_EXIST(@Name) <> 0;
end;

procedure FILE_DEL(const Name: ShortString);
begin
  C_FILE_DEL(@Name);
end;

function FILE_COPY(const Source, Destination: ShortString): Boolean;
begin
  Result := C_FILE_COPY(@Source, @Destination) <> 0;
end;

function FILE_SIZE(const Name: ShortString): LongInt;
begin
  Result := C_FILE_SIZE(@Name);
end;

function DOFILEOPEN(Owner: Word; Answer, Directory, Filter, Caption: PChar): Boolean;
begin
  Result := C_DOFILEOPEN(Owner, Answer, Directory, Filter, Caption) <> 0;
end;

function DOFILESAVE(Owner: Word; Answer, Directory, Filter, Caption: PChar): Boolean;
begin
  Result := C_DOFILESAVE(Owner, Answer, Directory, Filter, Caption) <> 0;
end;

procedure MELDEWINDOW(const Spare, Text, Detail: ShortString);
begin
  C_MELDEWINDOW(@Spare, @Text, @Detail);
end;

procedure ERRORWINDOW(const Text, Detail: ShortString);
begin
  C_ERRORWINDOW(@Text, @Detail);
end;

procedure SERRORWINDOW(const Text, Detail: ShortString);
begin
  C_SERRORWINDOW(@Text, @Detail);
end;

function JANEIN(const Question, Detail: ShortString): Boolean;
begin
  Result := C_JANEIN(@Question, @Detail) <> 0;
end;

procedure WAITWINDOW(const Text, Detail: ShortString);
begin
  C_WAITWINDOW(@Text, @Detail);
end;

procedure WWAITWINDOW(const First, Second, Third: ShortString);
begin
  C_WWAITWINDOW(@First, @Second, @Third);
end;

procedure CLOSEWAIT;
begin
  C_CLOSEWAIT;
end;

procedure GAUGEWINDOW(const Text: ShortString; Progress: SmallInt);
begin
  C_GAUGEWINDOW(@Text, Progress);
end;

procedure CLOSEGAUGE;
begin
  C_CLOSEGAUGE;
end;

function PASSWORD(const Expected: ShortString): Boolean;
begin
  Result := C_PASSWORD(@Expected) <> 0;
end;

function WAITEXEC(CommandLine: PChar; ShowMode: Word): SmallInt;
begin
  Result := C_WAITEXEC(CommandLine, ShowMode);
end;

procedure DELAY(Milliseconds: LongInt);
begin
  C_DELAY(Milliseconds);
end;

function WEP(ExitKind: SmallInt): SmallInt;
begin
  Result := C_WEP(ExitKind);
end;

function LastValError: Word;
begin
  Result := C_LastValError;
end;

procedure SetFailureMode(Mode: TFailureMode);
begin
  C_SetFailureMode(Ord(Mode));
end;

{ A nil PChar gives the empty string. }
function LastFailure: ShortString;
begin
  Result := C_LastFailure;
end;

function Version: ShortString;
begin
  Result := C_Version;
end;

{ Real48 and the float types. }

const
  Real48Bias = 129;
  FractionMask = (QWord(1) shl 39) - 1;
  FloatOverflow = 205;
  ZeroReal48: Real48 = (Bytes: (0, 0, 0, 0, 0, 0));

{ Run-time error 205 as the run time itself raises one: through ErrorProc, which SysUtils turns
  into an EOverflow exception; without SysUtils the program ends with exit code 205. }
procedure FloatOverflowError;
begin
  if Assigned(ErrorProc) then
    ErrorProc(FloatOverflow, get_caller_addr(get_frame), get_caller_frame(get_frame));
  RunError(FloatOverflow);
end;

function Real48ToDouble(const R: Real48): Double;
var
  Field, Bits: QWord;
  I: Integer;
begin
  if R.Bytes[0] = 0 then
    Exit(0.0);
  Field := 0;
  for I := 5 downto 1 do
    Field := (Field shl 8) or R.Bytes[I];
  { Sign, the exponent rebased to Double's bias of 1023, and the 39 fraction bits at the top of
    Double's 52. }
  Bits := ((Field shr 39) shl 63) or (QWord(R.Bytes[0] - Real48Bias + 1023) shl 52) or
    ((Field and FractionMask) shl 13);
  Result := PDouble(@Bits)^;
end;

function Real48ToExtended(const R: Real48): Extended;
begin
  Result := Real48ToDouble(R);
end;

{ A finite non-zero value given as its sign, the power of two of its leading bit and a 64-bit
  significand with the leading bit set. }
function Real48FromParts(Negative: Boolean; Exponent: LongInt; Significand: QWord): Real48;
var
  Kept, Field: QWord;
  I: Integer;
begin
  Result := ZeroReal48;
  if Exponent < -128 then
    Exit;
  { The top 40 bits, raised by one when the first dropped bit is set. }
  Kept := (Significand shr 24) + ((Significand shr 23) and 1);
  if (Kept shr 40) <> 0 then
  begin
    Kept := QWord(1) shl 39;
    Inc(Exponent);
  end;
  if Exponent + Real48Bias > 255 then
    FloatOverflowError;
  Field := (Kept and FractionMask) or (QWord(Ord(Negative)) shl 39);
  Result.Bytes[0] := Byte(Exponent + Real48Bias);
  for I := 1 to 5 do
    Result.Bytes[I] := Byte(Field shr (8 * (I - 1)));
end;

function DoubleToReal48(X: Double): Real48;
var
  Bits: QWord;
  Biased: LongInt;
begin
  Bits := PQWord(@X)^;
  Biased := LongInt((Bits shr 52) and $7FF);
  if Biased = $7FF then
    FloatOverflowError;
  { Zero and the denormals lie far below 2^-128. }
  if Biased = 0 then
    Exit(ZeroReal48);
  Result := Real48FromParts((Bits shr 63) <> 0, Biased - 1023,
    (QWord(1) shl 63) or ((Bits and ((QWord(1) shl 52) - 1)) shl 11));
end;

{$ifdef FPC_HAS_TYPE_EXTENDED}
type
  { The x87 80-bit extended real: 64-bit significand with an explicit leading bit, then sign and
    15-bit exponent. }
  TExtendedBits = packed record
    Significand: QWord;
    SignAndExponent: Word;
  end;
  PExtendedBits = ^TExtendedBits;

function ExtendedToReal48(X: Extended): Real48;
var
  Bits: TExtendedBits;
  Biased: LongInt;
begin
  Bits := PExtendedBits(@X)^;
  Biased := Bits.SignAndExponent and $7FFF;
  { Infinities and NaNs, and a set exponent without the leading bit, are no valid number. }
  if (Biased = $7FFF) or ((Biased <> 0) and ((Bits.Significand shr 63) = 0)) then
    FloatOverflowError;
  if Biased = 0 then
    Exit(ZeroReal48);
  Result := Real48FromParts((Bits.SignAndExponent shr 15) <> 0, Biased - 16383, Bits.Significand);
end;
{$else}
function ExtendedToReal48(X: Extended): Real48;
begin
  Result := DoubleToReal48(X);
end;
{$endif}

function ToSystemReal48(const R: Real48): System.Real48;
begin
  Result := System.Real48(R.Bytes);
end;

function FromSystemReal48(const R: System.Real48): Real48;
begin
  Result.Bytes := TReal48Bytes(R);
end;

operator := (const R: Real48): Double;
begin
  Result := Real48ToDouble(R);
end;

operator := (X: Double): Real48;
begin
  Result := DoubleToReal48(X);
end;

{$ifdef FPC_HAS_TYPE_EXTENDED}
operator := (const R: Real48): Extended;
begin
  Result := Real48ToExtended(R);
end;

operator := (X: Extended): Real48;
begin
  Result := ExtendedToReal48(X);
end;
{$endif}

end.
