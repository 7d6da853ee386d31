/*
 * Builds the exact bytes of an empty dBase III table from a list of fields and a date, and
 * compares a file with them. The two field lists describe the movements and customers tables;
 * their order is the order of the descriptors in the file. DiffersFromTable calls ExpectedTable
 * once per acceptable date, as the header carries the creation date.
 */
#include "ExpectedTables.h"

#include <cctype>
#include <cstdio>

namespace pumo::e2e {

const std::vector<TFieldRow>& MovementFields() {
  static const std::vector<TFieldRow> aRows = {
      {"movto", 'n', 4, 0},    {"serie", 'c', 5, 0},     {"folio", 'n', 8, 0},
      {"fecha", 'c', 10, 0},   {"vencto", 'c', 10, 0},   {"total", 'n', 12, 2},
      {"aplicado", 'n', 12, 2}, {"cargo", 'n', 12, 2},   {"abono", 'n', 12, 2},
      {"saldo", 'n', 12, 2},   {"pagado", 'n', 12, 2},   {"plazo", 'n', 6, 0},
      {"diaspago", 'n', 6, 0}, {"mtotal", 'c', 15, 0},   {"mcargo", 'c', 15, 0},
      {"mabono", 'c', 15, 0},  {"msaldo", 'c', 15, 0},   {"mfecha", 'c', 11, 0},
      {"mvencto", 'c', 11, 0}, {"referencia", 'c', 30, 0},
  };
  return aRows;
}

const std::vector<TFieldRow>& CustomerFields() {
  static const std::vector<TFieldRow> aRows = {
      {"codigo", 'c', 10, 0},    {"nombre", 'c', 60, 0},    {"calle", 'c', 30, 0},
      {"exterior", 'c', 20, 0},  {"interior", 'c', 20, 0},  {"colonia", 'c', 30, 0},
      {"municipio", 'c', 30, 0}, {"ciudad", 'c', 30, 0},    {"estado", 'c', 15, 0},
      {"codpos", 'c', 10, 0},    {"rfc", 'c', 15, 0},       {"telefono1", 'c', 20, 0},
      {"telefono2", 'c', 20, 0}, {"telefono3", 'c', 20, 0},
  };
  return aRows;
}

namespace {
// Low byte first: a header length of 674 (0x02A2) is stored as A2 02.
void PutU16(std::vector<std::uint8_t>& a, size_t nAt, unsigned n) {
  a[nAt] = n & 0xFF;
  a[nAt + 1] = (n >> 8) & 0xFF;
}
}  // namespace

std::vector<std::uint8_t> ExpectedTable(const std::vector<TFieldRow>& aFields, int nYear,
                                        int nMonth, int nDay) {
  const size_t n = aFields.size();
  const unsigned nHeader = 32 + 32 * n + 2;
  // Starts at 1 for the deletion mark before each record's fields. The customer widths add up to
  // 330, so the record length is 331.
  unsigned nRecord = 1;
  for (const TFieldRow& o : aFields) nRecord += o.nWidth;

  // Everything starts as zero, so bytes not set below, such as the record count, stay zero.
  std::vector<std::uint8_t> a(nHeader + 1, 0);
  a[0] = 0x03;                           // dBase III, no memo
  // Years count from 1900: 2024 is stored as 124, or 0x7C.
  a[1] = (nYear - 1900) & 0xFF;          // date of creation
  a[2] = nMonth;
  a[3] = nDay;
  // 4-7: record count 0
  PutU16(a, 8, nHeader);                 // header length
  PutU16(a, 10, nRecord);                // record length
  for (size_t i = 0; i < n; ++i) {
    const TFieldRow& o = aFields[i];
    const size_t nAt = 32 + 32 * i;
    // At most 10 characters are copied, so the name's eleventh byte stays zero as its terminator;
    // "referencia" fills all 10.
    for (size_t k = 0; o.cName[k] && k < 10; ++k)
      a[nAt + k] = std::toupper(static_cast<unsigned char>(o.cName[k]));
    a[nAt + 11] = o.cType == 'n' ? 'N' : 'C';
    a[nAt + 16] = o.nWidth & 0xFF;
    // Numeric fields keep their decimals here, character fields the high byte of the width:
    // "total" gives 0C 02, "nombre" 3C 00.
    a[nAt + 17] = o.cType == 'n' ? o.nDecimals & 0xFF : (o.nWidth >> 8) & 0xFF;
  }
  a[32 + 32 * n] = 0x0D;                 // end of the field descriptors
  a[33 + 32 * n] = 0x00;
  a[nHeader] = 0x1A;                     // end-of-file mark, no record
  return a;
}

// Returns an empty string as soon as one date matches, otherwise the difference found for the
// first date.
std::string DiffersFromTable(const std::vector<std::uint8_t>& aFile,
                             const std::vector<TFieldRow>& aFields,
                             const std::vector<TDate>& aDates) {
  std::string cFirst;
  for (const TDate& o : aDates) {
    const std::vector<std::uint8_t> aWant = ExpectedTable(aFields, o.nYear, o.nMonth, o.nDay);
    if (aFile == aWant) return "";
    // Later dates are still tried for a match, but the first description is kept.
    if (!cFirst.empty()) continue;
    char cBuf[160];
    if (aFile.size() != aWant.size()) {
      std::snprintf(cBuf, sizeof cBuf, "size %zu, expected %zu", aFile.size(), aWant.size());
      cFirst = cBuf;
      continue;
    }
    // The sizes are equal here, so i is valid in both arrays.
    for (size_t i = 0; i < aWant.size(); ++i) {
      if (aFile[i] != aWant[i]) {
        std::snprintf(cBuf, sizeof cBuf, "byte %zu is 0x%02X, expected 0x%02X (date %d-%d-%d)", i,
                      aFile[i], aWant[i], o.nYear, o.nMonth, o.nDay);
        cFirst = cBuf;
        break;
      }
    }
  }
  return cFirst;
}

}  // namespace pumo::e2e
