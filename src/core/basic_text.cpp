#include "core/basic_text.h"

#include <cmath>

namespace morva {

const std::array<std::string_view, kBasicTokenCount> BasicTokenTable = {
    "END",   "FOR",  "NEXT", "DATA",  "INPUT#", "INPUT", "DIM",   "READ",   "LET",  "GOTO",
    "RUN",   "IF",   "RESTORE", "GOSUB", "RETURN", "REM", "STOP", "ON",    "WAIT", "LOAD",
    "SAVE",  "VERIFY", "DEF", "POKE",  "PRINT#", "PRINT", "CONT",  "LIST",  "CLR",  "CMD",
    "SYS",   "OPEN", "CLOSE", "GET",  "NEW",    "TAB(",  "TO",    "FN",     "SPC(", "THEN",
    "NOT",   "STEP", "+",    "-",     "*",      "/",     "^",     "AND",    "OR",   ">",
    "=",     "<",    "SGN",  "INT",   "ABS",    "USR",   "FRE",   "POS",    "SQR",  "RND",
    "LOG",   "EXP",  "COS",  "SIN",   "TAN",    "ATN",   "PEEK",  "LEN",    "STR$", "VAL",
    "ASC",   "CHR$", "LEFT$", "RIGHT$", "MID$", "GO"};

namespace {

constexpr uint8_t kPlus = 0xAA;
constexpr uint8_t kMinus = 0xAB;
constexpr uint8_t kTimes = 0xAC;
constexpr uint8_t kDivide = 0xAD;

// Brackets deeper than this are not read: no text makes the reader recurse
// without end.
constexpr int kDeepestBrackets = 32;

bool isDigit(uint8_t b) { return b >= '0' && b <= '9'; }

// A recursive descent over the text, BASIC's precedence: sums of products
// of signed factors.
struct Reader {
  BasicMemory memory;
  uint32_t p;
  int depth = 0;

  uint8_t peek() {
    while (memory.at(p) == ' ') ++p;
    return memory.at(p);
  }

  std::optional<double> number() {
    double value = 0;
    bool any = false;
    while (isDigit(memory.at(p)) || memory.at(p) == ' ') {
      if (memory.at(p) != ' ') {
        value = value * 10 + (memory.at(p) - '0');
        any = true;
      }
      ++p;
    }
    if (memory.at(p) == '.') {
      ++p;
      double scale = 0.1;
      for (; isDigit(memory.at(p)); ++p, scale /= 10) {
        value += (memory.at(p) - '0') * scale;
        any = true;
      }
    }
    if (!any) return std::nullopt;
    return value;
  }

  std::optional<double> bracketed() {
    if (peek() != '(' || depth >= kDeepestBrackets) return std::nullopt;
    ++p;
    ++depth;
    const std::optional<double> inner = sum();
    --depth;
    if (!inner || peek() != ')') return std::nullopt;
    ++p;
    return inner;
  }

  std::optional<double> factor() {
    const uint8_t b = peek();
    if (b == kPlus || b == kMinus) {
      if (depth >= kDeepestBrackets) return std::nullopt;
      ++p;
      ++depth;
      const std::optional<double> v = factor();
      --depth;
      if (!v) return std::nullopt;
      return b == kMinus ? -*v : *v;
    }
    if (b == kTokenPeek) {
      ++p;
      const std::optional<double> a = bracketed();
      if (!a) return std::nullopt;
      const std::optional<uint16_t> address = basicAddress(*a);
      if (!address) return std::nullopt;
      return memory.at(*address);
    }
    if (b == '(') return bracketed();
    if (isDigit(b) || b == '.') return number();
    return std::nullopt;
  }

  std::optional<double> product() {
    std::optional<double> v = factor();
    while (v && (peek() == kTimes || peek() == kDivide)) {
      const bool divide = memory.at(p) == kDivide;
      ++p;
      const std::optional<double> w = factor();
      if (!w || (divide && *w == 0)) return std::nullopt;
      v = divide ? *v / *w : *v * *w;
    }
    return v;
  }

  std::optional<double> sum() {
    std::optional<double> v = product();
    while (v && (peek() == kPlus || peek() == kMinus)) {
      const bool minus = memory.at(p) == kMinus;
      ++p;
      const std::optional<double> w = product();
      if (!w) return std::nullopt;
      v = minus ? *v - *w : *v + *w;
    }
    return v;
  }
};

}  // namespace

std::string_view basicKeyword(uint8_t token) {
  if (token < kBasicTokenFirst || token >= kBasicTokenFirst + kBasicTokenCount) return {};
  return BasicTokenTable[token - kBasicTokenFirst];
}

std::optional<BasicNumber> evaluateBasicExpression(BasicMemory memory, uint32_t at) {
  Reader reader{memory, at};
  const std::optional<double> value = reader.sum();
  if (!value) return std::nullopt;
  return BasicNumber{*value, reader.p};
}

std::optional<uint16_t> basicAddress(double value) {
  if (!(value > -1) || value >= 65536) return std::nullopt;  // NaN too
  return static_cast<uint16_t>(value < 0 ? 0 : std::floor(value));
}

std::string listedBasicText(BasicMemory memory, uint32_t from, uint32_t to) {
  std::string text;
  for (uint32_t a = from; a != to && text.size() < 0x10000; ++a) {
    const uint8_t b = memory.at(a);
    const std::string_view keyword = basicKeyword(b);
    if (keyword.empty()) {
      text += static_cast<char>(b);
    } else {
      text.append(keyword);
    }
  }
  return text;
}

}  // namespace morva
