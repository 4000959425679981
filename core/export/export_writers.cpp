/*
 * Turns result rows and their match lines into CSV, TSV, JSON Lines or HTML text. A caller makes a
 * writer for the format, calls Begin, then File for each row, then NotSearched if needed and End;
 * the text gathers in out_, which the caller empties between calls. Names and line texts may be in
 * any encoding, so they are made UTF-8 first and then escaped by the rules of the format. For
 * HTML, a finder compiled from the search pattern tells which parts of a line to mark.
 */
#include "core/export/export_writers.h"

#include <QString>

#include <charconv>
#include <ctime>

#include "regex/utf8.h"
#include "regex/ygrep.h"

namespace gleaner {
namespace {

// The order is a contract with DelimitedWriter::File, which writes nine cells for each record: a
// file record leaves the last two empty, and a line record leaves the four from Matches to
// Date/Time empty.
constexpr const char* kColumns[] = {"Record", "File Name", "Directory", "Matches", "Type",
                                    "Size",   "Date/Time", "Line",      "Text"};

const char* LineKind(const MatchLine& line) { return line.Context ? "context" : "match"; }

// A non-empty ExtractedPath is the only sign of a member; for such a row FileName is used as the
// full path and Directory as the archive.
bool IsZipMember(const ResultRow& row) { return !row.ExtractedPath.empty(); }

// The bytes as UTF-8: valid UTF-8 as it is, anything else read in the
// locale's code set.
std::string FromLocal(std::string_view bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size())).toUtf8().toStdString();
}

using FieldAppender = void (*)(std::string& out, std::string_view utf8);

// BYTES made UTF-8 and appended by APPEND, without a copy when they are UTF-8.
void AppendText(std::string& out, std::string_view bytes, FieldAppender append) {
  if (rx::IsValidUtf8(bytes)) {
    append(out, bytes);
  } else {
    append(out, FromLocal(bytes));
  }
}

// A field is quoted only when it holds a comma, a quote or a line end, and each inner quote is
// doubled. For a"b the first pass appends a" and one more quote, the second appends b, giving
// "a""b".
void AppendCsv(std::string& out, std::string_view utf8) {
  if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(utf8);
    return;
  }
  out += '"';
  for (size_t from = 0;;) {
    const size_t quote = utf8.find('"', from);
    if (quote == std::string_view::npos) {
      out.append(utf8.substr(from));
      break;
    }
    out.append(utf8.substr(from, quote + 1 - from)) += '"';
    from = quote + 1;
  }
  out += '"';
}

// Tab, line feed, carriage return and backslash become two-character escapes, so a record stays on
// one line and a tab is only ever a separator. Because the backslash is escaped too, a real tab
// and the typed characters \t remain distinct. Runs of ordinary characters are copied whole, from
// marking where the next run starts.
void AppendTsv(std::string& out, std::string_view utf8) {
  size_t from = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    if (c != '\t' && c != '\n' && c != '\r' && c != '\\') continue;
    out.append(utf8.data() + from, i - from);
    out += '\\';
    out += c == '\t' ? 't' : c == '\n' ? 'n' : c == '\r' ? 'r' : '\\';
    from = i + 1;
  }
  out.append(utf8.data() + from, utf8.size() - from);
}

// CSV and TSV share their records; only a field's form and the line end
// differ. What a file's line records repeat of it is made once per file.
class DelimitedWriter : public ExportWriter {
 public:
  DelimitedWriter(char separator, const char* lineEnd, FieldAppender field)
      : separator_(separator), lineEnd_(lineEnd), field_(field) {}

  void Begin(const ExportSearch&) override {
    for (size_t i = 0; i < std::size(kColumns); ++i) {
      if (i > 0) out_ += separator_;
      field_(out_, kColumns[i]);
    }
    out_ += lineEnd_;
  }
  void File(const ResultRow& row, const std::vector<MatchLine>& lines) override {
    // Built already escaped, so a file with thousands of lines has its name and directory checked
    // and converted once.
    std::string where;  // ",NAME,DIRECTORY"
    where += separator_;
    AppendText(where, row.FileName, field_);
    where += separator_;
    AppendText(where, row.Directory, field_);
    out_ += "file";
    out_ += where;
    for (const std::string* cell : {&row.Matches, &row.Type, &row.Size}) {
      out_ += separator_;
      field_(out_, *cell);
    }
    out_ += separator_;
    field_(out_, MachineDateTime(row));
    // Two separators in a row leave the Line and Text cells empty and keep the record at nine
    // cells.
    out_ += separator_;
    out_ += separator_;
    out_ += lineEnd_;
    // The four cells of the file's own record a line record leaves empty.
    where.append(4, separator_);
    for (const MatchLine& line : lines) {
      out_ += LineKind(line);
      out_ += where;
      // Follows the four separators added to where, so the line number lands in the eighth cell
      // and the text in the ninth.
      out_ += separator_;
      field_(out_, line.LineNumber);
      out_ += separator_;
      AppendText(out_, line.Text, field_);
      out_ += lineEnd_;
    }
  }
  void End() override {}

 private:
  char separator_;
  const char* lineEnd_;
  FieldAppender field_;
};

// UTF8 as the characters of a JSON string, without its quotes.
void AppendJsonEscaped(std::string& out, std::string_view utf8) {
  static const char kHex[] = "0123456789abcdef";
  size_t from = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    // Bytes from 0x80 up pass through unchanged, which keeps multi-byte UTF-8 characters whole.
    // 0x7F is escaped along with the control characters below 0x20.
    if (byte >= 0x20 && byte != '"' && byte != '\\' && byte != 0x7F) continue;
    out.append(utf8.data() + from, i - from);
    switch (byte) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out.append("\\u00").append(1, kHex[byte >> 4]).append(1, kHex[byte & 15]);
    }
    from = i + 1;
  }
  out.append(utf8.data() + from, utf8.size() - from);
}

// "NAME":"TEXT" and, when TEXT's bytes are not UTF-8, "NAME_bytes":"BASE64".
void JsonText(std::string& out, const char* name, std::string_view bytes) {
  // Begins with a comma, so it may only follow another member of the same object; callers write
  // the kind first.
  out.append(",\"").append(name).append("\":\"");
  const bool valid = rx::IsValidUtf8(bytes);
  // The converted string is a temporary that lives until the end of this statement, so the view of
  // it stays valid during the call.
  AppendJsonEscaped(out, valid ? bytes : std::string_view(FromLocal(bytes)));
  out += '"';
  // Reading bytes in the locale's code set can lose information, so the original bytes are added
  // as Base64 for a reader that needs the exact name or text.
  if (!valid) out.append(",\"").append(name).append("_bytes\":\"").append(Base64(bytes)).append("\"");
}

class JsonLinesWriter : public ExportWriter {
 public:
  void Begin(const ExportSearch&) override {}
  void File(const ResultRow& row, const std::vector<MatchLine>& lines) override {
    out_ += "{\"kind\":\"file\"";
    Where(out_, row);
    JsonText(out_, "file_name", row.FileName);
    JsonText(out_, "directory", row.Directory);
    out_.append(",\"matches\":").append(Number(row.Matches));
    out_.append(",\"type\":").append(JsonString(row.Type));
    out_.append(",\"size\":").append(Number(row.Size));
    out_.append(",\"date_time\":").append(JsonString(MachineDateTime(row)));
    out_ += "}\n";
    // What every line record repeats of its file, made once.
    std::string where;
    Where(where, row);
    for (const MatchLine& line : lines) {
      out_.append("{\"kind\":\"").append(LineKind(line)).append("\"");
      out_ += where;
      // A binary file's lines have no number.
      out_.append(",\"line\":");
      if (line.LineNumber.empty()) {
        out_ += "null";
      } else {
        AppendNumber(out_, line.LineNumber);
      }
      JsonText(out_, "text", line.Text);
      out_ += "}\n";
    }
  }
  void NotSearched(const std::vector<NotSearchedFile>& files) override {
    for (const NotSearchedFile& file : files) {
      out_ += "{\"kind\":\"not_searched\"";
      JsonText(out_, "path", file.path);
      JsonText(out_, "reason", file.reason);
      out_ += "}\n";
    }
  }
  void End() override {}

 private:
  static void Where(std::string& out, const ResultRow& row) {
    JsonText(out, "path", ExportPath(row));
    if (IsZipMember(row)) JsonText(out, "archive", row.Directory);
  }
  // The list's decimal texts; anything else would not be a JSON number.
  static void AppendNumber(std::string& out, const std::string& text) {
    // Only plain digits pass: "120" is written as it is, while an empty text, "-1" or "1,200"
    // becomes null and the record stays valid JSON.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
      out += "null";
    } else {
      out += text;
    }
  }
  static std::string Number(const std::string& text) {
    std::string number;
    AppendNumber(number, text);
    return number;
  }
};

constexpr const char* kPageStyle =
    "body{font-family:sans-serif;margin:1.5em}"
    "table{border-collapse:collapse;width:100%}"
    "th,td{border:1px solid #bbb;padding:2px 6px;text-align:left;vertical-align:top}"
    "th{background:#eee}"
    "tr.file td{background:#f6f6f6;font-weight:bold}"
    "td.line{text-align:right;color:#555;white-space:nowrap}"
    "td.text{font-family:monospace;white-space:pre-wrap}"
    "tr.context td{color:#888}"
    "mark{background:#ff0}";

class HtmlWriter : public ExportWriter {
 public:
  explicit HtmlWriter(SpanFinder findSpans) : findSpans_(std::move(findSpans)) {}

  void Begin(const ExportSearch& search) override {
    // Converted and escaped once, since the same text goes into both the title and the heading.
    const std::string text = HtmlEscaped(ExportUtf8(search.searchText));
    out_ += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Gleaner: ";
    out_ += text + "</title>\n<style>" + kPageStyle + "</style>\n</head>\n<body>\n";
    out_ += "<h1>Search for &quot;" + text + "&quot;</h1>\n";
    out_ += "<p class=\"where\">In " + HtmlEscaped(ExportUtf8(search.folder)) + ", files " +
            HtmlEscaped(ExportUtf8(search.masks)) + "</p>\n";
    std::string options;
    for (const std::string& option : search.options) {
      options += (options.empty() ? "" : ", ") + HtmlEscaped(ExportUtf8(option));
    }
    out_ += "<p class=\"options\">Options: " + (options.empty() ? std::string("none") : options) + "</p>\n";
    out_ += "<p class=\"summary\">" + HtmlEscaped(ExportUtf8(search.summary)) + "</p>\n";
    out_ +=
        "<table>\n<thead><tr><th>File Name</th><th>Directory</th><th>Matches</th><th>Type</th>"
        "<th>Size</th><th>Date/Time</th></tr></thead>\n<tbody>\n";
  }
  // Matches, Type and Size are escaped without a UTF-8 conversion, unlike the names. The date is
  // the row's display text, not the machine form the other formats use. A line's text cell spans
  // five columns, which with its number fills the table's six.
  void File(const ResultRow& row, const std::vector<MatchLine>& lines) override {
    out_ += "<tr class=\"file\"><td>" + HtmlEscaped(ExportUtf8(row.FileName)) + "</td><td>" +
            HtmlEscaped(ExportUtf8(row.Directory)) + "</td><td>" + HtmlEscaped(row.Matches) +
            "</td><td>" + HtmlEscaped(row.Type) + "</td><td>" + HtmlEscaped(row.Size) + "</td><td>" +
            HtmlEscaped(ExportUtf8(row.DateTime)) + "</td></tr>\n";
    for (const MatchLine& line : lines) {
      out_.append("<tr class=\"").append(LineKind(line)).append("\"><td class=\"line\">");
      out_ += HtmlEscaped(line.LineNumber) + "</td><td class=\"text\" colspan=\"5\">";
      Marked(line);
      out_ += "</td></tr>\n";
    }
  }
  // Closes the results table and leaves a second one open in the same state, so End can write the
  // same closing tags whether or not this was called.
  void NotSearched(const std::vector<NotSearchedFile>& files) override {
    out_ += "</tbody>\n</table>\n<h2>Not searched</h2>\n<table class=\"not-searched\">\n"
            "<thead><tr><th>Path</th><th>Reason</th></tr></thead>\n<tbody>\n";
    for (const NotSearchedFile& file : files) {
      out_ += "<tr><td>" + HtmlEscaped(ExportUtf8(file.path)) + "</td><td>" + HtmlEscaped(ExportUtf8(file.reason)) +
              "</td></tr>\n";
    }
  }
  void End() override { out_ += "</tbody>\n</table>\n</body>\n</html>\n"; }

 private:
  // Each match in <mark>, cut only between whole bytes of the line, each
  // piece made UTF-8 and escaped on its own.
  void Marked(const MatchLine& line) {
    const std::string_view text = line.Text;
    MatchSpans spans;
    // Context lines surround a match without being one, so they are never marked; an absent finder
    // also leaves the whole line plain.
    if (findSpans_ && !line.Context) spans = findSpans_(text);
    size_t at = 0;
    for (const auto& [start, end] : spans) {
      // Spans must move forward: one that is empty, overlaps the last one written or reaches past
      // the text is skipped, so no byte is written twice. With spans 0-3 and 8-11 in "foo bar
      // foo", the piece from 3 to 8 is written plain between two marked ones.
      if (start < at || end > text.size() || start >= end) continue;
      out_ += HtmlEscaped(ExportUtf8(text.substr(at, start - at)));
      out_ += "<mark>" + HtmlEscaped(ExportUtf8(text.substr(start, end - start))) + "</mark>";
      at = end;
    }
    // Writes what follows the last mark, or the whole line when there was none.
    out_ += HtmlEscaped(ExportUtf8(text.substr(at)));
  }

  SpanFinder findSpans_;
};

}  // namespace

// Valid UTF-8 is copied as it is, whatever the locale; other bytes are read in the locale's code
// set, so their result depends on where the program runs.
std::string ExportUtf8(std::string_view bytes) {
  if (rx::IsValidUtf8(bytes)) return std::string(bytes);
  return FromLocal(bytes);
}

std::string CsvField(std::string_view utf8) {
  std::string field;
  AppendCsv(field, utf8);
  return field;
}

std::string TsvField(std::string_view utf8) {
  std::string field;
  field.reserve(utf8.size());
  AppendTsv(field, utf8);
  return field;
}

std::string JsonString(std::string_view utf8) {
  std::string json = "\"";
  json.reserve(utf8.size() + 2);
  AppendJsonEscaped(json, utf8);
  return json + "\"";
}

// Works byte by byte, which is sound for UTF-8 because the bytes of a multi-byte character are all
// 0x80 or above and match none of the cases.
std::string HtmlEscaped(std::string_view utf8) {
  std::string html;
  html.reserve(utf8.size());
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '&': html += "&amp;"; break;
      case '<': html += "&lt;"; break;
      case '>': html += "&gt;"; break;
      case '"': html += "&quot;"; break;
      default:
        // Control characters are not allowed in HTML text; a tab, a line end
        // and a form feed are.
        if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') {
          // These three bytes are U+FFFD, the replacement character, so a control character stays
          // visible as something instead of vanishing.
          html += "\xEF\xBF\xBD";
        } else {
          html += c;
        }
    }
  }
  return html;
}

std::string Base64(std::string_view bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Rounds up to whole groups of three bytes, each giving four digits: 4 bytes give (4 + 2) / 3 *
  // 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Each byte goes through uint8_t first; where char is signed, a byte of 0x80 or more would
    // otherwise be sign-extended and spoil the higher bits.
    const uint32_t v = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8) |
                       uint8_t(bytes[i + 2]);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  // One or two bytes are left over, and the output is padded to four characters. The single byte
  // "M" (0x4D) gives the digit values 19 and 16, so the result is TQ==; with two bytes left, the
  // third digit is real and only one pad follows.
  if (i < bytes.size()) {
    uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
    if (i + 1 < bytes.size()) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Gives local time with its UTC offset, so the moment stays clear to a reader in another time
// zone. When the stored time cannot be used, the row's display text is returned instead.
std::string MachineDateTime(const ResultRow& row) {
  int64_t seconds = 0;
  const char* end = row.WriteTime.data() + row.WriteTime.size();
  const auto [stop, failure] = std::from_chars(row.WriteTime.data(), end, seconds);
  // The whole text must be a number: with trailing characters, stop falls short of end and the
  // display text is used.
  if (row.WriteTime.empty() || failure != std::errc() || stop != end) return ExportUtf8(row.DateTime);
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm local {};
  char text[64];
  // strftime returns 0 when the result does not fit, and the buffer's content is then unspecified,
  // so it must not be read.
  if (localtime_r(&time, &local) == nullptr || std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local) == 0) {
    return ExportUtf8(row.DateTime);
  }
  std::string iso = text;
  if (iso.size() >= 5) iso.insert(iso.size() - 2, ":");  // +0100 -> +01:00
  return iso;
}

std::string ExportPath(const ResultRow& row) {
  if (IsZipMember(row)) return row.FileName;
  // Nothing is put between the two parts, so Directory has to end with its own separator.
  return row.Directory + row.FileName;
}

// Only HTML marks matches, so the other formats skip compiling the pattern. If the pattern does
// not compile, the finder is empty too and the page is written without marks.
SpanFinder MatchFinderFor(ExportFormat format, const MatchListRequest& lines) {
  if (format != ExportFormat::Html) return {};
  // Shared ownership keeps the block alive as long as the finder and lets the lambda be copied.
  // Each search leaves its match positions in the block, so copies of one finder must not run on
  // two threads at once.
  auto block = std::make_shared<RGrepBlock>();
  if (CompileRGrep(lines.pattern, lines.caseSensitive ? kRGrepCaseSensitive : kRGrepIgnoreCase, *block) != 0) {
    return {};
  }
  return [block, buffer = std::string()](std::string_view text) mutable {
    // The line is searched with a line end after it, in a buffer kept between calls to save
    // allocations. The match pointers point into this buffer, so they are turned into offsets
    // before use.
    buffer.assign(text).append("\r\n");
    MatchSpans spans;
    const std::string_view all = buffer;
    const char* from = all.data();
    while (spans.size() < 1000 && RGrep(all, from, *block) == 1) {
      const size_t start = static_cast<size_t>(block->matchStart - all.data());
      // Cuts off what a match takes of the added line end: for "abc" the buffer has 5 bytes, and a
      // match from 1 to 5 becomes 1 to 3. A match wholly inside the line end has start at or past
      // the cut end and is not kept.
      const size_t end = std::min(static_cast<size_t>(block->matchEnd - all.data()), text.size());
      if (start < end) spans.emplace_back(start, end);
      from = block->matchEnd;
    }
    return spans;
  };
}

// The finder is used for HTML alone, so callers that write only a head or tail can leave it out.
// HTML is returned after the switch so that the function has a result on every path.
std::unique_ptr<ExportWriter> MakeExportWriter(ExportFormat format, SpanFinder findSpans) {
  switch (format) {
    case ExportFormat::Csv: return std::make_unique<DelimitedWriter>(',', "\r\n", AppendCsv);
    case ExportFormat::Tsv: return std::make_unique<DelimitedWriter>('\t', "\n", AppendTsv);
    case ExportFormat::JsonLines: return std::make_unique<JsonLinesWriter>();
    case ExportFormat::Html: break;
  }
  return std::make_unique<HtmlWriter>(std::move(findSpans));
}

}  // namespace gleaner
