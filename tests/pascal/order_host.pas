{ An order-entry program written as the old hosts were: an input mask that reads a typed date and
  amount, report lines of fixed width, article names kept on the library's heap, blanks removed
  from a string[20] in place, and an article record read from a data file with its six-byte
  price. Then every other routine once, through the unit, with a known answer. Each answer is
  checked; the program ends with status 1 when one is wrong. }
program OrderHost;

{$mode delphi}
{$H-}
{$pointermath on}

uses
  mervant, Checks;

function Quoted(const S: ShortString): ShortString;
begin
  Quoted := '''' + S + '''';
end;

function Num(N: LongInt): ShortString;
var
  S: ShortString;
begin
  Str(N, S);
  Num := S;
end;

procedure CheckNum(const What: ShortString; Got, Expected: LongInt);
begin
  Check(What, Num(Got), Num(Expected));
end;

function BytesOf(const R: Real48): ShortString;
var
  I: Integer;
  S: ShortString;
begin
  S := '';
  for I := 0 to 5 do
    S := S + HexStr(R.Bytes[I], 2);
  BytesOf := S;
end;

{ The input mask: the date field shows a typed date again in its own form, the amount field in
  the German form of the printouts. }
procedure DateField(const Typed: ShortString; ExpectedDay: LongInt; const ExpectedShown: ShortString);
var
  Day: LongInt;
begin
  Day := STRDATE(Typed);
  CheckNum('STRDATE ' + Quoted(Typed), Day, ExpectedDay);
  Check('DATESTR of ' + Quoted(Typed), DATESTR(Day), ExpectedShown);
end;

{ A typed amount that is not wholly a number puts the cursor where reading stopped. }
procedure AmountField(const Typed, ExpectedBytes: ShortString; ExpectedStop: Word; const ExpectedShown: ShortString);
var
  Amount: Real48;
begin
  Amount := STRDEZ(Typed);
  Check('STRDEZ ' + Quoted(Typed), BytesOf(Amount), ExpectedBytes);
  CheckNum('LastValError of ' + Quoted(Typed), LastValError, ExpectedStop);
  Check('FORMDEZSTR of ' + Quoted(Typed), FORMDEZSTR(Amount, 12, 2), ExpectedShown);
end;

procedure InputMask;
begin
  DateField(' 24.12.96 ', 3220, '24.12.96');
  DateField('241296', 3220, '24.12.96');
  DateField('24.12.1996', 3220, '24.12.96');
  DateField('29.2.96', 2921, '29.02.96');
  DateField('1.3.2000', 4383, ' 1.03.00');
  DateField('30.2.96', -32767, '??.??.??');
  DateField('', 0, '');

  AmountField('1234.5', '8B000000501A', 0, '    1.234,50');
  AmountField('0.1', '7DCDCCCCCC4C', 0, '        0,10');
  AmountField('-0.005', '79713D0AD7A3', 0, '       -0,01');
  { A comma is no decimal point: the number in front of it is read. }
  AmountField('12,5', '840000000040', 3, '       12,00');
  AmountField('1.5x', '810000000040', 4, '        1,50');
  AmountField('abc', '000000000000', 1, '        0,00');
end;

{ An invoice: a centred title, a rule, one line per article and the sum, each of fixed width. }
procedure Report;
const
  Names: array[1..2] of ShortString = ('Schraube M6', 'Mutter M6, verzinkt und gefettet');
  Counts: array[1..2] of LongInt = (3, 120);
  Prices: array[1..2] of ShortString = ('19.99', '0.05');
var
  I: Integer;
  Sum: Double;
begin
  Check('title', CENTBLEN('RECHNUNG', 40), '                RECHNUNG');
  Check('rule', STROF('-', 40), '----------------------------------------');
  Check('number', 'Nr. ' + RIGHTNULL(INTSTR(123), 6) + ' vom ' + DATESTR(DATEPACK(24, 12, 96)),
    'Nr. 000123 vom 24.12.96');
  Sum := 0;
  for I := 1 to 2 do
    Sum := Sum + Counts[I] * Real48ToDouble(STRDEZ(Prices[I]));
  Check('line 1', F(Names[1], 20) + RIGHT(INTSTR(Counts[1]), 5) + FORMDEZSTR(STRDEZ(Prices[1]), 15, 2),
    'Schraube M6             3          19,99');
  Check('line 2', F(Names[2], 20) + RIGHT(INTSTR(Counts[2]), 5) + FORMDEZSTR(STRDEZ(Prices[2]), 15, 2),
    'Mutter M6, verzinkt   120           0,05');
  Check('sum', F('Summe', 25) + FORMDEZSTR(Sum, 15, 2), 'Summe                              65,97');
  Check('sum, plain', SIMPLEFORMDEZSTR(Sum, 10, 2), '     65.97');
  Check('time', 'um ' + TIMESTR(12 * 3600 + 34 * 60 + 56) + ' Uhr', 'um 12.34 Uhr');
end;

{ Article names on the library's heap: one pointer each instead of 256 bytes. }
procedure StoredNames;
var
  Names: array[1..3] of PStoredStr;
  I: Integer;
begin
  Names[1] := STORESTR('Schraube');
  Names[2] := STORESTR('Mutter');
  Names[3] := STORESTR('');
  Check('GETSTR', GETSTR(Names[1]), 'Schraube');
  { A stored text reads directly as a ShortString of its length. }
  Check('Ref^', Names[2]^, 'Mutter');
  CheckNum('length byte', Ord(Names[2]^[0]), 6);
  Check('empty text', BOOLSTR(Names[3] = nil), 'TRUE');
  Check('GETSTR of nil', GETSTR(Names[3]), '');
  Check('CHANGESTR', CHANGESTR(Names[1], 'Schraube M6')^, 'Schraube M6');
  Check('changed', GETSTR(Names[1]), 'Schraube M6');
  Check('CHANGESTR to empty', BOOLSTR(CHANGESTR(Names[2], '') = nil), 'TRUE');
  Check('variable cleared', BOOLSTR(Names[2] = nil), 'TRUE');
  for I := 1 to 3 do
    Check('REMSTR', BOOLSTR(REMSTR(Names[I]) = nil), 'TRUE');
  Check('all released', BOOLSTR((Names[1] = nil) and (Names[2] = nil) and (Names[3] = nil)), 'TRUE');
end;

{ Blank removal in place on the mask's string[20] fields. }
procedure NameFields;
type
  { A field whose length byte a foreign record layout left too large, and what lies behind it. }
  TFieldInRecord = packed record
    Field: string[5];
    Behind: array[0..3] of Char;
  end;
var
  Name: string[20];
  Rec: TFieldInRecord;
begin
  Name := '  Hans   Meier  ';
  Check('STRIP', STRIP(Name), 'HansMeier');
  Check('STRIP in place', Name, 'HansMeier');
  Name := ' Hans Meier '#9' ';
  Name := RSTRIP(Name);
  Check('RSTRIP into itself', Name, ' Hans Meier');
  Name := 'a b "c d"';
  Check('NOSPACE', NOSPACE(Name), 'ab"c d"');
  Check('NOSPACE in place', Name, 'ab"c d"');

  { The capacity travels with the string: only the five characters of the field are read and
    nothing behind it is written. }
  Rec.Field := 'ab   ';
  Rec.Behind := 'xyz ';
  PByte(@Rec.Field)^ := 9;
  Check('RSTRIP within the capacity', RSTRIP(Rec.Field), 'ab');
  Check('field', Rec.Field, 'ab');
  Check('behind the field', Rec.Behind, 'xyz ');
end;

{ An article record of the old data files, its price a six-byte real. }
procedure ArticleFile;
type
  TArticle = packed record
    Number: SmallInt;
    Name: string[20];
    Price: Real48;
    Delivered: LongInt;
  end;
const
  FileName = 'articles.dat';
  BackupName = 'articles.bak';
  { Article 17, 'Schraube M6', 12.34, delivered 24.12.96, as the old program wrote it. }
  Written: array[0..32] of Byte = ($11, $00,
    11, Ord('S'), Ord('c'), Ord('h'), Ord('r'), Ord('a'), Ord('u'), Ord('b'), Ord('e'), Ord(' '),
    Ord('M'), Ord('6'), 0, 0, 0, 0, 0, 0, 0, 0, 0,
    $84, $0A, $D7, $A3, $70, $45,
    $94, $0C, $00, $00);
var
  Raw: file;
  Articles: file of TArticle;
  Article: TArticle;
  Price: Double;
begin
  CheckNum('record size', SizeOf(TArticle), SizeOf(Written));
  Assign(Raw, FileName);
  Rewrite(Raw, 1);
  BlockWrite(Raw, Written, SizeOf(Written));
  Close(Raw);
  Check('EXIST', BOOLSTR(EXIST(FileName)), 'TRUE');
  CheckNum('FILE_SIZE', FILE_SIZE(FileName), SizeOf(Written));

  Assign(Articles, FileName);
  Reset(Articles);
  Read(Articles, Article);
  CheckNum('article number', Article.Number, 17);
  Check('article name', Article.Name, 'Schraube M6');
  Check('price', DEZSTR(Article.Price), '12.3399999999965075');
  Check('price shown', FORMDEZSTR(Article.Price, 10, 2), '     12,34');
  Check('delivered', DATESTR(Article.Delivered), '24.12.96');
  Price := Article.Price;
  Check('price as Double', BytesOf(DoubleToReal48(Price)), BytesOf(Article.Price));

  { A new price goes back into the same six bytes. }
  Article.Price := RUNDEN(Price * 1.15, 2);
  Seek(Articles, 0);
  Write(Articles, Article);
  Close(Articles);
  Reset(Articles);
  Read(Articles, Article);
  Close(Articles);
  Check('new price', FORMDEZSTR(Article.Price, 10, 2), '     14,19');
  Check('new price, bytes', BytesOf(Article.Price), BytesOf(STRDEZ('14.19')));

  { The backup before closing the day, then both files removed. }
  Check('FILE_COPY', BOOLSTR(FILE_COPY(FileName, BackupName)), 'TRUE');
  CheckNum('FILE_SIZE of the backup', FILE_SIZE(BackupName), SizeOf(Written));
  FILE_DEL(FileName);
  FILE_DEL(BackupName);
  Check('EXIST after FILE_DEL', BOOLSTR(EXIST(FileName) or EXIST(BackupName)), 'FALSE');
end;

{ Every other routine once through its Pascal form: argument order and slot types. }
procedure EveryRoutine;
var
  Day, Month, Year: Word;
  Today, Seconds, Before, After: LongInt;
begin
  Check('SPDEL', SPDEL('  ab '), 'ab ');
  Check('DELSPACE', DELSPACE(' a'#9'b '), 'ab');
  Check('UPSTR', UPSTR('stra'#$DF'e'), 'STRASSE');
  Check('DOWNSTR', DOWNSTR(#$C4'RGER'), #$E4'rger');
  Check('LOWSERCASE', LOWSERCASE('HANS-PETER MEIER'), 'Hans-Peter Meier');
  Check('UPGANS', UPGANS('a "b" c'), 'A "b" C');
  Check('EXGANS', EXGANS('a"bc"d'), 'a"'#0#0'"d');

  Check('SPACE', SPACE(3), '   ');
  Check('SPACE of -1', SPACE(-1), '');
  Check('STROF', STROF('*', 3), '***');
  Check('F', F('abc', 5), 'abc  ');
  Check('LEFT', LEFT('  abc', 4), 'abc ');
  Check('RIGHT', RIGHT('abc  ', 5), '  abc');
  Check('RIGHT of -1', RIGHT('abc', -1), '');
  Check('RIGHTNULL', RIGHTNULL('42', 5), '00042');
  Check('CENTBLEN', CENTBLEN('ab', 6), '  ab');

  Check('BOOLSTR', BOOLSTR(False), 'FALSE');
  CheckNum('BACKPOS', BACKPOS('\', 'C:\DATEN\KUNDEN.DAT'), 9);
  CheckNum('CPOS', CPOS('DAT', 'KUNDEN.DAT'), 8);
  CheckNum('CPOS, not found', CPOS('XYZ', 'KUNDEN.DAT'), 11);
  Check('HEX', HEX(-1), 'FFFFFFFF');
  CheckNum('MIN', MIN(-5, 3), -5);
  CheckNum('MIN, large', MIN(100000, 70000), 70000);
  Check('STRING_ANSI2OEM', STRING_ANSI2OEM(True, #$E4), #$84);
  Check('STRING_ANSI2OEM, off', STRING_ANSI2OEM(False, #$E4), #$E4);
  Check('STRING_OEM2ANSI', STRING_OEM2ANSI(True, #$84), #$E4);
  Check('ZEROSTRTOSTR', ZEROSTRTOSTR('abc'), 'abc');
  Check('ZEROSTRTOSTR of nil', ZEROSTRTOSTR(nil), '');
  Check('DEFEXT', DEFEXT('C:\DATEN\KUNDEN', '.DAT'), 'C:\DATEN\KUNDEN.DAT');
  Check('DEFEXT, has one', DEFEXT('C:\DATEN\KUNDEN.ALT', '.DAT'), 'C:\DATEN\KUNDEN.ALT');

  Check('INTSTR', INTSTR(-42), '-42');
  Check('FORMINTSTR', FORMINTSTR(-42, 5), '00-42');
  CheckNum('STRINT', STRINT('$FF'), 255);
  CheckNum('STRINT, number in front', STRINT('12x'), 12);
  CheckNum('LastValError of STRINT', LastValError, 3);
  Check('RUNDEN', DEZSTR(RUNDEN(STRDEZ('2.345'), 2)), '2.34999999999854481');
  Check('DEZSTR of a Double', DEZSTR(0.5), '0.5');

  CheckNum('DATEPACK', DATEPACK(24, 12, 96), 3220);
  SPLITDATE(3220, Day, Month, Year);
  Check('SPLITDATE', Num(Day) + '.' + Num(Month) + '.' + Num(Year), '24.12.96');
  Check('SDATESTR', SDATESTR(3220), '241296');
  Check('SDATESTR, one-digit day', SDATESTR(3), ' 40388');
  Before := STRDATE('0');
  GETSYSZEIT(Today, Seconds);
  After := STRDATE('0');
  Check('GETSYSZEIT, date', BOOLSTR((Today = Before) or (Today = After)), 'TRUE');
  Check('GETSYSZEIT, seconds', BOOLSTR((Seconds >= 0) and (Seconds < 86400)), 'TRUE');

  CheckNum('WEP', WEP(0), 1);
end;

{ The export table and the 16-bit frame, as an emulator of the old hosts would reach them. }
type
  TBoolStrEntry = procedure(Dest: PShortString; Flag: Word); cdecl;

var
  HostMemory: array[0..511] of Byte;

const
  HostSegment = $1234;

function MapHostMemory(Context: Pointer; FarAddress: LongWord; Length: Word): PByte; cdecl;
var
  Offset: LongWord;
begin
  Offset := FarAddress and $FFFF;
  if (FarAddress shr 16 = HostSegment) and (Offset + Length <= SizeOf(HostMemory)) then
    MapHostMemory := @HostMemory[Offset]
  else
    MapHostMemory := nil;
end;

procedure ExportTable;
var
  Count: SizeUInt;
  Rows, Row: PMvExport;
  I: SizeUInt;
  Found: Boolean;
  Text: ShortString;
  Host: TMvHost16;
  Registers: TMvRegisters16;
  Stack: array[0..5] of Byte;
begin
  Rows := mv_exports(@Count);
  Found := False;
  for I := 0 to Count - 1 do
  begin
    Text := Rows[I].Name;
    if Text = 'BOOLSTR' then
      Found := (Rows[I].Ordinal = 12) and (Rows[I].ArgumentBytes = 2) and (Rows[I].StringResult = 1);
  end;
  Check('mv_exports has BOOLSTR as ordinal 12', BOOLSTR(Found), 'TRUE');
  Row := mv_export_by_name('STRDEZ');
  CheckNum('mv_export_by_name', Row^.Ordinal, 31);
  Check('mv_export_by_ordinal of 64', BOOLSTR(mv_export_by_ordinal(64) = nil), 'TRUE');
  Row := mv_export_by_ordinal(12);
  TBoolStrEntry(Row^.Entry)(@Text, 1);
  Check('BOOLSTR through the table', Text, 'TRUE');

  { BOOLSTR(True) as a 16-bit host calls it: the flag slot, then the far pointer of the result
    buffer at offset 16 of the host's segment. }
  FillChar(HostMemory, SizeOf(HostMemory), 0);
  Stack[0] := 1; Stack[1] := 0;
  Stack[2] := 16; Stack[3] := 0;
  Stack[4] := Lo(HostSegment); Stack[5] := Hi(HostSegment);
  FillChar(Host, SizeOf(Host), 0);
  Host.Size := SizeOf(Host);
  Host.Map := MapHostMemory;
  CheckNum('mv_call16 removes', mv_call16(12, @Stack, SizeOf(Stack), @Host, @Registers), 2);
  Check('mv_call16 result', PShortString(@HostMemory[16])^, 'TRUE');
end;

{ Message boxes with the host's services: the host's windows are disabled while a box is open,
  and SERRORWINDOW asks the host for the Scroll Lock key. }
var
  WindowStates: ShortString;
  ScrollLockOn: Boolean;

procedure HostEnableWindows(Context: Pointer; Enabled: LongInt); cdecl;
begin
  WindowStates := WindowStates + Num(Enabled);
end;

function HostKeyState(Context: Pointer; VirtualKey: Word; State: PWord): LongInt; cdecl;
begin
  if VirtualKey = $91 then
    State^ := Ord(ScrollLockOn)
  else
    State^ := 0;
  HostKeyState := 1;
end;

procedure MessageBoxes;
var
  Host: TMvHost;
begin
  FillChar(Host, SizeOf(Host), 0);
  Host.Size := SizeOf(Host);
  Host.EnableWindows := HostEnableWindows;
  Host.KeyState := HostKeyState;
  mv_set_host(@Host);
  WindowStates := '';
  ScrollLockOn := False;
  SERRORWINDOW('Datei fehlt', 'KUNDEN.DAT');
  Check('SERRORWINDOW without Scroll Lock', WindowStates, '');
  ScrollLockOn := True;
  SERRORWINDOW('Datei fehlt', 'KUNDEN.DAT');
  Check('SERRORWINDOW with Scroll Lock', WindowStates, '01');
  ERRORWINDOW('Datei fehlt', '');
  MELDEWINDOW('', 'Gespeichert', '');
  Check('ERRORWINDOW and MELDEWINDOW', WindowStates, '010101');
  { Nobody answers here: the closed box's answer. }
  Check('JANEIN', BOOLSTR(JANEIN('Beenden?', '')), 'FALSE');
  mv_set_host(nil);
end;

{ A host that would rather check a failure than end: the empty result and the failure's name. }
procedure Failures;
var
  Amount: Real48;
  Foreign: ShortString;
begin
  SetFailureMode(fmReturn);
  Amount := STRDEZ('1e40');
  Check('STRDEZ beyond the range', BytesOf(Amount), '000000000000');
  Check('its failure', Copy(LastFailure, 1, 11), 'EOverflow: ');
  Foreign := 'not stored';
  Check('GETSTR of a foreign reference', GETSTR(@Foreign), '');
  Check('its failure', Copy(LastFailure, 1, 17), 'EInvalidPointer: ');
  Check('the next call', INTSTR(1), '1');
  Check('no failure', LastFailure, '');
  SetFailureMode(fmExit);
end;

begin
  Check('Version', Version, ParamStr(1));
  InputMask;
  Report;
  StoredNames;
  NameFields;
  ArticleFile;
  EveryRoutine;
  ExportTable;
  MessageBoxes;
  Failures;
  Finish('pascal host');
end.
