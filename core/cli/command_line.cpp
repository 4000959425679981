/*
 * Turns the program's arguments into one CommandLine that carries an action or the sentence
 * refusing it. ParseCommandLine walks the arguments once; for an option of ours FindOption picks
 * the row of kOptions, whose function checks the value and stores it. Qt's options are set aside
 * with their values, and folders are gathered until the walk is over. Settled then judges the
 * options as a set and picks the action, so it has to run after the directory is in place. An
 * error met on the way ends the reading at once.
 */
#include "core/cli/command_line.h"

#include <charconv>
#include <string_view>

#include "core/encoding/legacy_encodings.h"
#include "core/settings/archive_options.h"
#include "core/settings/regedit_format.h"
#include "core/settings/skip_options.h"
#include "core/settings/stored_bounds.h"

namespace gleaner {
namespace {

using Error = std::optional<std::string>;

// One of our options: its name without "--", whether it takes a value, and
// what it sets. A new option is one more row.
struct OptionRule {
  std::string_view name;
  // Decides whether ParseCommandLine may use up the next argument as the value. When false, a
  // value attached with '=' is refused.
  bool takesValue;
  // Stores VALUE in LINE, or returns the sentence that refuses it. GIVEN is the option's full name
  // with its dashes, wanted only for that sentence. This is a plain function pointer, so a row's
  // lambda can capture nothing.
  Error (*apply)(CommandLine& line, const std::string& given, const std::string& value);
};

// A number from LEAST to MOST, or the sentence saying what GIVEN lacks.
Error ReadNumber(const std::string& given, const std::string& value, int least, int most,
                 std::optional<int>& into) {
  int number = 0;
  const char* end = value.data() + value.size();
  const auto [stop, failure] = std::from_chars(value.data(), end, number);
  // The whole text has to be the number: "12x" stops before the end, and " 5" or "+5" fails
  // because from_chars skips no blanks and takes no plus sign. A number too large for an int is
  // reported as a failure too, so it is refused rather than wrapped.
  if (value.empty() || failure != std::errc() || stop != end || number < least || number > most) {
    return given + " " + value + ": the value must be a whole number from " + std::to_string(least) +
           " to " + std::to_string(most);
  }
  // Written only after the checks, so a refused value leaves INTO as it was.
  into = number;
  return std::nullopt;
}

// Looks the bounds up under the setting's name instead of repeating them in the option's row. A
// name that has no range gets 0 to 0, so that only 0 passes.
Error ReadStoredNumber(const std::string& given, const std::string& value, std::string_view stored,
                       std::optional<int>& into) {
  const StoredRange range = RangeOf(stored).value_or(StoredRange{0, 0});
  return ReadNumber(given, value, range.least, range.most, into);
}

// Parsing serves only as the test here: what is kept is the text as given, not the parsed day.
Error ReadDate(const std::string& given, const std::string& value, std::optional<std::string>& into) {
  if (!ParseLocalDate(value)) return given + " " + value + ": the date must be a real day written YYYY-MM-DD";
  into = value;
  return std::nullopt;
}

// Cannot fail; it returns an Error so that a row for a plain switch fits in one expression. Naming
// the switch twice does no harm.
Error Tick(bool& box) {
  box = true;
  return std::nullopt;
}

// FindOption goes through the rows from top to bottom, so their order is also the order in which
// an ambiguous prefix lists its candidates. A row judges its own value only. Rules between options
// belong in Settled, because the options may come in any order.
const OptionRule kOptions[] = {
    {"masks", true, [](CommandLine& l, const std::string&, const std::string& v) -> Error {
       // An empty text is stored like any other; Settled refuses it, here and for --search.
       l.masks = v;
       return std::nullopt;
     }},
    {"search", true, [](CommandLine& l, const std::string&, const std::string& v) -> Error {
       l.searchText = v;
       return std::nullopt;
     }},
    {"case", false, [](CommandLine& l, const std::string&, const std::string&) { return Tick(l.caseSensitive); }},
    {"word", false, [](CommandLine& l, const std::string&, const std::string&) { return Tick(l.wholeWords); }},
    {"literal", false, [](CommandLine& l, const std::string&, const std::string&) { return Tick(l.literal); }},
    {"subdirs", false,
     [](CommandLine& l, const std::string&, const std::string&) { return Tick(l.includeSubdirectories); }},
    {"zip", false, [](CommandLine& l, const std::string&, const std::string&) { return Tick(l.searchZip); }},
    {"run", false, [](CommandLine& l, const std::string&, const std::string&) { return Tick(l.run); }},
    {"export", true, [](CommandLine& l, const std::string&, const std::string& v) -> Error {
       l.exportFile = v;
       return std::nullopt;
     }},
    {"format", true, [](CommandLine& l, const std::string& given, const std::string& v) -> Error {
       // The name is put behind "x." so that the lookup for file names serves here too: "csv" is
       // looked up as "x.csv". A dot or slash in the value is refused, since "a.csv" would become
       // "x.a.csv" and could pass by its suffix.
       l.formatNamed = ExportFormatForName("x." + v);
       if (!l.formatNamed || v.find_first_of("./") != std::string::npos) {
         return given + " " + v + ": the format must be csv, tsv, jsonl or html";
       }
       return std::nullopt;
     }},
    {"replace", true, [](CommandLine& l, const std::string&, const std::string& v) -> Error {
       l.replacement = v;
       return std::nullopt;
     }},
    {"preserve-case", false,
     [](CommandLine& l, const std::string&, const std::string&) { return Tick(l.preserveCase); }},
    {"apply", false, [](CommandLine& l, const std::string&, const std::string&) { return Tick(l.apply); }},
    {"undo", false, [](CommandLine& l, const std::string&, const std::string&) { return Tick(l.undo); }},
    {"documents", false,
     [](CommandLine& l, const std::string&, const std::string&) { return Tick(l.searchDocuments); }},
    {"nested", true, [](CommandLine& l, const std::string& given, const std::string& v) {
       return ReadNumber(given, v, 0, kMaxNestedDepth, l.nestedArchives);
     }},
    {"context", true, [](CommandLine& l, const std::string& given, const std::string& v) {
       return ReadStoredNumber(given, v, "ContextLines", l.contextLines);
     }},
    {"encoding", true, [](CommandLine& l, const std::string& given, const std::string& v) -> Error {
       const std::string known = KnownLegacyEncoding(v);
       // The lookup's answer counts only if it is the name that was asked for. Any other answer
       // means the name is not offered, and the message then lists the choices.
       if (!SameText(known, v)) {
         std::string names;
         for (const std::string& name : LegacyEncodingChoices()) names += (names.empty() ? "" : ", ") + name;
         return given + " " + v + ": not one of the encodings offered (" + names + ")";
       }
       l.legacyEncoding = known;
       return std::nullopt;
     }},
    {"threads", true, [](CommandLine& l, const std::string& given, const std::string& v) -> Error {
       // More threads than CPUs give the same rows on a smaller machine, so a
       // script's number is held to the CPUs here rather than refused.
       const StoredRange range = RangeOf("Threads").value_or(StoredRange{0, 1});
       // The wide limit of 1048576 still refuses negative and absurd numbers; what passes is then
       // cut to the top of the range. With a top of 8, "--threads 64" becomes 8. The dereference
       // below relies on ReadNumber having set the number whenever it returns no error.
       Error error = ReadNumber(given, v, 0, 1 << 20, l.threads);
       if (!error && *l.threads > range.most) l.threads = range.most;
       return error;
     }},
    {"no-config", false, [](CommandLine& l, const std::string&, const std::string&) { return Tick(l.noConfig); }},
    {"index", true, [](CommandLine& l, const std::string& given, const std::string& v) -> Error {
       if (v.empty()) return given + " needs a folder that is not empty";
       l.indexFolder = v;
       return std::nullopt;
     }},
    {"no-index", false, [](CommandLine& l, const std::string&, const std::string&) { return Tick(l.noIndex); }},
    {"git-ignore", false,
     [](CommandLine& l, const std::string&, const std::string&) { return Tick(l.skipGitIgnored); }},
    {"dot-ignore", false,
     [](CommandLine& l, const std::string&, const std::string&) { return Tick(l.skipDotIgnore); }},
    {"no-hidden", false, [](CommandLine& l, const std::string&, const std::string&) { return Tick(l.skipHidden); }},
    {"exclude-folders", true, [](CommandLine& l, const std::string&, const std::string& v) -> Error {
       // An empty value still counts as named, so it replaces the stored patterns with an empty
       // text.
       l.excludeFolders = v;
       return std::nullopt;
     }},
    {"min-size", true, [](CommandLine& l, const std::string& given, const std::string& v) {
       return ReadStoredNumber(given, v, "MinSizeKB", l.minSizeKB);
     }},
    {"max-size", true, [](CommandLine& l, const std::string& given, const std::string& v) {
       return ReadStoredNumber(given, v, "MaxSizeKB", l.maxSizeKB);
     }},
    {"newer", true, [](CommandLine& l, const std::string& given, const std::string& v) {
       return ReadDate(given, v, l.modifiedAfter);
     }},
    {"older", true, [](CommandLine& l, const std::string& given, const std::string& v) {
       return ReadDate(given, v, l.modifiedBefore);
     }},
};

// Qt's own options, as its application classes read them (one dash or two).
struct QtOption {
  std::string_view name;
  // Tells ParseCommandLine to keep the next argument as well. Without it the second word of
  // "-style Fusion" would be taken for a folder.
  bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true}, {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true}, {"qwindowtitle", true}, {"session", true},
    {"display", true}, {"geometry", true}, {"name", true}, {"visual", true},
    {"style", true}, {"stylesheet", true}, {"reverse", false}, {"widgetcount", false},
    {"nograb", false}, {"dograb", false}, {"sync", false},
};

// At most one of the two fields is filled. Both empty means that the name is none of ours, and the
// caller goes on to --help, --version and Qt's options.
struct Found {
  const OptionRule* rule = nullptr;
  std::string ambiguity;  // the candidates when a prefix names more than one
};

// NAME exactly, or the one option NAME begins.
Found FindOption(std::string_view name) {
  Found found;
  std::vector<const OptionRule*> prefixed;
  for (const OptionRule& rule : kOptions) {
    // An exact name wins at once, so an option whose name also begins a longer one can still be
    // given.
    if (rule.name == name) {
      found.rule = &rule;
      return found;
    }
    // Every name begins with the empty text, so without the first test "--=x" would be called
    // ambiguous between all the options instead of unknown.
    if (!name.empty() && rule.name.substr(0, name.size()) == name) prefixed.push_back(&rule);
  }
  // "--exp" begins only export and is taken as that. "--ex" also begins exclude-folders, so the
  // rule stays null and the ambiguity reads "--export, --exclude-folders".
  if (prefixed.size() == 1) found.rule = prefixed.front();
  if (prefixed.size() > 1) {
    for (const OptionRule* rule : prefixed) found.ambiguity += (found.ambiguity.empty() ? "--" : ", --") + std::string(rule->name);
  }
  return found;
}

// Matches whole names only: prefixes work for our own options, not for Qt's.
const QtOption* FindQtOption(std::string_view name) {
  for (const QtOption& option : kQtOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// Starts from a fresh CommandLine, so nothing read before the error reaches the caller beside the
// message.
CommandLine Refused(std::string why) {
  CommandLine refused;
  refused.action = CommandLine::Action::Refused;
  refused.error = std::move(why);
  return refused;
}

// What the options read together ask for, once each has been read.
CommandLine Settled(CommandLine line) {
  // Only a text that was named and is empty is refused; an option left out passes, and the window
  // can open without it.
  if (line.searchText && line.searchText->empty()) return Refused("--search needs a text that is not empty");
  if (line.masks && line.masks->empty()) return Refused("--masks needs at least one file specification");
  if (line.run && !line.searchText) return Refused("--run needs --search TEXT");
  // Tests whether each setting was named, not its value: "--min-size 0" counts as well.
  const bool skipSettings = line.skipGitIgnored || line.skipDotIgnore || line.skipHidden || line.excludeFolders ||
                            line.minSizeKB || line.maxSizeKB || line.modifiedAfter || line.modifiedBefore;
  // Has to come before the checks that tie the run settings to --export or --replace, or "--index
  // DIR --threads 4" would be refused there.
  if (line.indexFolder) {
    // Only the settings that change what is indexed go with it.
    if (line.directory || line.searchText || line.masks || line.run || line.exportFile || line.formatNamed ||
        line.searchDocuments || line.nestedArchives || line.contextLines || line.noIndex || line.caseSensitive ||
        line.wholeWords || line.literal || line.includeSubdirectories || line.searchZip || skipSettings)
      return Refused("--index DIR indexes a folder and searches nothing: it takes only --encoding, --threads and --no-config");
    line.action = CommandLine::Action::Index;
    return line;
  }
  if (line.noIndex && !line.exportFile) return Refused("--no-index needs --export");
  // Only gathered here; it is tested further down, after --undo and --replace have returned, so
  // those two may carry these settings.
  const bool runSettings = line.searchDocuments || line.nestedArchives || line.contextLines ||
                           line.legacyEncoding || line.threads || line.noConfig;
  if (line.undo) {
    if (line.replacement || line.searchText || line.exportFile || line.run) {
      return Refused("--undo restores the last replace and takes no search");
    }
    line.action = CommandLine::Action::Undo;
    return line;
  }
  // With both switches given, the message names --apply.
  if ((line.apply || line.preserveCase) && !line.replacement) {
    return Refused(std::string(line.apply ? "--apply" : "--preserve-case") + " needs --replace NEW");
  }
  // Returns before the checks of what needs --export, so the run settings and the skip settings
  // are both accepted with a replace. --run is not asked for, since the action itself starts the
  // search.
  if (line.replacement) {
    if (!line.searchText) return Refused("--replace needs --search TEXT");
    if (line.exportFile) return Refused("--replace and --export cannot be used together");
    line.action = CommandLine::Action::Replace;
    return line;
  }
  // What is left without an export opens the window. The settings for a single run are refused
  // here rather than silently dropped.
  if (!line.exportFile) {
    if (line.formatNamed) return Refused("--format needs --export");
    // The window keeps its settings; these are for a search without one.
    if (runSettings) {
      return Refused(
          "--documents, --nested, --context, --encoding, --threads and --no-config need --export or --replace");
    }
    if (skipSettings) {
      return Refused(
          "--git-ignore, --dot-ignore, --no-hidden, --exclude-folders, --min-size, --max-size, --newer and "
          "--older need --export (the window keeps them in Preferences)");
    }
    // The action is still Window, the default, whether or not --run asks for the search at once.
    return line;
  }
  // Together with the earlier rule that --run needs --search, this makes sure that a Headless line
  // has a search text, and one that is not empty.
  if (!line.run) return Refused("--export needs --run");
  // The order decides the format: --format wins over the file's name, so "--export out.txt
  // --format csv" writes CSV. Standard output has no suffix to go by and is refused without
  // --format. Only then is the suffix looked up.
  if (line.formatNamed) {
    line.exportFormat = *line.formatNamed;
  } else if (line.ExportsToStandardOutput()) {
    return Refused("--export - needs --format csv, tsv, jsonl or html");
  } else if (const std::optional<ExportFormat> format = ExportFormatForName(*line.exportFile)) {
    line.exportFormat = *format;
  } else {
    return Refused("--export " + *line.exportFile +
                   ": the file's suffix must be .csv, .tsv, .jsonl or .html (or give --format)");
  }
  line.action = CommandLine::Action::Headless;
  return line;
}

}  // namespace

// Reads from left to right and stops at the first error, so the message is about the earliest
// argument at fault. Rules on how options go together are looked at only when each one could be
// read.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool help = false;
  bool version = false;
  bool optionsEnded = false;
  // Held back until the walk is over, so that a complaint about folders does not come before
  // --help or --version is seen.
  std::vector<std::string> folders;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // An empty argument and a lone "-" are too short to be options and count as folders, as does
    // everything after "--", even when it begins with a dash.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      folders.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // Our options need two dashes: "-run" is looked up among Qt's options only and ends as
    // unknown.
    const bool twoDashes = argument[1] == '-';
    const std::string body = argument.substr(twoDashes ? 2 : 1);
    // Split at the first '=' only, so "--search=a=b" searches for "a=b". Without a '=' the name is
    // the whole body, as substr takes npos for the rest.
    const size_t equals = body.find('=');
    const std::string name = body.substr(0, equals);
    // Keeps "--masks" apart from "--masks=": the second has a value, which is empty, and must not
    // take the next argument instead.
    const std::optional<std::string> attached =
        equals == std::string::npos ? std::nullopt : std::optional<std::string>(body.substr(equals + 1));

    const Found ours = twoDashes ? FindOption(name) : Found{};
    if (!ours.ambiguity.empty()) {
      return Refused("option --" + name + " is ambiguous (" + ours.ambiguity + ")");
    }
    if (ours.rule != nullptr) {
      // The name in full even when a prefix was typed: "--thr x" is refused as "--threads x".
      const std::string given = "--" + std::string(ours.rule->name);
      std::string value;
      if (ours.rule->takesValue) {
        if (attached) {
          value = *attached;
        } else if (i + 1 < arguments.size()) {
          // Taken even when it begins with a dash, which is what lets "--export -" work and
          // "--search -x" search for "-x". Raising the index keeps the value from being read again
          // as an argument.
          value = arguments[++i];
        } else {
          return Refused("option " + argument + " needs a value");
        }
      } else if (attached) {
        // A switch has no value to take, so "--run=1" is refused rather than read as --run.
        return Refused("unknown option " + argument);
      }
      // Each row writes straight into the line, so an option given twice keeps its last value:
      // "--nested 1 --nested 3" gives 3.
      if (Error error = ours.rule->apply(line, given, value)) return Refused(*error);
      continue;
    }
    // Only noted for now, so a bad option further on is still refused. Neither this nor --version
    // is in kOptions, so they must be written out: "--hel" is unknown.
    if (twoDashes && name == "help" && !attached) {
      help = true;
      continue;
    }
    if (twoDashes && name == "version" && !attached) {
      version = true;
      continue;
    }
    // Reached only by names that neither match nor begin one of ours. The argument is kept with
    // its dashes, since Qt will read it again.
    if (const QtOption* qt = FindQtOption(name)) {
      line.qtArguments.push_back(argument);
      // An attached value already travels inside the argument, so "-style=Fusion" stays one entry
      // while "-style Fusion" becomes two.
      if (qt->takesValue && !attached) {
        if (i + 1 >= arguments.size()) return Refused("option " + argument + " needs a value");
        line.qtArguments.push_back(arguments[++i]);
      }
      continue;
    }
    return Refused("unknown option " + argument);
  }
  // Help comes before version, and both before the folders and Settled, so "--help" is answered
  // even beside two folders or options that do not go together.
  if (help) {
    line.action = CommandLine::Action::Help;
    return line;
  }
  if (version) {
    line.action = CommandLine::Action::Version;
    return line;
  }
  // The first folder fills the directory, so reaching a second one with it set is the error, and
  // the message names the second.
  for (const std::string& folder : folders) {
    if (line.directory) return Refused("only one folder can be named, not also " + folder);
    // An empty argument, such as an unset variable in quotes leaves in a script, is refused here
    // rather than taken as no folder.
    if (folder.empty()) return Refused("the folder named is empty");
    line.directory = folder;
  }
  return Settled(std::move(line));
}

// Written by hand, not made from kOptions: a new row needs its lines here, and the ranges and the
// default encoding must be kept in step with the code that applies them.
std::string CommandLineUsage() {
  return "Usage: gleaner [DIR] [OPTION...]\n"
         "Find text in the files of DIR (and in the archives in it).\n"
         "Without --export the window opens with the fields set as given.\n"
         "\n"
         "  --masks M        file specifications, separated by commas (default *.*)\n"
         "  --search TEXT    the search text: a regular expression unless --literal\n"
         "  --case           case-sensitive search\n"
         "  --word           whole words only\n"
         "  --literal        search for TEXT as typed, not as a regular expression\n"
         "  --subdirs        include subdirectories\n"
         "  --zip            search inside archives (ZIP, tar, 7z, RAR, cpio, ISO,\n"
         "                   single compressed files)\n"
         "  --run            run the search at once\n"
         "  --export FILE    with --run: search without a window and write the result\n"
         "                   to FILE, in the format its suffix names (.csv, .tsv,\n"
         "                   .jsonl, .html); FILE - is standard output\n"
         "  --format F       the export's format whatever FILE's name: csv, tsv,\n"
         "                   jsonl or html (needed with --export -)\n"
         "\n"
         "  --replace NEW    search without a window and replace each match with NEW\n"
         "                   ($0 the match, $$ a dollar, \\n the file's line break,\n"
         "                   \\t a tab); prints the changes as a unified diff\n"
         "  --preserve-case  with --replace: NEW takes the case of each match\n"
         "  --apply          with --replace: write the changes, print what was done\n"
         "  --undo           put back the files of the last replace\n"
         "\n"
         "With --export or --replace, for this run instead of the stored settings:\n"
         "  --documents      search PDF, Office, OpenDocument and EPUB files as their text\n"
         "  --nested N       unpack archives inside archives N levels deep (0 to 5)\n"
         "  --context N      write N lines before and after each match (0 to 10)\n"
         "  --encoding NAME  the code page of text that is neither UTF-8 nor UTF-16/32\n"
         "                   (default Windows-1252)\n"
         "  --threads N      searching threads (0: one per CPU; 1: no other thread)\n"
         "  --no-config      use the defaults; the settings file is not read\n"
         "  --no-index       search every file even where the folder has an index\n"
         "  --git-ignore     skip what Git ignores (.gitignore, .git/info/exclude, the\n"
         "                   user's excludes file), inside a Git work tree only\n"
         "  --dot-ignore     also skip what .ignore files list\n"
         "  --no-hidden      skip files and folders whose names begin with a dot\n"
         "  --exclude-folders P  skip folders matching P, gitignore patterns\n"
         "                   separated by ';' (node_modules/;build/)\n"
         "  --min-size KB    skip files smaller than KB kilobytes\n"
         "  --max-size KB    skip files larger than KB kilobytes\n"
         "  --newer DATE     skip files last changed before DATE (YYYY-MM-DD)\n"
         "  --older DATE     skip files last changed after DATE (YYYY-MM-DD)\n"
         "\n"
         "  --index DIR      build the index of DIR, or bring it up to date, and exit\n"
         "                   (with --encoding, --threads and --no-config as above)\n"
         "\n"
         "  --help           show this help and exit\n"
         "  --version        show the version and exit\n"
         "Qt's own options (-style NAME, -platform NAME, -reverse...) go to Qt.\n"
         "\n"
         "With --export the exit status is 0 when something was found, 1 when\n"
         "nothing was, and 2 on an error or when nothing was found and something\n"
         "could not be searched. With --replace it is 0 when there is something to\n"
         "replace (or, with --apply, something was replaced), 1 when there is not,\n"
         "2 on an error. See gleaner(1).\n";
}

// GLEANER_VERSION has to be a string literal, as it is joined to its neighbours at compile time.
std::string CommandLineVersion() { return "gleaner " GLEANER_VERSION "\n"; }

}  // namespace gleaner
