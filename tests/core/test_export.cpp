// Exported results read back by real readers of each format: names and
// lines holding commas, quotes, line ends, tabs and bytes that are not
// UTF-8 must come back as they were (or, where a format holds only UTF-8
// text, as their UTF-8 reading with their bytes beside them).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "core/export/export_file.h"
#include "common/without_file_overrides.h"
#include "core/globals/globals.h"
#include "fixture.h"
#include "python_reader.h"

namespace gleaner {
namespace {

using fixture::TempFolder;

// Prints every record of the export as one JSON list of objects with the
// fields kind, name, dir, line, text (and marks for HTML, path_hex for
// JSON Lines), whatever the format.
constexpr const char* kReader = R"PY(
import sys, csv, json, base64, html.parser
fmt, path = sys.argv[1], sys.argv[2]
recs = []
header = ['Record','File Name','Directory','Matches','Type','Size','Date/Time','Line','Text']
if fmt == 'csv':
    with open(path, newline='', encoding='utf-8') as f:
        rows = list(csv.reader(f, strict=True))
    assert rows[0] == header, rows[0]
    for r in rows[1:]:
        assert len(r) == 9, r
        recs.append({'kind': r[0], 'name': r[1], 'dir': r[2], 'line': r[7], 'text': r[8]})
elif fmt == 'tsv':
    def unescape(s):
        out, i = [], 0
        while i < len(s):
            if s[i] == '\\':
                out.append({'t': '\t', 'n': '\n', 'r': '\r', '\\': '\\'}[s[i + 1]]); i += 2
            else:
                out.append(s[i]); i += 1
        return ''.join(out)
    with open(path, newline='', encoding='utf-8') as f:
        lines = f.read().split('\n')
    assert lines[-1] == ''
    assert lines[0].split('\t') == header
    for l in lines[1:-1]:
        r = [unescape(c) for c in l.split('\t')]
        assert len(r) == 9, r
        recs.append({'kind': r[0], 'name': r[1], 'dir': r[2], 'line': r[7], 'text': r[8]})
elif fmt == 'jsonl':
    with open(path, encoding='utf-8') as f:
        for l in f:
            o = json.loads(l)
            raw = base64.b64decode(o['path_bytes']) if 'path_bytes' in o else o['path'].encode()
            text = o.get('text', '')
            if 'text_bytes' in o:
                text = base64.b64decode(o['text_bytes']).decode('utf-8', 'replace')
            line = o.get('line')
            recs.append({'kind': o['kind'], 'name': o.get('file_name', ''), 'dir': o.get('directory', ''),
                         'line': '' if line is None else str(line), 'text': text,
                         'path_hex': raw.hex()})
elif fmt == 'html':
    class Page(html.parser.HTMLParser):
        def __init__(self):
            super().__init__(convert_charrefs=True)
            self.row = None; self.cell = None; self.mark = None
        def handle_starttag(self, tag, attrs):
            if tag == 'tr' and dict(attrs).get('class'):
                self.row = {'kind': dict(attrs)['class'], 'cells': [], 'marks': []}
            elif tag == 'td' and self.row is not None:
                self.cell = []
            elif tag == 'mark':
                self.mark = []
        def handle_endtag(self, tag):
            if tag == 'td' and self.cell is not None:
                self.row['cells'].append(''.join(self.cell)); self.cell = None
            elif tag == 'mark':
                self.row['marks'].append(''.join(self.mark)); self.mark = None
            elif tag == 'tr' and self.row is not None:
                c = self.row['cells']
                if self.row['kind'] == 'file':
                    recs.append({'kind': 'file', 'name': c[0], 'dir': c[1], 'line': '', 'text': ''})
                else:
                    recs.append({'kind': self.row['kind'], 'line': c[0], 'text': c[1],
                                 'marks': self.row['marks']})
                self.row = None
        def handle_data(self, data):
            if self.cell is not None: self.cell.append(data)
            if self.mark is not None: self.mark.append(data)
    with open(path, encoding='utf-8') as f:
        page = f.read()
    assert page.startswith('<!DOCTYPE html>')
    assert '<script' not in page and 'src=' not in page and 'href=' not in page
    Page().feed(page)
print(json.dumps(recs))
)PY";

// Names and texts are kept as raw bytes and go through Utf8Reading when compared, since a name
// such as bad\xff\xfe.txt has no exact UTF-8 form. Line numbers are strings because the reader
// prints them as strings.
struct Expected {
  std::string name;  // bytes
  std::vector<std::pair<std::string, std::string>> lines;  // number, text bytes
};

// SetUp fills in the search and line settings, AddFile adds rows, and a test then sets
// request.target (and request.format where it matters) before calling WriteExport. ReadBack reads
// whatever request.target names at that moment, so the target must not change between the write
// and the reading.
class ExportFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    MainGlobals globals;
    InitMainGlobals(globals);
    // The globals serve here just to supply BinaryChars, so the private temporary path made with
    // them is removed at once rather than left behind by every test.
    RemovePrivateTempPath(globals);
    request.lines.pattern = "hit";
    request.lines.binaryChars = globals.BinaryChars;
    // Lines kept as stored, so that a line can hold bytes no UTF-8 holds.
    request.lines.legacyEncoding.clear();
    request.search.searchText = "hit";
    request.search.folder = dir.Root();
    request.search.masks = "*.*";
    request.search.options = {"Include subdirectories"};
    // Fixed text that fits the first test: 2 + 1 + 1 + 1 + 1 matches in five files. The other
    // tests carry it along unchanged, as no check here looks at it.
    request.search.summary = " 6 matches in 5 of 5 files";
  }
  // Keeps request.rows and expected_ in step, one entry in each per call, so that a test can walk
  // the export's records in the order of expected_. The file must really exist with this content,
  // because the export finds its lines by searching it again.
  void AddFile(const std::string& name, const std::string& content, const Expected& expected) {
    dir.Write("in/" + name, content);
    ResultRow row;
    row.FileName = name;
    row.Directory = dir.Path("in/");
    // Taken from the expectation and not from a search: ctx.txt, added with no expected lines,
    // gets "0", yet its matches are still expected in the export. The count is therefore a shown
    // column and not what decides which lines are written.
    row.Matches = std::to_string(expected.lines.size());
    row.Type = "T";
    row.Size = std::to_string(content.size());
    row.DateTime = "25/12/26 10:00:00";
    request.rows.push_back(row);
    expected_.push_back(expected);
  }
  // Runs the Python reader on the file just written. Its asserts check the form of the file as
  // well, such as the header and nine fields per row, so a malformed export is reported here
  // before any value is compared.
  QJsonArray ReadBack(const char* format) {
    const std::optional<std::string> printed =
        fixture::RunPython(kReader, {QString::fromLatin1(format), QString::fromLocal8Bit(request.target.c_str())});
    if (!printed) {
      // ADD_FAILURE and not an ASSERT macro, which would need a function returning void. The empty
      // array then makes the caller's own bounds or size check fail too.
      ADD_FAILURE() << "the " << format << " reader refused the file";
      return {};
    }
    // json.dumps writes ASCII with escapes by default, so the text arrives intact whatever
    // encoding Python uses for its output. Text that does not parse would give an empty array.
    return QJsonDocument::fromJson(QByteArray::fromStdString(*printed)).array();
  }

  TempFolder dir;
  ExportRequest request;
  std::vector<Expected> expected_;
};

// Bytes that are not UTF-8 become U+FFFD, so "hit \xe9t\xe9" reads as "hit", a space, U+FFFD, "t",
// U+FFFD. The Python reader decodes text_bytes with 'replace' and gets the same here. Passing the
// length keeps a zero byte from ending the text early.
QString Utf8Reading(const std::string& bytes) { return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())); }

TEST_F(ExportFixture, EveryFormatReadsBackWithAwkwardNamesAndLines) {
  // The middle line has no hit, so the expected numbers go from 1 to 3: they are places in the
  // file, not a count of matches. The comma, quotes and tab put CSV quoting and TSV escaping to
  // work in one line.
  AddFile("a,b.csv", "one hit\nnone\nhit, \"quoted\"\tand a tab\n",
          {"a,b.csv", {{"1", "one hit"}, {"3", "hit, \"quoted\"\tand a tab"}}});
  // The carriage return belongs to the line end and must not appear in the text.
  AddFile("say \"hi\".txt", "hit\r\n", {"say \"hi\".txt", {{"1", "hit"}}});
  // The name spans two lines, and the text looks like markup. If the page did not escape it, the
  // parser would take <b> for a tag and turn &amp; into a bare ampersand, and the text would come
  // back changed.
  AddFile("new\nline.txt", "x\nhit <b>&amp;</b>\n", {"new\nline.txt", {{"2", "hit <b>&amp;</b>"}}});
  AddFile("tab\there.txt", "\\hit\\\n", {"tab\there.txt", {{"1", "\\hit\\"}}});
  AddFile("bad\xff\xfe.txt", "hit \xe9t\xe9\n", {"bad\xff\xfe.txt", {{"1", "hit \xe9t\xe9"}}});

  const struct { const char* suffix; const char* reader; ExportFormat format; } formats[] = {
      {".csv", "csv", ExportFormat::Csv},
      {".tsv", "tsv", ExportFormat::Tsv},
      {".jsonl", "jsonl", ExportFormat::JsonLines},
      {".html", "html", ExportFormat::Html},
  };
  for (const auto& format : formats) {
    SCOPED_TRACE(format.reader);
    request.target = dir.Path(std::string("out") + format.suffix);
    request.format = format.format;
    ASSERT_EQ(ExportFormatForName(request.target), format.format);
    const ExportOutcome outcome = WriteExport(request);
    ASSERT_EQ(outcome.status, ExportStatus::Written) << outcome.error;
    // Two matches in the first file and one in each of the other four.
    EXPECT_EQ(outcome.linesWritten, 6);

    const QJsonArray records = ReadBack(format.reader);
    const bool html = format.format == ExportFormat::Html;
    // The records form one flat list: a file record, then that file's lines, then the next file.
    // This index runs through it across both loops.
    size_t at = 0;
    for (const Expected& file : expected_) {
      // Checked before indexing, as a short list would otherwise be read past its end. Being an
      // ASSERT, it ends the whole test, so later formats are not tried.
      ASSERT_LT(at, static_cast<size_t>(records.size()));
      const QJsonObject head = records[static_cast<qsizetype>(at++)].toObject();
      EXPECT_EQ(head["kind"].toString(), QStringLiteral("file"));
      EXPECT_EQ(head["name"].toString(), Utf8Reading(file.name));
      EXPECT_EQ(head["dir"].toString(), Utf8Reading(dir.Path("in/")));
      for (const auto& [number, text] : file.lines) {
        ASSERT_LT(at, static_cast<size_t>(records.size()));
        const QJsonObject line = records[static_cast<qsizetype>(at++)].toObject();
        EXPECT_EQ(line["kind"].toString(), QStringLiteral("match"));
        EXPECT_EQ(line["line"].toString().toStdString(), number);
        EXPECT_EQ(line["text"].toString(), Utf8Reading(text));
        // In these two formats a line is a full row that repeats the file's columns, and the
        // reader takes the name from it. For the page the reader gives a line no name, as its
        // table row holds just number and text.
        if (format.format == ExportFormat::Csv || format.format == ExportFormat::Tsv) {
          EXPECT_EQ(line["name"].toString(), Utf8Reading(file.name));
        }
        if (html) {
          // Every expected line holds "hit" once, so there must be exactly one mark around exactly
          // those letters.
          EXPECT_EQ(line["marks"].toArray(), QJsonArray{QStringLiteral("hit")});
        }
        if (format.format == ExportFormat::JsonLines) {
          // The path's own bytes, whatever UTF-8 made of them.
          const std::string path = dir.Path("in/") + file.name;
          // The reader takes path_bytes where the record has it and otherwise encodes path again.
          // Comparing hex shows that \xff\xfe survived, which the text comparison above cannot,
          // since both sides would hold U+FFFD.
          EXPECT_EQ(line["path_hex"].toString().toStdString(), QByteArray::fromStdString(path).toHex().toStdString());
        }
      }
    }
    // Catches records left over after the last expected one.
    EXPECT_EQ(at, static_cast<size_t>(records.size()));
  }
}

TEST_F(ExportFixture, LinesFollowTheMatchListsLimitsAndBinaryLinesHaveNoNumber) {
  AddFile("many.txt", "hit 1\nhit 2\nhit 3\n", {"many.txt", {{"1", "hit 1"}, {"2", "hit 2"}}});
  request.lines.maxMatches = 2;
  // Ten bytes: two control bytes, the seven of " a hit ", and one more control byte. The row's
  // Size below says the same.
  dir.Write("in/blob.bin", std::string("\x01\x02 a hit \x03", 10));
  // A copy, so Directory and DateTime stay as AddFile set them and the fields that differ are set
  // below.
  ResultRow binary = request.rows.front();
  binary.FileName = "blob.bin";
  binary.Type = "B";
  binary.Size = "10";
  request.rows.push_back(binary);
  request.target = dir.Path("out.jsonl");
  request.format = ExportFormat::JsonLines;
  ASSERT_EQ(WriteExport(request).status, ExportStatus::Written);
  const QJsonArray records = ReadBack("jsonl");
  // A file record with two lines, then a file record with one. The third hit of many.txt is cut
  // off, while blob.bin still gets its match: the limit of 2 starts afresh with each file.
  ASSERT_EQ(records.size(), 5);
  EXPECT_EQ(records[2].toObject()["text"].toString(), QStringLiteral("hit 2"));
  EXPECT_EQ(records[3].toObject()["name"].toString(), QStringLiteral("blob.bin"));
  EXPECT_EQ(records[4].toObject()["path_hex"].toString().toStdString(),
            QByteArray::fromStdString(dir.Path("in/blob.bin")).toHex().toStdString());
  // The reader turns an absent or null line into an empty string.
  EXPECT_EQ(records[4].toObject()["line"].toString(), QString());
  // The text is the run between the control bytes, with its spaces kept.
  EXPECT_EQ(records[4].toObject()["text"].toString(), QStringLiteral(" a hit "));
}

// Every format tells a context line from a match, and the limit still
// counts matches only.
TEST_F(ExportFixture, ContextLinesAreExportedAsSuch) {
  AddFile("ctx.txt", "a\r\nhit 1\r\nb\r\nc\r\nhit 2\r\nhit 3\r\n", {"ctx.txt", {}});
  request.lines.contextLines = 1;
  request.lines.maxMatches = 2;
  const std::vector<std::vector<std::string>> expected = {
      {"file", "", ""},           {"context", "1", "a"},       {"match", "2", "hit 1"},
      {"context", "3", "b"},      {"context", "4", "c"},       {"match", "5", "hit 2"},
      {"context", "6", "hit 3"}};
  for (const auto& [format, suffix] : {std::pair{ExportFormat::Csv, "csv"}, std::pair{ExportFormat::JsonLines, "jsonl"},
                                       std::pair{ExportFormat::Html, "html"}}) {
    SCOPED_TRACE(suffix);
    request.target = dir.Path(std::string("out.") + suffix);
    request.format = format;
    ASSERT_EQ(WriteExport(request).status, ExportStatus::Written);
    std::vector<std::vector<std::string>> read;
    for (const QJsonValue& record : ReadBack(suffix)) {
      const QJsonObject o = record.toObject();
      read.push_back({o["kind"].toString().toStdString(), o["line"].toString().toStdString(),
                      o["text"].toString().toStdString()});
    }
    EXPECT_EQ(read, expected);
  }
}

// A missing file gives a text no export equals, so it cannot pass for an empty one.
std::string Slurp(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll().toStdString();
}

// Hidden entries count too, so a leftover temporary is noticed whatever its name.
size_t EntriesIn(const std::string& folder) {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

TEST_F(ExportFixture, CancelledOrRefusedExportsLeaveNothingHalfWritten) {
  AddFile("one.txt", "hit\n", {"one.txt", {{"1", "hit"}}});
  // A second row is needed so that stopping after the first leaves work undone.
  AddFile("two.txt", "hit\n", {"two.txt", {{"1", "hit"}}});
  dir.MakeFolder("out");
  request.target = dir.Write("out/old.csv", "the old export\n");

  // Cancelled after the first row: the old file stays, no temporary beside it.
  const ExportOutcome cancelled =
      WriteExport(request, [](size_t done, size_t) { return done < 1; });
  EXPECT_EQ(cancelled.status, ExportStatus::Cancelled);
  EXPECT_EQ(Slurp(request.target), "the old export\n");
  EXPECT_EQ(EntriesIn(dir.Path("out")), 1u);

  // Written: replaced whole.
  ASSERT_EQ(WriteExport(request).status, ExportStatus::Written);
  // The format was left at its default, and this header shows it to be CSV.
  EXPECT_EQ(Slurp(request.target).rfind("Record,File Name,", 0), 0u);
  EXPECT_EQ(EntriesIn(dir.Path("out")), 1u);

  // A FIFO or a folder in the target's place is refused without being opened
  // (opening a FIFO would wait for a reader forever); the error names the file.
  const struct { std::string target; const char* why; } refused[] = {
      {dir.Fifo("out/pipe.csv"), "not a regular file"},
      {dir.MakeFolder("out/folder.csv"), "a folder"},
      {dir.Path("missing/x.csv"), "Cannot write"},
  };
  for (const auto& target : refused) {
    SCOPED_TRACE(target.target);
    request.target = target.target;
    const ExportOutcome outcome = WriteExport(request);
    EXPECT_EQ(outcome.status, ExportStatus::Failed);
    EXPECT_NE(outcome.error.find(target.target), std::string::npos) << outcome.error;
    EXPECT_NE(outcome.error.find(target.why), std::string::npos) << outcome.error;
  }
  // old.csv, the FIFO and the folder; the refused attempts added nothing.
  EXPECT_EQ(EntriesIn(dir.Path("out")), 3u);
}

// The time zone for one test, restored after it.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    // Copied, because the pointer from getenv may not outlive the setenv below. An unset variable
    // leaves old_ empty, which the destructor tells apart from one set to an empty string.
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    // Makes the C library take up the new value now; the destructor does the same after putting
    // the old one back.
    tzset();
  }
  ~TimeZone() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

TEST_F(ExportFixture, MachineFormatsWriteDatesAsIso8601AndThePageAsShown) {
  AddFile("a.txt", "hit\n", {"a.txt", {{"1", "hit"}}});
  request.rows[0].DateTime = "30/12/26  12:53";
  request.rows[0].WriteTime = "1798635187";  // 2026-12-30 12:53:07 UTC
  // POSIX zone strings count westwards, so their sign is the reverse of the ISO offset: "-5:30" is
  // ahead of UTC and turns 12:53:07 into 18:23:07, while "3" is behind it and gives 09:53:07.
  const struct { const char* zone; const char* iso; } zones[] = {
      {"UTC0", "2026-12-30T12:53:07+00:00"},
      {"<+0530>-5:30", "2026-12-30T18:23:07+05:30"},
      {"<-03>3", "2026-12-30T09:53:07-03:00"},
  };
  // The separators around %s make the date match as a whole field and not as part of a longer one.
  const struct { ExportFormat format; const char* wrapped; } formats[] = {
      {ExportFormat::Csv, ",%s,"}, {ExportFormat::Tsv, "\t%s\t"}, {ExportFormat::JsonLines, "\"date_time\":\"%s\""}};
  for (const auto& zone : zones) {
    const TimeZone inZone(zone.zone);
    for (const auto& format : formats) {
      request.format = format.format;
      // A name without a suffix: request.format alone decides what is written.
      request.target = dir.Path("dated");
      ASSERT_EQ(WriteExport(request).status, ExportStatus::Written);
      char wanted[128];
      std::snprintf(wanted, sizeof wanted, format.wrapped, zone.iso);
      const std::string written = Slurp(request.target);
      EXPECT_NE(written.find(wanted), std::string::npos) << zone.zone << "\n" << written;
      EXPECT_EQ(written.find("30/12/26"), std::string::npos) << written;
    }
  }
  request.format = ExportFormat::Html;
  ASSERT_EQ(WriteExport(request).status, ExportStatus::Written);
  EXPECT_NE(Slurp(request.target).find("<td>30/12/26  12:53</td>"), std::string::npos);
  // A row without its write time keeps the date it shows.
  request.rows[0].WriteTime.clear();
  request.format = ExportFormat::JsonLines;
  ASSERT_EQ(WriteExport(request).status, ExportStatus::Written);
  EXPECT_NE(Slurp(request.target).find("\"date_time\":\"30/12/26  12:53\""), std::string::npos);
}

// What the shell's '>' refuses is refused; what the export replaces keeps
// its owner and group as well as its mode.
TEST_F(ExportFixture, AReadOnlyTargetIsRefusedAndAReplacedOneKeepsItsOwnerGroupAndMode) {
  AddFile("one.txt", "hit\n", {"one.txt", {{"1", "hit"}}});
  dir.MakeFolder("out");
  {
    // Lives for this block alone, so it is gone before the chown below, which may need the
    // superuser's rights.
    const fixture::WithoutFileOverrides asAUser;
    // Where permission bits do not bind the process, mode 0444 would stop nothing and the check
    // would prove nothing.
    if (!fixture::PermissionBitsAreBypassed(dir.Root())) {
      request.target = dir.Write("out/locked.csv", "the old export\n");
      ASSERT_EQ(chmod(request.target.c_str(), 0444), 0);
      const ExportOutcome outcome = WriteExport(request);
      EXPECT_EQ(outcome.status, ExportStatus::Failed);
      EXPECT_NE(outcome.error.find("locked.csv: it is read-only"), std::string::npos)
          << outcome.error;
      EXPECT_EQ(Slurp(request.target), "the old export\n");
      EXPECT_EQ(EntriesIn(dir.Path("out")), 1u);
    }
  }
  request.target = dir.Write("out/theirs.csv", "the old export\n");
  ASSERT_EQ(chmod(request.target.c_str(), 0640), 0);
  // Another user's file where the superuser writes; one's own otherwise.
  const uid_t owner = geteuid() == 0 ? 65534 : geteuid();
  const gid_t group = geteuid() == 0 ? 65534 : getegid();
  // An ordinary user may not give a file away, so there the call names the ids the file should
  // already have and the test mainly checks the mode.
  ASSERT_EQ(chown(request.target.c_str(), owner, group), 0);
  ASSERT_EQ(WriteExport(request).status, ExportStatus::Written);
  struct stat after {};
  ASSERT_EQ(stat(request.target.c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, owner);
  EXPECT_EQ(after.st_gid, group);
  // The mask drops the file type bits, which st_mode holds beside the permissions.
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(Slurp(request.target).rfind("Record,File Name,", 0), 0u);
}

// Case does not matter, and the suffix must follow a stem in the last part of the path: ".csv"
// alone and "dir.csv/r" name no format. A ".json" name is not taken for JSON Lines.
TEST(ExportFormat, TheSuffixNamesTheFormat) {
  const struct { const char* name; std::optional<ExportFormat> format; } cases[] = {
      {"a.csv", ExportFormat::Csv},         {"/x/A.CSV", ExportFormat::Csv},
      {"r.tsv", ExportFormat::Tsv},         {"r.jsonl", ExportFormat::JsonLines},
      {"r.html", ExportFormat::Html},       {"r.htm", ExportFormat::Html},
      {"r.json", std::nullopt},             {"csv", std::nullopt},
      {".csv", std::nullopt},               {"dir.csv/r", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ExportFormatForName(c.name), c.format) << c.name;
}

}  // namespace
}  // namespace gleaner
