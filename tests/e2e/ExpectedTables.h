// The two tables a press must leave behind, built here from their field
// lists so that the test does not share a line of code with the writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pumo::e2e {

struct TFieldRow {
  const char* cName;  // as the program hands it over, lower case
  char cType;         // 'c' or 'n'
  int nWidth;
  int nDecimals;
};

const std::vector<TFieldRow>& MovementFields();
const std::vector<TFieldRow>& CustomerFields();

// The whole file of an empty table created on the given local date.
std::vector<std::uint8_t> ExpectedTable(const std::vector<TFieldRow>& aFields, int nYear,
                                        int nMonth, int nDay);

// Empty when cFile holds exactly the expected table of one of the given dates
// (a press near midnight may carry either), otherwise what differs.
struct TDate {
  int nYear, nMonth, nDay;
};
std::string DiffersFromTable(const std::vector<std::uint8_t>& aFile,
                             const std::vector<TFieldRow>& aFields,
                             const std::vector<TDate>& aDates);

}  // namespace pumo::e2e
