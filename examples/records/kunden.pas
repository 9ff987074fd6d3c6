{ The customer record of the old order program, as its unit declared it. }
type
  TAdresse = record
    Strasse: string[40];
    Plz: LongInt;
    Ort: string[25];
  end;
  TKunde = record
    Nummer: Word;
    Name: string[30];
    Umsatz, Rabatt: Real;
    Kunde_seit: Word;      { a day number }
    Aktiv: Boolean;
    Adresse: TAdresse;
  end;
