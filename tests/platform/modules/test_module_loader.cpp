// The outside libraries used only for some files come in modules of ours,
// found beside the program and loaded at first use.
#include <gtest/gtest.h>

#include <string>

#include "platform/documents/pdf_wire.h"
#include "platform/extract/libarchive/archive_calls.h"
#include "platform/extract/zip/zip_calls.h"
#include "platform/modules/module_loader.h"

namespace gleaner::testing {
namespace {

TEST(ModuleLoader, EachModuleIsFoundBesideTheProgramAndGivesItsTable) {
  struct Case {
    const char* file;
    const char* entry;
  };
  for (const Case& c : {Case{kZipModuleName, "gleaner_zip_library"},
                        Case{kArchiveModuleName, "gleaner_archive_library"}}) {
    SCOPED_TRACE(c.file);
    std::string why;
    const void* table = LoadModuleTable(c.file, c.entry, &why);
    EXPECT_NE(table, nullptr) << why;
    EXPECT_EQ(LoadModuleTable(c.file, c.entry, nullptr), table);  // loaded once
  }
  ASSERT_NE(ZipCalls(), nullptr);
  EXPECT_NE(ZipCalls()->fdopen, nullptr);
  ASSERT_NE(ArchiveCalls(), nullptr);
  EXPECT_NE(ArchiveCalls()->read_new, nullptr);
  std::string why;
  const std::string reader = ModuleFile(pdfwire::kReaderProgram, &why);
  EXPECT_NE(reader.find("/lib/gleaner/gleaner-pdf-reader"), std::string::npos) << why;
}

TEST(ModuleLoader, AModuleThatIsNotThereOrLacksItsEntryIsToldInWords) {
  std::string why;
  EXPECT_EQ(LoadModuleTable("libgleaner-nothing.so", "gleaner_nothing", &why), nullptr);
  EXPECT_EQ(why, "libgleaner-nothing.so is not installed beside the program");
  why.clear();
  EXPECT_EQ(ModuleFile("gleaner-nothing", &why), "");
  EXPECT_EQ(why, "gleaner-nothing is not installed beside the program");
  why.clear();
  EXPECT_EQ(LoadModuleTable(kZipModuleName, "gleaner_no_such_entry", &why), nullptr);
  EXPECT_EQ(why, std::string(kZipModuleName) + " has no gleaner_no_such_entry in it");
}

}  // namespace
}  // namespace gleaner::testing
