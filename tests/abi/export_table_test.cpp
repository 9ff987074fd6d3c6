/*
 * Compares the library's export table with a fixed copy of ordinals, names, argument sizes and
 * result kinds. The main test walks the rows that mv_exports gives, finds each in the copy, then
 * looks it up again through the library by ordinal and by name. The other tests cover lookups that
 * must find nothing and one call made through a row's entry pointer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "mervant/mervant.h"

namespace {

struct Row {
  const char* name;
  // Counted as in the 16-bit frame: WWAITWINDOW's three text pointers of 4 bytes make 12. The
  // result pointer of a text routine is left out: BOOLSTR has 2 for its flag, though its frame
  // holds 2 + 4.
  std::uint16_t argumentBytes;
  bool stringResult;
};

// The module's export table: ordinal, name, argument bytes, string result. Host programs call by
// these ordinals and the 16-bit frame removes exactly these bytes.
const std::map<std::uint16_t, Row> kModuleTable = {
    {1, {"DELAY", 4, false}},         {2, {"MELDEWINDOW", 12, false}},    {3, {"ERRORWINDOW", 8, false}},
    {4, {"SERRORWINDOW", 8, false}},  {5, {"WAITWINDOW", 8, false}},      {6, {"WWAITWINDOW", 12, false}},
    {7, {"CLOSEWAIT", 0, false}},     {8, {"GAUGEWINDOW", 6, false}},     {9, {"CLOSEGAUGE", 0, false}},
    {10, {"WAITEXEC", 6, false}},     {11, {"JANEIN", 8, false}},         {12, {"BOOLSTR", 2, true}},
    {13, {"SPACE", 2, true}},         {14, {"F", 6, true}},               {15, {"LOWSERCASE", 4, true}},
    {16, {"STRIP", 6, true}},         {17, {"RSTRIP", 6, true}},          {18, {"SPDEL", 4, true}},
    {19, {"DELSPACE", 4, true}},      {20, {"STRING_ANSI2OEM", 6, true}}, {21, {"STRING_OEM2ANSI", 6, true}},
    {22, {"BACKPOS", 6, false}},      {23, {"UPSTR", 4, true}},           {24, {"DOWNSTR", 4, true}},
    {25, {"HEX", 4, true}},           {26, {"UPGANS", 4, true}},          {27, {"EXGANS", 4, true}},
    {28, {"NOSPACE", 6, true}},       {29, {"PASSWORD", 4, false}},       {30, {"CPOS", 8, false}},
    {31, {"STRDEZ", 4, false}},       {32, {"DEZSTR", 6, true}},          {33, {"FORMDEZSTR", 10, true}},
    {34, {"SIMPLEFORMDEZSTR", 10, true}}, {35, {"INTSTR", 4, true}},      {36, {"FORMINTSTR", 6, true}},
    {37, {"STRINT", 4, false}},       {38, {"RIGHTNULL", 6, true}},       {39, {"CENTBLEN", 6, true}},
    {40, {"RIGHT", 6, true}},         {41, {"MIN", 8, false}},            {42, {"EXIST", 4, false}},
    {43, {"ZEROSTRTOSTR", 4, true}},  {44, {"STORESTR", 4, false}},       {45, {"REMSTR", 4, false}},
    {46, {"CHANGESTR", 8, false}},    {47, {"GETSTR", 4, true}},          {48, {"LEFT", 6, true}},
    {49, {"RUNDEN", 8, false}},       {50, {"STROF", 4, true}},           {51, {"DEFEXT", 8, true}},
    {52, {"GETSYSZEIT", 8, false}},   {53, {"DATEPACK", 6, false}},       {54, {"DATESTR", 4, true}},
    {55, {"SDATESTR", 4, true}},      {56, {"STRDATE", 4, false}},        {57, {"TIMESTR", 4, true}},
    {58, {"SPLITDATE", 14, false}},   {59, {"DOFILEOPEN", 18, false}},    {60, {"DOFILESAVE", 18, false}},
    {61, {"FILE_DEL", 4, false}},     {62, {"FILE_COPY", 8, false}},      {63, {"FILE_SIZE", 4, false}},
    {65, {"WEP", 2, false}},
};

TEST(ExportTable, EveryRowHasTheModulesOrdinalNameAndFigures) {
  std::size_t count = 0;
  const MvExport* rows = mv_exports(&count);
  ASSERT_GT(count, 0u);
  for (std::size_t i = 0; i < count; ++i) {
    const MvExport& row = rows[i];
    SCOPED_TRACE(row.name);
    const auto expected = kModuleTable.find(row.ordinal);
    // Ends the test at an ordinal the table lacks, before `expected` is dereferenced.
    ASSERT_NE(expected, kModuleTable.end());
    EXPECT_STREQ(row.name, expected->second.name);
    EXPECT_EQ(row.argument_bytes, expected->second.argumentBytes);
    EXPECT_EQ(row.string_result != 0, expected->second.stringResult);
    EXPECT_NE(row.entry, nullptr);
    if (i > 0) {
      // Strictly rising, which also rules out two rows with one ordinal.
      EXPECT_LT(rows[i - 1].ordinal, row.ordinal);
    }
    // Addresses are compared: both lookups must give the row inside the table, not an equal copy
    // of it.
    EXPECT_EQ(mv_export_by_ordinal(row.ordinal), &row);
    EXPECT_EQ(mv_export_by_name(row.name), &row);
  }
}

TEST(ExportTable, UnknownOrdinalsAndNamesGiveNull) {
  EXPECT_EQ(mv_export_by_ordinal(0), nullptr);
  // 64 is a gap inside the range, between FILE_SIZE at 63 and WEP at 65; 0 and 66 lie just outside
  // it.
  EXPECT_EQ(mv_export_by_ordinal(64), nullptr);
  EXPECT_EQ(mv_export_by_ordinal(66), nullptr);
  EXPECT_EQ(mv_export_by_name("boolstr"), nullptr);  // exact, upper-case
  EXPECT_EQ(mv_export_by_name("NOSUCH"), nullptr);
  EXPECT_EQ(mv_export_by_name(nullptr), nullptr);
  // The count is optional: with a null pointer for it the rows still come back.
  EXPECT_NE(mv_exports(nullptr), nullptr);
}

TEST(ExportTable, WepIsThereAndReturnsOne) {
  const MvExport* wep = mv_export_by_ordinal(65);
  ASSERT_NE(wep, nullptr);
  // The entry has to be cast to the routine's own signature before the call; the single 16-bit
  // argument matches the 2 bytes of row 65.
  EXPECT_EQ(reinterpret_cast<int16_t (*)(int16_t)>(wep->entry)(0), 1);
}

}  // namespace
