// A UTF-16 file in the real window: its row, its match list, the viewer and
// the printed matches all show its decoded lines, and the encoding found is
// named in the row's hint and the viewer's caption.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <iconv.h>

#include <QComboBox>

#include "tests/platform/report/test_report_pdf.h"
#include "ui/prefs/Prefer.h"
#include "ui/prefs_fixture.h"
#include "ui/print/CurrentPrinter.h"
#include "ui/print/Print.h"
#include "ui/viewer_fixture.h"

namespace gleaner::testing {
namespace {

// Names the byte order in the target encoding, so iconv writes no byte-order mark and the caller
// has to put FF FE in front itself.
std::string Utf16Le(const std::string& utf8) {
  iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
  // Four bytes of room for each UTF-8 byte is more than enough: an ASCII letter grows from one
  // byte to two, and longer sequences grow by less.
  std::string out(utf8.size() * 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* outp = out.data();
  size_t outLeft = out.size();
  iconv(cd, &in, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  // iconv counts outLeft down as it writes, so the size less what is left is the length of the
  // result: for "ab", 8 - 4 = 4 bytes.
  out.resize(out.size() - outLeft);
  return out;
}

class EncodedFileWindow : public ViewerWindowTest {
 protected:
  EncodedFileWindow() {
    Write("u16.txt", "\xFF\xFE" + Utf16Le("Grüße aus Köln\r\nnothing\r\nkein STRAßE hier\r\nstraße Ünïcode\r\n"));
    Search("straße", "*.txt");
  }
};

TEST_F(EncodedFileWindow, TheRowTheMatchListTheViewerAndThePrintShowTheDecodedLines) {
  ASSERT_EQ(frm->lstFiles1->RowCount(), 1);
  EXPECT_EQ(frm->lstFiles1->Text(0, 2), "2");
  EXPECT_EQ(frm->lstFiles1->Text(0, 3), "T");
  const QModelIndex cell = frm->lstFiles1->model()->index(0, 0);
  EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), "UTF-16LE with BOM");
  EXPECT_EQ(cell.data(Qt::AccessibleDescriptionRole).toString(), "UTF-16LE with BOM");

  // The match list is filled from the selected file, so the row has to be selected first.
  frm->lstFiles1->SelectRow(0);
  frm->FillMatchList(false);
  std::vector<std::pair<QString, QString>> lines;
  for (int row = 0; row < frm->lstLines1->RowCount(); ++row) {
    lines.emplace_back(frm->lstLines1->Text(row, 0), frm->lstLines1->Text(row, 1));
  }
  EXPECT_EQ(lines, (std::vector<std::pair<QString, QString>>{{"3", QString::fromUtf8("kein STRAßE hier")},
                                                             {"4", QString::fromUtf8("straße Ünïcode")}}));

  ASSERT_TRUE(View([&](TfrmViewer& viewer) {
    EXPECT_TRUE(viewer.windowTitle().endsWith(" (UTF-16LE with BOM)")) << viewer.windowTitle().toStdString();
    EXPECT_EQ(viewer.edtFile->Text(),
              QString::fromUtf8("Grüße aus Köln\r\nnothing\r\nkein STRAßE hier\r\nstraße Ünïcode\r\n"));
    EXPECT_EQ(ColouredLines(*viewer.edtFile), (std::vector<int>{2, 3}));
    viewer.cmdNextClick();
    EXPECT_EQ(viewer.edtFile->LineFromChar(viewer.edtFile->SelStart()), 2);
  }));

  // The PDF lies beside the temporary tree and not in it, so the test removes it itself once its
  // pages are read.
  const std::string pdf = tree.path() + "-u16.pdf";
  TfrmPrint dialog;
  frm->SetCompanions(nullptr, &dialog);
  frm->settings.PrintFontName = "DejaVu Sans";
  CurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
  CurrentPrinter().setOutputFileName(QString::fromStdString(pdf));
  // Queued before the dialog opens: the timer can fire only when an event loop runs, and that
  // happens inside cmdPrintClick.
  QTimer::singleShot(0, [&] {
    dialog.optPrintItems->button(2)->setChecked(true);
    dialog.cmdPrint->click();
  });
  frm->cmdPrintClick();
  // The printer outlives this test's dialog, so the file name is cleared to keep later printing
  // out of this PDF.
  CurrentPrinter().setOutputFileName(QString());
  std::string printed;
  for (const std::string& page : PdfPages(pdf)) printed += page;
  std::filesystem::remove(pdf);
  EXPECT_NE(printed.find("kein STRAßE hier"), std::string::npos) << printed;
  EXPECT_NE(printed.find("straße Ünïcode"), std::string::npos) << printed;
  // The second line holds no match, so its absence shows that the matches were printed and not the
  // whole file.
  EXPECT_EQ(printed.find("nothing"), std::string::npos);
}

// The legacy code page is a Preferences choice stored in the settings file;
// a stored name the program does not offer shows, and is used, as the
// default.
TEST_F(DialogTest, TheLegacyTextEncodingIsChosenInPreferencesAndStored) {
  struct Case {
    const char* stored;  // null: none stored
    const char* shown;
  };
  // A stored name is recognised whatever its case, and shown in the program's own spelling:
  // "koi8-r" becomes "KOI8-R".
  const Case cases[] = {{nullptr, "Windows-1252"}, {"koi8-r", "KOI8-R"}, {"EBCDIC-US", "Windows-1252"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "none");
    // Written before MakeWindow, because the window reads its settings as it is made. It also
    // replaces the Windows-1251 that the round before stored.
    config.WriteStore(kStoreHead + (c.stored ? "\"LegacyTextEncoding\"=\"" + std::string(c.stored) + "\"\n" : ""));
    MakeWindow();
    EXPECT_EQ(frm->settings.LegacyTextEncoding, c.shown);
    TfrmPreferences dialog(*frm);
    ShowActive(&dialog);
    EXPECT_EQ(dialog.cboLegacyEncoding->currentText().toStdString(), c.shown);
    EXPECT_EQ(dialog.cboLegacyEncoding->accessibleName(), "Legacy text encoding");
    dialog.cboLegacyEncoding->setCurrentText(QStringLiteral("Windows-1251"));
    dialog.cmdOKClick();
    const std::optional<RegValue> stored = StoredValue("LegacyTextEncoding");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->text, "Windows-1251");
    // The open main window takes the new choice at once, with no reload.
    EXPECT_EQ(frm->settings.LegacyTextEncoding, "Windows-1251");
  }
}

}  // namespace
}  // namespace gleaner::testing
