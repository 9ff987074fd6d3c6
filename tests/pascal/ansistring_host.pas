{ A host compiled as Lazarus projects are, with long strings (H+): its strings are AnsiStrings,
  which convert to the unit's ShortString parameters (cut at 255 characters) and take its
  results. A string changed in place still needs a ShortString variable. Ends with status 1 when
  an answer is wrong. }
program AnsiStringHost;

{$mode objfpc}
{$H+}

uses
  SysUtils, mervant, Checks;

var
  Name, Typed, Long: string;
  Field: string[20];
  Amount: Double;
begin
  Name := '  Hans   Meier  ';
  Check('DELSPACE', DELSPACE(Name), 'Hans   Meier');
  Check('F and a string expression', F(Name + '!', 20) + '|', '  Hans   Meier  !   |');
  Typed := Format('%d.%d.%d', [24, 12, 1996]);
  Check('STRDATE of a formatted date', DATESTR(STRDATE(Typed)), '24.12.96');
  Amount := STRDEZ('1234.5');
  Check('an amount in a Double', FORMDEZSTR(Amount, 12, 2), '    1.234,50');
  Check('Double arithmetic', FORMDEZSTR(Amount * 2, 12, 2), '    2.469,00');

  Long := StringOfChar('a', 300);
  Check('a long text is cut', IntToStr(Length(UPSTR(Long))), '255');
  Check('its characters', UPSTR(Long), StringOfChar('A', 255));

  Field := Name;
  STRIP(Field);
  Name := Field;
  Check('STRIP through a ShortString field', Name, 'HansMeier');

  Finish('pascal ansistring host');
end.
