/*
 * Builds the help of one routine, the table of --list and the JSON reference as strings for the
 * caller to print. Each text joins two sources: the Command, with the kinds and flags taken from
 * the routine's signature, and its RoutineText, with the wording. Both describe the parameters in
 * arrays read with the same index, so they must agree in order and the text needs an entry for
 * each parameter.
 */
#include "reference.hpp"

#include <cstdio>
#include <string_view>

#include "shell_words.hpp"

namespace mervant::cli {
namespace {

// Counted in bytes, so a UTF-8 character of two bytes takes two columns.
constexpr std::size_t kLineWidth = 96;

// The paragraphs of `text` (separated by blank lines), each wrapped at kLineWidth: its first line
// after `indent`, the others after `hanging`.
void AppendWrapped(std::string& out, std::string_view text, std::string_view indent = {},
                   std::string_view hanging = {}) {
  bool firstParagraph = true;
  while (!text.empty()) {
    const std::size_t end = text.find("\n\n");
    std::string_view paragraph = text.substr(0, end);
    // Without a further blank line, find() gives npos: the substr above took the whole rest, and
    // the loop ends after this paragraph.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 2);
    if (!firstParagraph) out += '\n';
    firstParagraph = false;
    std::size_t column = 0;
    std::string_view lead = indent;
    while (!paragraph.empty()) {
      const std::size_t blank = paragraph.find(' ');
      const std::string_view word = paragraph.substr(0, blank);
      paragraph = blank == std::string_view::npos ? std::string_view() : paragraph.substr(blank + 1);
      // The 1 is the blank before the word. At column 90 a word of five bytes ends at 96 and
      // stays; one of six moves to the next line. A word wider than the line is never cut, since
      // at column 0 it is placed as it is.
      if (column != 0 && column + 1 + word.size() > kLineWidth) {
        out += '\n';
        column = 0;
        lead = hanging;
      }
      if (column == 0) {
        out += lead;
        column = lead.size();
      } else {
        out += ' ';
        ++column;
      }
      out += word;
      column += word.size();
    }
    out += '\n';
  }
}

std::string Upper(std::string_view name) {
  std::string upper(name);
  // Bytes outside a to z pass unchanged, which leaves UTF-8 sequences whole.
  for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  return upper;
}

// What the command prints after a call, in words: its fields in order.
std::string PrintedFields(const Command& command) {
  // The order of the fields repeats that of the call itself: CliCall::run() shows the result and
  // then the parameters, and the caller adds LastValError last. A change there has to be made here
  // too.
  const abi::RoutineText& text = *command.text;
  std::string fields;
  std::size_t count = 0;
  const auto add = [&fields, &count](std::string_view field) {
    if (count++ != 0) fields += ", then ";
    fields += field;
  };
  if (command.resultKind != nullptr) {
    // A real fills two fields, so its wording already contains a "then".
    add(std::string_view(command.resultKind) == "real48" ? "the result as # and its six bytes in hexadecimal, then its DEZSTR text"
                                                         : "the result");
  }
  for (std::size_t i = 0; i < command.parameters.size(); ++i) {
    if (!command.parameters[i].shownAfterCall) continue;
    add(std::string(text.parameters[i].name) + (command.parameters[i].takesArgument ? " after the call" : ""));
  }
  if (command.setsLastValError) add("LastValError=N");
  if (count == 0) return "an empty line";
  if (count == 1) return fields + " on one line";
  return "one line, its fields separated by a TAB: " + fields;
}

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

}  // namespace

std::vector<std::string> ExampleArguments(const Command& command) {
  ShellWords words;
  std::string problem;
  std::vector<std::string> arguments;
  // An example that cannot be split gives an empty list, and the reason in `problem` is dropped.
  if (words.split(command.text->example, problem)) {
    for (const std::string_view word : words.all()) arguments.emplace_back(word);
  }
  return arguments;
}

std::string RoutineHelp(const Command& command) {
  const abi::RoutineText& text = *command.text;
  const std::string_view name = command.exported->name;
  std::string out(name);
  out += " (ordinal " + std::to_string(command.exported->ordinal) + "): ";
  out += text.summary;
  out += "\n\n  mervant ";
  if (text.window) out += "[--toolkit=...] ";
  out += name;
  // Outputs by reference take no argument, so they are left out of this usage line but still
  // listed under the parameters below.
  for (std::size_t i = 0; i < command.parameters.size(); ++i) {
    if (command.parameters[i].takesArgument) out += " " + Upper(text.parameters[i].name);
  }
  out += "\n\n";
  AppendWrapped(out, text.description);
  if (!command.parameters.empty()) {
    out += "\nParameters, in declared order:\n";
    for (std::size_t i = 0; i < command.parameters.size(); ++i) {
      std::string line = std::string(text.parameters[i].name) + " (" + command.parameters[i].kind;
      if (!command.parameters[i].takesArgument) line += "; takes no argument";
      line += "): ";
      line += text.parameters[i].meaning;
      AppendWrapped(out, line, "  ", "      ");
    }
  }
  if (command.resultKind != nullptr) {
    out += "\nResult (" + std::string(command.resultKind) + "): ";
    out += text.result;
    out += '\n';
  }
  out += "\nPrints " + PrintedFields(command) + ".\n";
  out += "\nExample:\n  $ mervant ";
  // With the none toolkit the example needs no display or terminal to run.
  if (text.window) out += "--toolkit=none ";
  out += name;
  if (!text.example.empty()) out += " " + std::string(text.example);
  out += '\n';
  if (text.output != nullptr) {
    std::string_view shown = text.output;
    out += "  ";
    // Both branches are string_views so that the conditional has one type; the view of `c` is used
    // up before the next character replaces it.
    for (const char c : shown) out += c == '\t' ? std::string_view("<TAB>") : std::string_view(&c, 1);
    out += '\n';
  } else {
    out += "  (what it prints changes from call to call)\n";
  }
  return out;
}

std::string ListOfRoutines() {
  // The columns here and the fields in the loop must keep the same order. The fields are not
  // escaped, so a TAB or line feed in a summary would break the table.
  std::string out = "ordinal\tname\targument bytes\tstring result\tparameters\tparameter names\tsummary\n";
  for (const Command& command : Commands()) {
    out += std::to_string(command.exported->ordinal);
    out += '\t';
    out += command.exported->name;
    out += '\t';
    out += std::to_string(command.exported->argument_bytes);
    out += command.exported->string_result ? "\tyes\t" : "\tno\t";
    out += command.parameterTypes;
    out += '\t';
    for (std::size_t i = 0; i < command.parameters.size(); ++i) {
      if (i != 0) out += ", ";
      out += command.text->parameters[i].name;
    }
    out += '\t';
    out += command.text->summary;
    out += '\n';
  }
  return out;
}

std::string ReferenceJson() {
  std::string out = "[\n";
  bool first = true;
  for (const Command& command : Commands()) {
    const abi::RoutineText& text = *command.text;
    // The comma goes before every object but the first, as JSON allows none after the last.
    if (!first) out += ",\n";
    first = false;
    out += "  {\n    \"ordinal\": " + std::to_string(command.exported->ordinal);
    out += ",\n    \"name\": ";
    AppendJsonString(out, command.exported->name);
    out += ",\n    \"argument_bytes\": " + std::to_string(command.exported->argument_bytes);
    out += command.exported->string_result ? ",\n    \"string_result\": true" : ",\n    \"string_result\": false";
    out += ",\n    \"summary\": ";
    AppendJsonString(out, text.summary);
    out += ",\n    \"description\": ";
    AppendJsonString(out, text.description);
    out += ",\n    \"parameters\": [";
    for (std::size_t i = 0; i < command.parameters.size(); ++i) {
      out += i == 0 ? "\n      {\"name\": " : ",\n      {\"name\": ";
      AppendJsonString(out, text.parameters[i].name);
      out += ", \"kind\": ";
      AppendJsonString(out, command.parameters[i].kind);
      out += ", \"description\": ";
      AppendJsonString(out, text.parameters[i].meaning);
      out += "}";
    }
    // An empty list closes on the same line as "[]"; otherwise the bracket gets its own line.
    out += command.parameters.empty() ? "]" : "\n    ]";
    out += ",\n    \"result\": ";
    if (command.resultKind == nullptr) {
      out += "null";
    } else {
      out += "{\"kind\": ";
      AppendJsonString(out, command.resultKind);
      out += ", \"description\": ";
      AppendJsonString(out, text.result);
      out += "}";
    }
    out += command.setsLastValError ? ",\n    \"sets_last_val_error\": true" : ",\n    \"sets_last_val_error\": false";
    out += ",\n    \"example\": ";
    // A routine whose output varies has no output text, and its example is null as a whole,
    // without even the arguments.
    if (text.output == nullptr) {
      out += "null";
    } else {
      out += "{\"arguments\": [";
      bool firstArgument = true;
      for (const std::string& argument : ExampleArguments(command)) {
        if (!firstArgument) out += ", ";
        firstArgument = false;
        AppendJsonString(out, argument);
      }
      out += "], \"output\": ";
      AppendJsonString(out, text.output);
      out += "}";
    }
    out += "\n  }";
  }
  out += "\n]\n";
  return out;
}

}  // namespace mervant::cli
