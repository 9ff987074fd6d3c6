{ What the Pascal hosts share: each answer checked against the expected one, the wrong ones
  printed (the first 20), and a closing line whose exit status tells the test's result. }
unit Checks;

{$mode objfpc}
{$H-}

interface

var
  Passed: Integer = 0;
  Failed: Integer = 0;

procedure Check(const What, Got, Expected: ShortString);
{ Prints "<name>: N passed, M failed" and ends the program with status 1 when one was wrong. }
procedure Finish(const Name: ShortString);

implementation

procedure Check(const What, Got, Expected: ShortString);
begin
  if Got = Expected then
    Inc(Passed)
  else
  begin
    Inc(Failed);
    if Failed <= 20 then
      WriteLn('wrong: ', What, ' gave ''', Got, ''', expected ''', Expected, '''');
  end;
end;

procedure Finish(const Name: ShortString);
begin
  WriteLn(Name, ': ', Passed, ' passed, ', Failed, ' failed');
  if Failed > 0 then
    Halt(1);
end;

end.
