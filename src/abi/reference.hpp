// What each routine of the export table does, in words: a summary, a description, the names and
// meanings of its parameters, what its result is, and an example call with the line it prints.
// The command line's help, its list, the JSON reference and the documents made from it all read
// these rows. They stand in ordinal order, one for each row of the export table; the checks at the
// end fail the build when a routine lacks its row or a row names the wrong number of parameters.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>

#include "abi/entry_forms.hpp"
#include "abi/export_table.hpp"

namespace mervant::abi {

// A slot left out of a row's braces is value-initialised, so both views are empty, and an empty
// name is what marks the end of a routine's parameters. The rows are built from string literals
// only, which lets one table serve two uses: the checks at the end of the header read it while
// compiling, and readers reach it at run time through TextOfRow. The views own nothing, so a row
// must keep pointing at text that lives as long as the program, as a literal does.
struct ParameterText {
  // Must not be empty for a parameter that exists, because NamedParameters counts names and
  // nothing else. A parameter the routine ignores still needs one: WEP does not use its argument,
  // yet its row names exit_kind, and without that name the count would be 0 instead of 1 and the
  // build would stop.
  std::string_view name;
  // No check reads this text, so an empty or outdated meaning still compiles. It is the place
  // where the rows tell which arguments are variables that get written, as in "receives the day"
  // for SPLITDATE or "changed in place" for STRIP; keep that wording when a signature changes.
  std::string_view meaning;
};

// The rows fill this aggregate by position, without field names. Five of its members are plain
// string views, so swapping two of them here, or two texts in a row, still compiles and only shows
// up as text in the wrong place. A new member is best added with every row revised in the same
// change, since members a row does not reach are value-initialised silently. It has to stay a
// literal type, because the static_asserts below read the rows during compilation.
struct RoutineText {
  // Compared character by character with the export's name as spelled in the MERVANT_EXPORTS list,
  // so case and underscores count: FILE_DEL matches, File_Del would not. The comparison is also
  // what ties a row to its position, since the first check looks up the export's row and expects
  // this very name there.
  std::string_view name;
  // No check looks at this text, so the one-line form is kept by hand. A newline typed here would
  // go unnoticed by the build and reach every reader that prints one routine to a line.
  std::string_view summary;      // one line, no final full stop
  // The blank line is written as two newline escapes in a row, and no line is wrapped inside a
  // paragraph, so a reader can split at the pair and wrap each piece to its own width. Backslash
  // sequences meant to be seen by the user are doubled in the source, as in the carriage return
  // named under WAITWINDOW. Other routines are mentioned as plain words, for instance RUNDEN under
  // FORMDEZSTR; no check follows these mentions, so renaming or changing a routine means searching
  // the descriptions too.
  std::string_view description;  // paragraphs separated by a blank line, each on one line
  // Five slots are exactly enough for DOFILEOPEN and DOFILESAVE, the rows with the most
  // parameters; a sixth entry would not compile until this size is raised. The extra braces in the
  // rows are for the std::array, the plain array inside it and then each ParameterText. The build
  // compares only the number of names with the signature, so when a routine's parameters change
  // places the entries here have to be moved by hand.
  std::array<ParameterText, 5> parameters;  // in declared order; the unused ones stay empty
  // Whether this is empty carries meaning and is checked in both directions: a void routine with a
  // text here fails the build, and so does a routine that returns something but has none. What a
  // routine writes into its variables does not count as a result. SPLITDATE therefore leaves this
  // empty and describes its three values under the parameters.
  std::string_view result;       // what the result means; empty for a routine without one
  // Two layers of escaping meet here. The C++ literal halves the backslashes first, so the path in
  // the BACKPOS row is held as C:\\DIR\\FILE inside single quotes. The stated output 7 is right
  // only when each remaining pair then stands for one backslash: in C:\DIR\FILE the last one is
  // character 7, while counting both of each pair would put it at 9. An empty argument has to be
  // written as '' because leaving it out would shift the ones behind it.
  std::string_view example;      // the arguments as typed in a shell
  // What the example prints, without its newline; nullptr where that changes from run to run
  // (the clock, an address).
  const char* output;
  // Also true for routines that show a box only when something goes wrong. The FILE_SIZE example
  // names a missing file, which brings up an error box, so its row has true; FILE_DEL stays silent
  // about the same file and has false. Some outputs depend on this setting: JANEIN and PASSWORD
  // give "false" in their examples because no box can be shown with the none toolkit. When a
  // routine starts to report through a box, change its flag as well.
  bool window;  // a routine that shows windows: its example runs with --toolkit=none
};

// clang-format off
inline constexpr RoutineText kRoutineTexts[] = {
{"DELAY", "Wait a number of milliseconds while the host's messages keep flowing",
 "Serves the host's message queue until the given time has passed. The wait is at least that long: it ends at the first look at the clock after the time has passed.\n\n0 and negative counts return at once, without serving anything. A quit request met while waiting is used up.",
 {{{"milliseconds", "how long to wait"}}}, "", "250", "", false},

{"MELDEWINDOW", "Show an information box",
 "Shows a modal \"Information\" box with an OK button and returns when it is closed. The box shows text, and detail on a new line when detail is not empty; the message is cut at 255 characters.\n\nThe first parameter is never shown.",
 {{{"spare", "not shown; any text"}, {"text", "the first line of the message"}, {"detail", "a second line; none when empty"}}},
 "", "'' 'Backup finished' '12 files'", "", true},

{"ERRORWINDOW", "Show an error box",
 "Shows a modal \"Fehler\" box with an OK button and returns when it is closed. The box shows text, and detail on a new line when detail is not empty; the message is cut at 255 characters.\n\nThe file routines and WAITEXEC tell of their failures through this box.",
 {{{"text", "the first line of the message"}, {"detail", "a second line; none when empty"}}},
 "", "'Disk full' ''", "", true},

{"SERRORWINDOW", "Show an error box while Scroll Lock is on",
 "Does what ERRORWINDOW does, but only while the Scroll Lock key is on or held down; otherwise it shows nothing and returns at once. A host uses it for messages meant for its developers.\n\nWith the none toolkit the key counts as off.",
 {{{"text", "the first line of the message"}, {"detail", "a second line; none when empty"}}},
 "", "'Trace: step 3' ''", "", true},

{"WAITWINDOW", "Open the wait window or change its text",
 "Opens the \"Wait\" window (an hourglass, an \"Abbruch\" button that does nothing, the busy cursor) when none is open, then shows text, and detail on a new line when detail is not empty, as centred lines. Carriage returns (\\r) break the lines; four lines fit.\n\nA later call replaces the text without bringing the window to the front. The window stays open until CLOSEWAIT; from the command line that is within one --batch run, until CLOSEWAIT or the end of the input.",
 {{{"text", "the first line or lines"}, {"detail", "more lines below; none when empty"}}},
 "", "'Reading the records' 'please wait'", "", true},

{"WWAITWINDOW", "Open the wait window or change its text, from three parts",
 "Does WAITWINDOW with first and second joined by a line break (when second is not empty) as its text and third as its detail. So first, second and third stand on lines of their own, an empty second or third adding no line.",
 {{{"first", "the first line"}, {"second", "the second line; none when empty"}, {"third", "the last line; none when empty"}}},
 "", "'Copying' 'KUNDEN.DAT' '3 of 7'", "", true},

{"CLOSEWAIT", "Close the wait window",
 "Destroys the wait window if one is open and sets the arrow cursor, also when no window was open.",
 {}, "", "", "", true},

{"GAUGEWINDOW", "Open the progress window or move its bar",
 "Opens the \"GaugeWindow\" window with text as its label and a bar at 0 percent when none is open, then moves the bar to progress.\n\nA progress outside 0 to 100 leaves the bar where it was. While the window is open a different text is ignored: the label keeps the text of the first call. The window stays open until CLOSEGAUGE; from the command line that is within one --batch run, until CLOSEGAUGE or the end of the input.",
 {{{"text", "the label, taken only when the window opens"}, {"progress", "the bar's position in percent, 0 to 100"}}},
 "", "'Reading the records' 40", "", true},

{"CLOSEGAUGE", "Close the progress window",
 "Sets the arrow cursor and destroys the progress window if one is open.",
 {}, "", "", "", true},

{"WAITEXEC", "Start a program and wait until it has ended",
 "Starts the program that the command line names and returns 0 once it has ended and no other copy of it runs. While waiting, the host's messages are served; a quit request met then is posted again afterwards.\n\nThe line is split into words as a POSIX shell splits them, without a shell and without expansions; a first word without a slash is looked up on PATH. The show mode is ignored.\n\nA program that cannot be started gives one \"Programm konnte nicht gestartet werden\" error box and a reason code, never 0: 2 not found (also an empty or malformed line), 3 path not found, 5 access denied, 8 out of memory (also a line of more than 254 characters), 11 not an executable, 31 any other reason.",
 {{{"command_line", "the program and its arguments"}, {"show_mode", "how its window would show; ignored"}}},
 "0 once the program has ended; 2, 3, 5, 8, 11 or 31 when it could not be started",
 "true 0", "0", true},

{"JANEIN", "Ask a yes/no question",
 "Shows a modal \"Bestätigen\" box with the buttons \"Ja\" (the default, Enter presses it) and \"Nein\" (Escape presses it). The box shows question, and detail on a new line when detail is not empty; the message is cut at 255 characters.\n\n\"Nein\", Escape and a box closed without an answer give false; so does a call where no box can be shown (the none toolkit).",
 {{{"question", "the question"}, {"detail", "a second line; none when empty"}}},
 "true when the user answered \"Ja\"", "'Delete the old records?' ''", "false", true},

{"BOOLSTR", "A flag as the text TRUE or FALSE",
 "Gives \"TRUE\" for a flag whose low byte is not 0, \"FALSE\" otherwise (256 is FALSE).",
 {{{"flag", "the flag"}}}, "\"TRUE\" or \"FALSE\"", "1", "TRUE", false},

{"SPACE", "A run of blanks",
 "Gives count blanks. A count of 0 or less gives the empty text; above 255 only its low byte counts, so 256 gives the empty text and 300 gives 44 blanks.",
 {{{"count", "how many blanks"}}}, "the blanks", "3", "   ", false},

{"F", "A text in a left-aligned field of a fixed width",
 "Gives exactly width characters: the text cut on the right, or filled with blanks on the right. Width 0 gives the empty text.",
 {{{"text", "the text"}, {"width", "the field's width, 0 to 255"}}}, "the field", "abc 5", "abc  ", false},

{"LOWSERCASE", "A text in name form: capitals at the starts of words",
 "Lowers the letters A to Z (umlauts stay as they are), then raises the first character and every character after a blank or a hyphen (a to z only).\n\nA zero character ends the text: only what stands before it is kept.",
 {{{"text", "the text"}}}, "the text in name form", "'HANS-PETER MEIER'", "Hans-Peter Meier", false},

{"STRIP", "Remove white space at both ends and every blank",
 "Removes white space (TAB, LF, VT, FF, CR and the blank) at both ends, then every blank left inside; other white space inside the text stays. A text of white space only gives the empty text.\n\nThe caller's string is changed in place; the command line prints the result and then the string after the call.",
 {{{"s", "the text, changed in place"}}}, "the stripped text", "' a b c '", "abc\tabc", false},

{"RSTRIP", "Remove white space at the end",
 "Removes white space (TAB, LF, VT, FF, CR and the blank) at the end of the text; the front stays.\n\nThe caller's string is changed in place; the command line prints the result and then the string after the call.",
 {{{"s", "the text, changed in place"}}}, "the text without its trailing white space", "'  ab \\t\\r\\n'", "  ab\t  ab", false},

{"SPDEL", "Remove the blanks at the front",
 "Removes the blanks at the front of the text. Only the blank counts: a TAB at the front stops the removal, and the end stays as it is.",
 {{{"s", "the text"}}}, "the text without its leading blanks", "'  ab '", "ab ", false},

{"DELSPACE", "Remove the blanks at both ends, then every TAB",
 "Removes the blanks at the front and at the end, then every TAB anywhere. Because the ends are trimmed first, a blank that stood between a TAB and an end stays: a TAB, \" a \" and a TAB give \" a \".",
 {{{"s", "the text"}}}, "the text without those blanks and TABs", "' a\\tb '", "ab", false},

{"STRING_ANSI2OEM", "A text from the Windows to the DOS character set",
 "Converts each character from the Windows character set (Windows-1252) to the DOS one (code page 850). With convert false, or for an empty text, the text comes back unchanged.\n\nA zero character ends the converted text: only what stands before it comes back.",
 {{{"convert", "false: give the text back unchanged"}, {"text", "the text in the Windows character set"}}},
 "the text in the DOS character set", "1 Müller", "M\\x81ller", false},

{"STRING_OEM2ANSI", "A text from the DOS to the Windows character set",
 "Converts each character from the DOS character set (code page 850) to the Windows one (Windows-1252). With convert false, or for an empty text, the text comes back unchanged.\n\nA zero character ends the converted text: only what stands before it comes back.",
 {{{"convert", "false: give the text back unchanged"}, {"text", "the text in the DOS character set"}}},
 "the text in the Windows character set", "1 'M\\x81ller'", "Müller", false},

{"BACKPOS", "The position of the last occurrence of a character",
 "Gives the position (counted from 1) of the last ch in the text, 0 when there is none. Characters are compared by their codes: no case is folded.",
 {{{"ch", "the character looked for"}, {"text", "the text searched"}}},
 "the position, 0 when the character does not occur", "'\\\\' 'C:\\\\DIR\\\\FILE'", "7", false},

{"UPSTR", "A text in capitals, umlauts included",
 "Raises a to z and the umlauts ä, ö and ü; ß becomes SS, so the text grows by one character for each ß. Other characters, é among them, stay.\n\nA text that grows beyond 255 characters loses its last ones; a ß in position 255 becomes a single S.",
 {{{"text", "the text"}}}, "the text in capitals", "straße", "STRASSE", false},

{"DOWNSTR", "A text in small letters, umlauts included",
 "Lowers A to Z and the umlauts Ä, Ö and Ü; every other character stays, and SS is not turned back into ß. The length never changes.",
 {{{"text", "the text"}}}, "the text in small letters", "ÄRGER", "ärger", false},

{"HEX", "A 32-bit value as eight hexadecimal digits",
 "Gives exactly eight hexadecimal digits (0-9 and A-F) of the value's bit pattern, the most significant first; a negative value gives its two's complement (-1 is FFFFFFFF).",
 {{{"value", "the value"}}}, "eight hexadecimal digits", "255", "000000FF", false},

{"UPGANS", "A text in capitals outside quotations",
 "Raises a to z outside quotations; the quotation marks and everything between them stay as they are, and so do umlauts everywhere. Every apostrophe and double quotation mark switches between outside and inside, whichever mark opened the quotation; one never closed runs to the end of the text.",
 {{{"text", "the text"}}}, "the text with capitals outside quotations", "\"select 'abc' from x\"", "SELECT 'abc' FROM X", false},

{"EXGANS", "A text with its quotations blanked out by zero characters",
 "Replaces every character between quotation marks (the apostrophe and the double quotation mark, every one switching) by a zero character; the marks and everything outside stay. The result has the length of the text, so a position in it is the same position in the text.",
 {{{"text", "the text"}}}, "the text with zero characters inside quotations", "\"a'bc'd\"", "a'\\0\\0'd", false},

{"NOSPACE", "Remove every blank outside quotations",
 "Removes every blank that is not between quotation marks. An apostrophe is closed only by an apostrophe and a double quotation mark only by one of its own; the marks stay, and a quotation never closed keeps the rest of the text as it is.\n\nThe caller's string is changed in place; the command line prints the result and then the string after the call.",
 {{{"s", "the text, changed in place"}}}, "the text without those blanks", "\"a b 'c d' e\"", "ab'c d'e\tab'c d'e", false},

{"PASSWORD", "Ask for a password and compare it with the expected one",
 "Shows the modal \"Passwort\" dialog with a masked entry and the buttons OK and \"Abbruch\". True only when the user presses OK on an entry equal to expected but for the case of the letters a to z: umlauts, ß and blanks count as they are.\n\nCancel, Escape, a closed dialog and a wrong entry give false, without a message; so does a call where no dialog can be shown (the none toolkit).",
 {{{"expected", "the password the entry must match"}}},
 "true when the entry matches", "geheim", "false", true},

{"CPOS", "The position of a text within a text, or the position behind it",
 "Gives the position (counted from 1) of the first occurrence of sub in the text. When there is none (an empty sub and a sub longer than the text included) it gives the text's length plus 1, so that the characters before that position are the part in front of sub or the whole text; for a text of 255 characters that becomes 0.",
 {{{"sub", "the text looked for"}, {"text", "the text searched"}}},
 "the position, or the text's length plus 1 (modulo 256)", "xy hello", "6", false},

{"STRDEZ", "The value of a decimal text as a six-byte real",
 "Reads a decimal number: leading blanks, a sign, digits with an optional \".\" and more digits, and an optional exponent (E or e, then an integer as STRINT reads it, $ and hexadecimal digits too). The decimal point is \".\"; a \",\" ends the number.\n\nA text that holds more than a number gives the value of the number at its beginning (0 when there is none) and sets LastValError to the position of the first character not read; a text read in full sets it to 0. A text that ends too early (empty, blanks only, a sign alone) sets it to its length plus 1.\n\nA value too large for the six-byte real (about 1.7E38) fails with EOverflow; one too small becomes 0.",
 {{{"text", "the decimal text"}}}, "the value", "12,5", "#840000000040\t12\tLastValError=3", false},

{"DEZSTR", "A six-byte real as decimal text with all its digits",
 "Writes the value with up to 18 decimals, then drops the trailing zeros and a trailing point. A value that is not exactly a short decimal fraction shows the digits of its exact value: the six-byte real nearest to 0.1 gives 0.100000000000022737.\n\nMagnitudes of 1E36 and more are written in exponent form with a leading blank (or minus sign), as \" 1.70141183460314489E+0038\"; a negative value below 5E-19 in magnitude gives \"-0\".",
 {{{"value", "the value"}}}, "the decimal text", "-1234.5", "-1234.5", false},

{"FORMDEZSTR", "An amount in German form in a right-aligned field",
 "Rounds the value to decimals places (as RUNDEN does), writes it with \",\" as the decimal separator and \".\" between groups of three digits (at most three group separators), and right-aligns it in exactly width characters.\n\nA text longer than the field loses its leftmost characters, the sign and leading digits first. Width 0 gives the empty text. A value that rounds to zero shows no minus sign.",
 {{{"value", "the amount"}, {"width", "the field's width, 0 to 255"}, {"decimals", "the number of decimals, 0 to 10 (up to 18 are honoured)"}}},
 "the field", "1234567.891 15 2", "   1.234.567,89", false},

{"SIMPLEFORMDEZSTR", "A rounded value as plain decimal text, right-aligned",
 "Rounds the value to decimals places (as RUNDEN does) and writes it with \".\" as the decimal point, exactly decimals digits after it (none and no point for 0) and no group separators, with blanks in front up to width. A longer text is never cut.",
 {{{"value", "the value"}, {"width", "the least width, 0 to 255"}, {"decimals", "the number of decimals, 0 to 10 (up to 18 are honoured)"}}},
 "the text", "1234.56 10 2", "   1234.56", false},

{"INTSTR", "A number as decimal text",
 "Gives the decimal text of the number: a minus sign for a negative one, no leading zeros, no blanks and no plus sign.",
 {{{"value", "the number"}}}, "the decimal text", "-42", "-42", false},

{"FORMINTSTR", "A number as decimal text with leading zeros",
 "Gives the decimal text of the number with zeros put in front until it is width characters long. The zeros go in front of the sign too (-5 at width 3 is \"0-5\"), and a longer text is never cut. A width above 255 gives 255 characters.",
 {{{"value", "the number"}, {"width", "the least width"}}}, "the decimal text", "7 3", "007", false},

{"STRINT", "The value of a decimal or hexadecimal integer text",
 "Reads a 32-bit integer: leading blanks (not TABs), a sign, then decimal digits or $ and hexadecimal digits, and nothing after them.\n\nA text that holds more than a number gives the number at its beginning (0 when there is none) and sets LastValError to the position of the first character not read; a text read in full sets it to 0, and one that ends too early (empty, blanks only, a sign or $ alone) to its length plus 1.\n\nA decimal number just beyond the 32-bit range, up to 2684354559, gives 0 (2147483648 gives 0 and LastValError 11); a larger one gives the value of the digits before the one that would carry it beyond (3000000000 gives 300000000 and LastValError 10). $FFFFFFFF is -1.",
 {{{"text", "the integer text"}}}, "the number", "12abc", "12\tLastValError=3", false},

{"RIGHTNULL", "A text with zeros in front up to a width",
 "Puts the digit 0 in front of the text until it is width characters long, whatever the text holds (-5 at width 4 gives 00-5). A text already that long or longer comes back unchanged; nothing is ever cut.",
 {{{"text", "the text"}, {"width", "the least width, 0 to 255"}}}, "the text with its zeros", "12 5", "00012", false},

{"CENTBLEN", "A text moved towards the centre of a field",
 "A text shorter than width gets half the missing width (rounded down) as blanks in front and nothing behind, so the result is shorter than width. A longer text is cut on the right to width. Nothing is trimmed first.",
 {{{"text", "the text"}, {"width", "the field's width, 0 to 255"}}}, "the text with its blanks in front", "ab 7", "  ab", false},

{"RIGHT", "A text in a right-aligned field of a fixed width",
 "Removes the blanks at the end of the text, then gives exactly width characters: the text cut on the left (it keeps its last characters) or filled with blanks on the left. Width 0 or less gives the empty text; a width above 255 acts as 255.",
 {{{"text", "the text"}, {"width", "the field's width"}}}, "the field", "'ab  ' 5", "   ab", false},

{"MIN", "The smaller of two numbers",
 "Gives the smaller of two signed 32-bit numbers.",
 {{{"a", "a number"}, {"b", "another number"}}}, "the smaller number", "-1 1", "-1", false},

{"EXIST", "Whether a file is there",
 "True when the name is a regular file that can be opened for reading, a read-only file too. A directory, a device or a pipe is no file.\n\nThe name is cut at its first zero character and at 79 characters and reaches the file system in the DOS character set (code page 850), as UTF-8.",
 {{{"name", "the file's name"}}}, "true when the file is there", "no-such-file.txt", "false", false},

{"ZEROSTRTOSTR", "A zero-terminated text as a text",
 "Gives the characters before the first zero character, at most 254 of them: the byte at offset 254 and everything after it are never read. A null pointer gives the empty text.",
 {{{"source", "the zero-terminated text"}}}, "the text", "abc", "abc", false},

{"STORESTR", "Keep a copy of a text on the library's heap",
 "Stores the text in a block of exactly its length plus one byte and gives the reference to it; the block lives until REMSTR or CHANGESTR releases it. An empty text takes no block and gives the null reference.\n\nOn the command line a reference is printed as 0x... and is good only within the same --batch run. Running out of memory fails with EOutOfMemory.",
 {{{"text", "the text to keep"}}}, "the reference to the block; null for an empty text", "abc", nullptr, false},

{"REMSTR", "Release a text kept on the heap",
 "Releases the block that the reference variable refers to (if any) and sets the variable to null. A reference that the heap did not hand out, or has taken back already, fails with EInvalidPointer.",
 {{{"ref", "the reference variable; null afterwards"}}}, "the variable's new value, always null", "0", "0\t0", false},

{"CHANGESTR", "Replace a text kept on the heap",
 "Releases the old block of the reference variable (as REMSTR does), then stores the text (as STORESTR does) and leaves the new reference in the variable. The text is copied first, so it may be read from the old block itself. An empty text leaves the variable null.",
 {{{"ref", "the reference variable; the new reference afterwards"}, {"text", "the new text"}}},
 "the new reference; null for an empty text", "0 ''", "0\t0", false},

{"GETSTR", "A text kept on the heap",
 "Gives a copy of the stored text; the null reference gives the empty text.",
 {{{"ref", "the reference"}}}, "the stored text", "0", "", false},

{"LEFT", "A text without its leading blanks in a left-aligned field",
 "Removes the blanks at the front of the text, then gives exactly width characters as F does: cut on the right, or filled with blanks on the right. Blanks at the end are cut by the width, not trimmed.",
 {{{"text", "the text"}, {"width", "the field's width, 0 to 255"}}}, "the field", "'  abc' 4", "abc ", false},

{"RUNDEN", "A value rounded to a number of decimals",
 "Rounds the six-byte real to decimals places, halves away from zero. The rounding acts on the exact value, not on its decimal text: the six-byte real nearest to 2.675 lies below it and rounds to 2.67. A result of zero is +0.\n\nDecimals above 10 are rounded the same way up to 18; more act as 18.",
 {{{"value", "the value"}, {"decimals", "the number of decimals, 0 to 10 (up to 18 are honoured)"}}},
 "the rounded value", "2.5 0", "#820000000040\t3", false},

{"STROF", "A run of one character",
 "Gives count copies of the character; 0 gives the empty text. Any character serves, the zero character too.",
 {{{"ch", "the character"}, {"count", "how many, 0 to 255"}}}, "the run", "'*' 3", "***", false},

{"DEFEXT", "A file name with a default extension",
 "Appends ext to the name when the file-name part (behind the last backslash) holds no full stop; otherwise the name comes back unchanged. ext is appended as it is, so pass \".TXT\" for REPORT.TXT; full stops in directory names do not count, and forward slashes and drive letters mean nothing here.",
 {{{"name", "the file name, with backslashes between directories"}, {"ext", "the extension with its full stop"}}},
 "the name with or without the extension", "'C:\\\\DIR.OLD\\\\FILE' .TXT", "C:\\\\DIR.OLD\\\\FILE.TXT", false},

{"GETSYSZEIT", "Today's day number and the seconds since midnight",
 "Reads the system's local clock: today's day number (days since 1 March 1988) and the time of day in seconds since midnight (24 December 1996 at 13:45:30 gives 3220 and 49530). The date is read before the time, so a call at midnight can pair the old day with the new time.",
 {{{"date", "receives today's day number"}, {"seconds", "receives the seconds since midnight"}}},
 "", "", nullptr, false},

{"DATEPACK", "The day number of a day, month and year",
 "Gives the number of days from 1 March 1988 to the date; the year is counted from 1900 (96 is 1996, 100 is 2000, -1 is 1899). Nothing is checked: a day beyond its month runs into the next (30 February 1988 gives 0, 1 March 1988), day 0 is the last day of the month before, and months 0 to -9 and 13 and 14 reach into the years before and after.\n\nDay numbers are exact from 1 March 1899 (-32508) to 16 November 2077 (32767); every year divisible by 4 is a leap year, 1900 too.",
 {{{"day", "the day of the month"}, {"month", "the month, 1 to 12"}, {"year", "the year less 1900"}}},
 "the day number", "24 12 96", "3220", false},

{"DATESTR", "A day number as a date text with full stops",
 "Writes the date as day, month and two-digit year with \".\" between them: 24.12.96, and \" 1.01.90\" with a blank in front of a single-digit day. Only the low 16 bits of the number count. The day number 0 (the empty date) gives the empty text and -32767 (the invalid date) gives \"??.??.??\".\n\nThe years 1977 to 1999 show as 77 to 99, 2000 to 2077 as 00 to 77; 1900 also shows as 00.",
 {{{"n", "the day number"}}}, "the date text, at most 8 characters", "3220", "24.12.96", false},

{"SDATESTR", "A day number as a six-character date text",
 "Writes the date as day, month and two-digit year without separators: 241296, and \" 10190\" with a blank in front of a single-digit day. Only the low 16 bits of the number count. The day number 0 (the empty date) gives the empty text and -32767 (the invalid date) gives \"??????\".",
 {{{"n", "the day number"}}}, "the date text", "3220", "241296", false},

{"STRDATE", "The day number of a date typed by a user",
 "Reads a date after removing the blanks at both ends and every TAB: day, month and year separated by any single character (24.12.96, 24/12/1996, 24-12-96), or six digits (241296). Two-digit years mean 1977 to 2076 (77 to 99 and 00 to 76); a four-digit year keeps only its last two digits.\n\nThe empty text gives 0, the empty date. \"0\" gives today, and \"-7\" the day a week before today (\"-\" alone is today).\n\nA text that is no valid date (31.4.96, 24.12, 1996, 24.12.96x) gives -32767, the invalid date. LastValError is left where the parser's last reading of a number stopped.",
 {{{"text", "the date text"}}}, "the day number; 0 for the empty text, -32767 for an invalid date", "24.12.96", "3220\tLastValError=0", false},

{"TIMESTR", "Seconds since midnight as hours and minutes",
 "Writes the hours, \".\" and the minutes: \"13.45\", and \" 9.05\" with a blank in front of a single-digit hour. The seconds are dropped, not rounded. Hours are not reduced modulo 24: 90000 seconds show as 25.00, and 100 hours or more lose their leading digits.",
 {{{"seconds", "the seconds since midnight"}}}, "the time text", "49530", "13.45", false},

{"SPLITDATE", "The day, month and year of a day number",
 "Writes the date of the day number into the three variables: the day, the month and the year counted from 1900 (96 is 1996, 100 is 2000). Every 16-bit value is accepted; a year before 1900 arrives as its 16-bit two's complement (1899 as 65535).\n\nThe command line prints the three as unsigned numbers.",
 {{{"n", "the day number"}, {"day", "receives the day"}, {"month", "receives the month"}, {"year", "receives the year less 1900"}}},
 "", "3220", "24\t12\t96", false},

{"DOFILEOPEN", "Ask the user for a file to open",
 "Shows a file chooser in which the user picks an existing file in an existing directory. It starts in directory (backslashes are slashes, one trailing backslash is dropped, and a drive prefix such as C: stands for the file tree's root; an empty or missing directory gives the current one), with the filter pairs, the first one selected, and the caption (\"Öffnen\" when empty).\n\nThe chosen absolute path is written zero-terminated into the 256-byte answer buffer, followed by zeros; a cancelled choice writes the empty name. The command line prints the result and then the chosen name.",
 {{{"owner", "the host's window; no meaning here, pass 0"}, {"answer", "receives the chosen name"}, {"directory", "where the chooser starts"}, {"filter", "pairs of a description and patterns separated by ;, written with \\0 between the texts"}, {"caption", "the chooser's caption"}}},
 "true when a name was chosen", "0 '' 'Texts\\0*.txt\\0All files\\0*' ''", "false\t", true},

{"DOFILESAVE", "Ask the user for a file name to save under",
 "As DOFILEOPEN, with the caption \"Speichern unter\" when empty: the directory must exist, the file need not, and an existing file is taken without asking whether to replace it.",
 {{{"owner", "the host's window; no meaning here, pass 0"}, {"answer", "receives the chosen name"}, {"directory", "where the chooser starts"}, {"filter", "pairs of a description and patterns separated by ;, written with \\0 between the texts"}, {"caption", "the chooser's caption"}}},
 "true when a name was chosen", "0 '' 'Texts\\0*.txt' ''", "false\t", true},

{"FILE_DEL", "Delete a file",
 "Deletes the file if EXIST finds it, silently: a missing file, and one that cannot be deleted (read-only, no permission), are left alone without a word.",
 {{{"name", "the file's name"}}}, "", "no-such-file.txt", "", false},

{"FILE_COPY", "Copy a file",
 "Copies source to destination, creating or replacing it; the source is never changed, and neither its date nor its permissions are carried over.\n\nA missing source gives false and the error box \"Datei SOURCE existiert nicht !\". A read-only source or destination, a destination that is no file, two names of the same file, and a failed read or write give false and the error box \"Fehler beim Kopieren\".",
 {{{"source", "the file copied"}, {"destination", "the copy's name"}}}, "true when the file was copied", "no-such-file.txt copy.txt", "false", true},

{"FILE_SIZE", "The length of a file",
 "Gives the file's length in bytes, 2147483647 for a file of 2 GiB or more. A missing file gives 0 and the error box \"Datei NAME nicht gefunden!\"; a read-only file gives 0 without a message.",
 {{{"name", "the file's name"}}}, "the length in bytes, or 0", "no-such-file.txt", "0", true},

{"WEP", "The library's exit entry: close its windows",
 "Destroys the wait and progress windows still open and returns 1. Windows called it when the library was freed for the last time; unloading the library does the same.",
 {{{"exit_kind", "why the library is freed; not used"}}}, "always 1", "0", "1", false},
};
// clang-format on

// ---------------------------------------------------------------------------------------------
// Checks against the export table.

template <auto Fn>
struct ParameterCount;
// Works on the type of the function pointer passed as Fn: the compiler matches it against this
// pattern and so finds the result type R and the list P. Since C++17 noexcept belongs to the
// function type, so kNoexcept is deduced too; with a plain R (*)(P...) pattern a noexcept routine
// would not match. For a pointer to WEP as declared in lifecycle.cpp, R is std::int16_t and P
// holds one std::int16_t.
template <class R, class... P, bool kNoexcept, R (*Fn)(P...) noexcept(kNoexcept)>
struct ParameterCount<Fn> {
  // Counts the parameters as declared, with one entry in P for each, so a reference that receives
  // a value counts like any other. A signature of day, month and year gives 3, which is what the
  // three names in the DATEPACK row have to match.
  static constexpr std::size_t value = sizeof...(P);
};

// The general template is only declared, as with ParameterCount, and the specialisation below
// supplies the value. An argument that is not a pointer to an ordinary function, such as a member
// function pointer or one to a function with a C-style ellipsis, therefore ends in an incomplete
// type error instead of a made-up answer.
template <auto Fn>
struct HasResult;
// The parameter list P is not used in the body but has to be in the pattern: without it only
// routines that take no parameters would match. As in ParameterCount, deducing kNoexcept lets
// routines match with and without noexcept.
template <class R, class... P, bool kNoexcept, R (*Fn)(P...) noexcept(kNoexcept)>
struct HasResult<Fn> {
  // Only void counts as having no result. A routine that returns a reference, a pointer or a
  // status number has one, even if callers usually ignore it: WEP returns the constant 1, so its
  // row must have a result text, and "always 1" serves.
  static constexpr bool value = !std::is_void_v<R>;
};

// Turns a row into the number that is compared with the signature. It does more than count the
// filled names, because a name behind an empty slot would mean that the entries no longer line up
// with the declared order; such a row gets a number chosen to make the comparison fail. It is
// constexpr so that the static_asserts can call it.
constexpr std::size_t NamedParameters(const RoutineText& text) {
  // After the loop below, n is both the count of leading names and the index of the first empty
  // slot. The size is tested before the slot is read, and that order matters: for DOFILEOPEN all
  // five slots are filled, n reaches 5, and reading slot 5 would go past the array, which the
  // compiler rejects in a constant expression.
  std::size_t n = 0;
  while (n < text.parameters.size() && !text.parameters[n].name.empty()) ++n;
  // Slot n is already known to be empty, so the search for stray names covers the rest of the
  // array. When every slot is filled n equals the size and the loop does not run at all. For a row
  // without parameters, such as CLOSEWAIT with its empty braces, n is 0 and all five slots are
  // looked at.
  for (std::size_t i = n; i < text.parameters.size(); ++i) {
    // With names in slots 0 and 2 but none in slot 1, n is 1 and the loop meets the name at i = 2.
    // Returning 1 would pass for a routine with one parameter, and returning 2 for one with two,
    // so the result is 6, one more than a row can hold. The check on the parameter count then
    // stops the build at that routine.
    if (!text.parameters[i].name.empty()) return text.parameters.size() + 1;  // a gap: never equal
  }
  // Reached only when the names form one unbroken run from slot 0, possibly an empty one.
  // FORMDEZSTR has value, width and decimals, so the result is 3; CLOSEWAIT gives 0.
  return n;
}

// The export list is expanded here with a macro that keeps only the name, as a string literal
// followed by a comma; the last comma is allowed in an initialiser. The array therefore follows
// the list by itself when an export is added or moved, while kRoutineTexts has to be edited by
// hand. An index here is the export's place in the list, counted from 0, and the ordinal argument
// is not used for it.
inline constexpr std::string_view kExportNames[] = {
#define MERVANT_EXPORT_NAME(ordinal, NAME, bytes, arity, setsLastValError, resultInPlace) #NAME,
    MERVANT_EXPORTS(MERVANT_EXPORT_NAME)
#undef MERVANT_EXPORT_NAME
};

// Catches what the checks for each routine cannot: they visit only names from the export list, so
// a surplus row at the end of kRoutineTexts would never be looked at. It also gives a readable
// message when a row is missing, where the later checks would report shifted names or an index
// beyond the table. Both sizes are deduced from the initialisers, so there is no number to update.
static_assert(std::size(kRoutineTexts) == std::size(kExportNames), "every export has its text, and no more");

// Turns an export's name into the index that kExportNames and kRoutineTexts share. The checks use
// this position rather than the ordinal, so they do not depend on ordinals starting at a certain
// number or being free of gaps. It has to be constexpr, since its result indexes the table inside
// static_assert.
constexpr std::size_t RowOf(std::string_view name) {
  // A plain search from the front is enough: the calls in this header are evaluated while
  // compiling and cost nothing at run time. If a name ever stood twice in the list, the first row
  // would be found for both entries.
  for (std::size_t i = 0; i < std::size(kExportNames); ++i) {
    // The comparison covers the whole text, length included, so F is not taken for FILE_DEL, nor
    // RIGHT for RIGHTNULL. The index counts from 0: DELAY, the first row, gives 0 and CLOSEWAIT,
    // the seventh, gives 6.
    if (kExportNames[i] == name) return i;
  }
  // The size, one past the last valid index, stands for a name that is not in the list. Inside a
  // static_assert, using it as an index into kRoutineTexts is an error, so the build stops there.
  // A caller at run time gets no such help and has to compare the result with the size before
  // passing it to TextOfRow.
  return std::size(kExportNames);
}

// The first check fixes the order: if the rows of MIN and EXIST changed places, it would fail for
// both. The second compares the names with the parameters of what MERVANT_ROUTINE gives for the
// routine, while the third looks at the function in mervant itself. In the third, != between two
// truth values demands that exactly one holds: for a void routine the text is empty (true) and
// HasResult is false, which passes. Keep the backslashes as the last character on their lines, or
// the macro ends early.
#define MERVANT_CHECK_TEXT(ordinal, NAME, bytes, arity, setsLastValError, resultInPlace)                  \
  static_assert(kRoutineTexts[RowOf(#NAME)].name == #NAME, #NAME ": its text stands in its export's row"); \
  static_assert(NamedParameters(kRoutineTexts[RowOf(#NAME)]) == ParameterCount<MERVANT_ROUTINE(NAME)>::value, \
                #NAME ": its text names every parameter");                                               \
  static_assert(kRoutineTexts[RowOf(#NAME)].result.empty() != HasResult<&::mervant::NAME>::value,        \
                #NAME ": its text tells of a result exactly when it has one");
// Expands to the three checks for each export, with the export's name in every message. The
// macro's last line brings its own semicolon, so none follows here. This has to come after the
// tables and helpers it uses, and every routine must be declared by then, because HasResult takes
// the address of ::mervant::NAME; a new export without a declaration stops the build here. The
// macro is undefined right afterwards so that it does not leak into files that include this
// header.
MERVANT_EXPORTS(MERVANT_CHECK_TEXT)
#undef MERVANT_CHECK_TEXT

// The text of the routine in the export table's row `row`.
constexpr const RoutineText& TextOfRow(std::size_t row) { return kRoutineTexts[row]; }

}  // namespace mervant::abi
