{ The unit's conversions between Real48 and the float types, against the library's own for random
  values: a Real48 made a Double must print as the library's DEZSTR prints it, and a Double or
  Extended made a Real48 must give the six bytes that STRDEZ gives for the same value. Then the
  edges of the range, Free Pascal's own real48 and the assignment operators. Ends with status 1
  when an answer is wrong. }
program Real48Conversions;

{$mode objfpc}
{$H-}

uses
  SysUtils, Math, mervant, Checks;

const
  Rounds = 20000;

var
  RandomState: QWord = $0123456789ABCDEF;

{ xorshift64*: the same sequence on every run, so that a failing value comes back. Its product
  wraps around by design. }
{$push}{$overflowchecks off}{$rangechecks off}
function NextRandom: QWord;
begin
  RandomState := RandomState xor (RandomState shr 12);
  RandomState := RandomState xor (RandomState shl 25);
  RandomState := RandomState xor (RandomState shr 27);
  Result := RandomState * QWord($2545F4914F6CDD1D);
end;
{$pop}

function RandomBelow(N: LongWord): LongWord;
begin
  Result := LongWord(NextRandom shr 32) mod N;
end;

function BytesOf(const R: Real48): ShortString;
var
  I: Integer;
begin
  Result := '';
  for I := 0 to 5 do
    Result := Result + IntToHex(R.Bytes[I], 2);
end;

function MakeReal48(const Hex: ShortString): Real48;
var
  I: Integer;
begin
  for I := 0 to 5 do
    Result.Bytes[I] := StrToInt('$' + Copy(Hex, 2 * I + 1, 2));
end;

procedure CheckSame(const What: ShortString; Got, Expected: Extended);
begin
  if Got = Expected then
    Check(What, '', '')
  else
    Check(What, FloatToStr(Got), FloatToStr(Expected));
end;

{ The exact decimal text of a Double that is a multiple of 2^-Decimals (Decimals <= 8) and below
  2^59, as DEZSTR writes it: no trailing zeros, no trailing point. }
function ExactText(X: Double; Decimals: Integer): ShortString;
var
  Scaled, Fives: QWord;
  I: Integer;
  Digits: ShortString;
begin
  Scaled := Trunc(Abs(X) * (QWord(1) shl Decimals));
  if Scaled / (QWord(1) shl Decimals) <> Abs(X) then
    Exit('not a multiple of 2^-' + IntToStr(Decimals));
  Fives := 1;
  for I := 1 to Decimals do
    Fives := Fives * 5;
  Digits := IntToStr(Scaled * Fives);
  while Length(Digits) <= Decimals do
    Digits := '0' + Digits;
  if Decimals > 0 then
  begin
    Insert('.', Digits, Length(Digits) - Decimals + 1);
    while Digits[Length(Digits)] = '0' do
      Delete(Digits, Length(Digits), 1);
    if Digits[Length(Digits)] = '.' then
      Delete(Digits, Length(Digits), 1);
  end;
  if X < 0 then
    Digits := '-' + Digits;
  Result := Digits;
end;

{ A Real48 of 40 random significant bits times 2^Shift, Shift in -8..19, is exactly a short
  decimal text; Real48ToDouble must give that value, and Free Pascal's real48 the same. }
procedure ToDoubleAgainstDezstr;
var
  Round, Shift, Decimals, I: Integer;
  Fraction: QWord;
  R: Real48;
  X: Double;
begin
  for Round := 1 to Rounds do
  begin
    Shift := Integer(RandomBelow(28)) - 8;
    Fraction := NextRandom and ((QWord(1) shl 39) - 1);
    if RandomBelow(2) = 1 then
      Fraction := Fraction or (QWord(1) shl 39);
    R.Bytes[0] := 129 + 39 + Shift;
    for I := 1 to 5 do
      R.Bytes[I] := Byte(Fraction shr (8 * (I - 1)));
    X := Real48ToDouble(R);
    if Shift < 0 then
      Decimals := -Shift
    else
      Decimals := 0;
    Check('Real48ToDouble of ' + BytesOf(R), ExactText(X, Decimals), DEZSTR(R));
    CheckSame('Real48ToExtended of ' + BytesOf(R), Real48ToExtended(R), X);
    CheckSame('real48 of ' + BytesOf(R), Double(ToSystemReal48(R)), X);
  end;
end;

{ A random integer of 1 to 63 bits, often with the bits below the kept 40 set to a tie or to a
  carry into a new power of two. }
function RandomInteger: Int64;
var
  Bits, Dropped: Integer;
  N: QWord;
begin
  Bits := 1 + Integer(RandomBelow(63));
  N := (NextRandom and ((QWord(1) shl Bits) - 1)) or (QWord(1) shl (Bits - 1));
  Dropped := Bits - 40;
  if Dropped > 0 then
    case RandomBelow(4) of
      0: N := (N and not ((QWord(1) shl Dropped) - 1)) or (QWord(1) shl (Dropped - 1));
      1: N := (QWord(1) shl Bits) - 1 - ((QWord(1) shl (Dropped - 1)) - 1);
    end;
  Result := Int64(N);
end;

{ An integer below 2^63 reads exactly in STRDEZ, so its six bytes are the library's own rounding
  of that value. }
procedure FromFloatAgainstStrdez;
var
  Round: Integer;
  N: Int64;
  Text: ShortString;
  Expected: ShortString;
begin
  for Round := 1 to Rounds do
  begin
    N := RandomInteger;
    if RandomBelow(2) = 1 then
      N := -N;
    Text := IntToStr(N);
    Expected := BytesOf(STRDEZ(Text));
    Check('ExtendedToReal48 of ' + Text, BytesOf(ExtendedToReal48(N)), Expected);
    if Abs(N) < (Int64(1) shl 53) then
      Check('DoubleToReal48 of ' + Text, BytesOf(DoubleToReal48(N)), Expected);
  end;
end;

{ Every Real48 comes back unchanged from a Double and from an Extended. }
procedure RoundTrips;
var
  Round, I: Integer;
  R: Real48;
begin
  for Round := 1 to Rounds do
  begin
    R.Bytes[0] := 1 + RandomBelow(255);
    for I := 1 to 5 do
      R.Bytes[I] := RandomBelow(256);
    Check('Double round trip', BytesOf(DoubleToReal48(Real48ToDouble(R))), BytesOf(R));
    Check('Extended round trip', BytesOf(ExtendedToReal48(Real48ToExtended(R))), BytesOf(R));
  end;
end;

function Overflows(X: Extended): ShortString;
begin
  try
    Result := BytesOf(ExtendedToReal48(X));
  except
    on E: EOverflow do
      Result := 'EOverflow';
  end;
end;

function OverflowsFromDouble(X: Double): ShortString;
begin
  try
    Result := BytesOf(DoubleToReal48(X));
  except
    on E: EOverflow do
      Result := 'EOverflow';
  end;
end;

procedure Edges;
var
  Largest: Real48;
  D: Double;
  R: Real48;
begin
  Check('1.0', BytesOf(DoubleToReal48(1.0)), '810000000000');
  Check('-1.0', BytesOf(DoubleToReal48(-1.0)), '810000000080');
  Check('0.1', BytesOf(DoubleToReal48(0.1)), '7DCDCCCCCC4C');
  Check('0.1 as Extended', BytesOf(ExtendedToReal48(Extended(0.1))), BytesOf(STRDEZ('0.1')));
  Check('-0', BytesOf(DoubleToReal48(-0.0)), '000000000000');
  CheckSame('a zero with other bytes', Real48ToDouble(MakeReal48('00FFFFFFFFFF')), 0);

  { The smallest Real48 is 2^-128; below it, even where rounding would reach it, is zero. }
  Check('2^-128', BytesOf(ExtendedToReal48(ldexp(1.0, -128))), '010000000000');
  Check('below 2^-128', BytesOf(ExtendedToReal48(ldexp(1.0, -128) * (1 - ldexp(1.0, -60)))), '000000000000');
  Check('Double below 2^-128', BytesOf(DoubleToReal48(ldexp(1.0, -129))), '000000000000');
  Check('denormal Double', BytesOf(DoubleToReal48(4.9E-324)), '000000000000');

  { The largest is (2 - 2^-39) * 2^126; 2^127, and what rounds up to it, overflows. }
  Largest := MakeReal48('FFFFFFFFFF7F');
  Check('largest', DEZSTR(Largest), ' 1.70141183460314489E+0038');
  CheckSame('largest as Extended', Real48ToExtended(Largest), ldexp(1.0, 127) - ldexp(1.0, 87));
  Check('largest back', Overflows(ldexp(1.0, 127) - ldexp(1.0, 87)), 'FFFFFFFFFF7F');
  Check('just below the rounding up', Overflows(ldexp(1.0, 127) - ldexp(1.0, 86) - ldexp(1.0, 70)), 'FFFFFFFFFF7F');
  Check('rounds up to 2^127', Overflows(ldexp(1.0, 127) - ldexp(1.0, 86)), 'EOverflow');
  Check('2^127', Overflows(ldexp(1.0, 127)), 'EOverflow');
  Check('-2^127', OverflowsFromDouble(-ldexp(1.0, 127)), 'EOverflow');
  Check('infinity', OverflowsFromDouble(Infinity), 'EOverflow');
  Check('NaN', Overflows(NaN), 'EOverflow');

  { Free Pascal's real48 holds the same bytes. }
  Check('real48 and back', BytesOf(FromSystemReal48(ToSystemReal48(Largest))), 'FFFFFFFFFF7F');

  { The assignment operators are the conversions. }
  D := STRDEZ('12.34');
  CheckSame('Real48 to Double', D, Real48ToDouble(STRDEZ('12.34')));
  R := D;
  Check('Double to Real48', BytesOf(R), '840AD7A37045');
  R := 0.1;
  Check('constant to Real48', BytesOf(R), '7DCDCCCCCC4C');
end;

begin
  ToDoubleAgainstDezstr;
  FromFloatAgainstStrdez;
  RoundTrips;
  Edges;
  Finish('pascal real48 conversions');
end.
